// kaltor_replay: makes the very system calls of a traced kaltor run again, and nothing else,
// so that bench/run.sh can tell how much of a scan's time is system calls.
//
//   kaltor_replay CALLS
//
// CALLS holds one call a line, as bench/trace_to_calls.awk writes them from strace output:
//   s PATH        stat                     a PATH       faccessat(R_OK, AT_EACCESS)
//   o FD PATH     open for reading         f FD         fstat
//   r FD SIZE     read SIZE bytes          w FD SIZE    write SIZE bytes
//   c FD          close                    u PATH       unlink
//   n FD PATH     create the report        t FD SIZE    ftruncate
//   d PATH        read a folder (opendir, readdir to the end, closedir)
// FD is the descriptor of the traced run (-1: that open failed); descriptors 0 to 2 are this
// program's own. The time spent reading CALLS goes to standard error as "setup_us N", so
// that it can be taken off the time of the run.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Call {
  char op;
  int fd;
  std::size_t size;
  std::string path;
};

constexpr int kMaxFd = 4096;

int realFd(const int* map, int traced) {
  if (traced >= 0 && traced <= 2) return traced;
  return traced >= 0 && traced < kMaxFd ? map[traced] : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  if (argc != 2) {
    std::fprintf(stderr, "usage: kaltor_replay CALLS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kaltor_replay: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Call> calls;
  std::size_t biggest = 1;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() < 3 || line[1] != ' ') continue;
    Call call{line[0], -1, 0, {}};
    const char* rest = line.c_str() + 2;
    char* after = nullptr;
    switch (call.op) {
      case 's':
      case 'a':
      case 'u':
      case 'd':
        call.path = rest;
        break;
      case 'o':
      case 'n':
        call.fd = static_cast<int>(std::strtol(rest, &after, 10));
        call.path = after + (*after == ' ');
        break;
      case 'f':
      case 'c':
        call.fd = static_cast<int>(std::strtol(rest, nullptr, 10));
        break;
      case 'r':
      case 'w':
      case 't':
        call.fd = static_cast<int>(std::strtol(rest, &after, 10));
        call.size = std::strtoull(after, nullptr, 10);
        if (call.size > biggest) biggest = call.size;
        break;
      default:
        std::fprintf(stderr, "kaltor_replay: bad line: %s\n", line.c_str());
        return 1;
    }
    calls.push_back(std::move(call));
  }
  std::vector<char> buffer(biggest, 0);
  int map[kMaxFd];
  for (int& fd : map) fd = -1;
  const auto ready = std::chrono::steady_clock::now();

  // Results are not checked beyond what the next call needs: the calls are what counts.
  long failures = 0;
  struct stat info;
  for (const Call& call : calls) {
    switch (call.op) {
      case 's':
        failures += ::stat(call.path.c_str(), &info) != 0;
        break;
      case 'a':
        failures += ::faccessat(AT_FDCWD, call.path.c_str(), R_OK, AT_EACCESS) != 0;
        break;
      case 'o': {
        const int fd = ::open(call.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (call.fd >= 3 && call.fd < kMaxFd) map[call.fd] = fd;
        break;
      }
      case 'n': {
        const int fd =
            ::open(call.path.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (call.fd >= 3 && call.fd < kMaxFd) map[call.fd] = fd;
        break;
      }
      case 'f':
        failures += ::fstat(realFd(map, call.fd), &info) != 0;
        break;
      case 'r':
        failures += ::read(realFd(map, call.fd), buffer.data(), call.size) < 0;
        break;
      case 'w':
        failures += ::write(realFd(map, call.fd), buffer.data(), call.size) < 0;
        break;
      case 't':
        failures += ::ftruncate(realFd(map, call.fd), static_cast<off_t>(call.size)) != 0;
        break;
      case 'c':
        failures += ::close(realFd(map, call.fd)) != 0;
        if (call.fd >= 3 && call.fd < kMaxFd) map[call.fd] = -1;
        break;
      case 'u':
        failures += ::unlink(call.path.c_str()) != 0;
        break;
      case 'd':
        if (DIR* dir = ::opendir(call.path.c_str())) {
          while (::readdir(dir) != nullptr) {
          }
          ::closedir(dir);
        }
        break;
    }
  }
  const auto setup = std::chrono::duration_cast<std::chrono::microseconds>(ready - start);
  std::fprintf(stderr, "setup_us %lld calls %zu failed %ld\n",
               static_cast<long long>(setup.count()), calls.size(), failures);
  return 0;
}
