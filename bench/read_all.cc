// kaltor_read_all: the floor of an analysis run. Opens, reads to the end and closes every
// regular file of one folder once, through a 64 KiB buffer, as a run that reads each file
// of the application once must at least do.
//
//   kaltor_read_all [--checked] DIR
//
// --checked opens each file as an analysis run does on Linux: its entry taken without opening
// it (O_PATH), checked to be a regular file, then opened for reading through /proc/self/fd,
// so that what the check saw can't be swapped for a device. Prints the number of files and
// bytes read.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The checked open: -1 on any failure, or when the entry is no regular file.
int openChecked(int procFds, const char* path) {
#ifdef O_PATH
  const int entry = open(path, O_PATH | O_CLOEXEC);
  if (entry < 0) return -1;
  struct stat info;
  if (fstat(entry, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(entry);
    return -1;
  }
  char reopen[16];
  std::snprintf(reopen, sizeof reopen, "%d", entry);
  const int fd = openat(procFds, reopen, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (close(entry) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
#else
  static_cast<void>(procFds);
  return open(path, O_RDONLY | O_CLOEXEC);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const bool checked = argc == 3 && std::strcmp(argv[1], "--checked") == 0;
  if (argc != (checked ? 3 : 2)) {
    std::fprintf(stderr, "usage: kaltor_read_all [--checked] DIR\n");
    return 2;
  }
  const std::string dir = argv[argc - 1];
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) {
    std::perror(argv[argc - 1]);
    return 1;
  }
  int procFds = -1;
#ifdef O_PATH
  if (checked) {
    procFds = open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (procFds < 0) {
      std::perror("/proc/self/fd");
      return 1;
    }
  }
#endif
  std::vector<std::string> names;
  while (const dirent* entry = readdir(folder)) names.emplace_back(entry->d_name);
  if (closedir(folder) != 0) return 1;

  std::vector<char> buffer(64 * 1024);
  unsigned long long files = 0;
  unsigned long long bytes = 0;
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const int fd =
        checked ? openChecked(procFds, path.c_str()) : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    for (;;) {
      const ssize_t n = read(fd, buffer.data(), buffer.size());
      if (n < 0) return 1;
      if (n == 0) break;
      bytes += static_cast<unsigned long long>(n);
    }
    if (close(fd) != 0) return 1;
    ++files;
  }
  // A path descriptor: nothing was written through it.
  if (procFds >= 0) static_cast<void>(close(procFds));
  std::printf("files %llu\nbytes %llu\n", files, bytes);
  return 0;
}
