// kaltor_floor_reader: the least a program must do to read files line by line, the floor
// that bench/run.sh sets beside kaltor: for each path, open, read 64 KiB at a time until a
// read returns 0, find the line ends (CR) with memchr, close.
//
//   kaltor_floor_reader PATHS
//
// PATHS names one file a line, in the order they are read. The lines found go to standard
// output; the time spent reading PATHS to standard error as "setup_us N".

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  if (argc != 2) {
    std::fprintf(stderr, "usage: kaltor_floor_reader PATHS\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<std::string> paths;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) paths.push_back(line);
  }
  static char buffer[64 * 1024];
  const auto ready = std::chrono::steady_clock::now();

  unsigned long lines = 0;
  int failed = 0;
  for (const std::string& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ++failed;
      continue;
    }
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      const char* p = buffer;
      const char* end = buffer + n;
      while (
          (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))))) {
        ++lines;
        ++p;
      }
    }
    ::close(fd);
  }
  const auto setup = std::chrono::duration_cast<std::chrono::microseconds>(ready - start);
  std::printf("lines %lu\n", lines);
  std::fprintf(stderr, "setup_us %lld files %zu failed %d\n", static_cast<long long>(setup.count()),
               paths.size(), failed);
  return failed == 0 ? 0 : 1;
}
