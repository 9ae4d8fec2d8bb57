// kaltor_read_all: the floor of an analysis run. Opens, reads to the end and closes every
// regular file of one folder once, through a 64 KiB buffer, as a run that reads each file
// of the application once must at least do.
//
//   kaltor_read_all DIR
//
// Prints the number of files and bytes read.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kaltor_read_all DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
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
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
  std::printf("files %llu\nbytes %llu\n", files, bytes);
  return 0;
}
