// A library preloaded into the real program by the tests only: it makes one chosen system
// call fail on its n-th use, with a chosen errno, so that real failures can be tried.
//
//   KALTOR_FAIL_CALL   open, read, write, close, unlink, ftruncate, stat or faccessat
//   KALTOR_FAIL_NTH    which use fails, from 1 (calls on descriptors 0 to 2 are not counted)
//   KALTOR_FAIL_ERRNO  the errno it fails with
//   KALTOR_SHORT_WRITE "N:BYTES": the n-th write takes only that many bytes and reports them;
//                      the next write on the descriptor fails with KALTOR_FAIL_ERRNO
//   KALTOR_BEFORE_READ "N:COMMAND": the shell command runs before the n-th counted read, so
//                      that a test can change a file while it is being read
//   KALTOR_FAIL_LOG    also gets "left-open FILE" for every descriptor above 2 still open
//                      when the program ends
//   KALTOR_FAIL_LOG    a file that gets one line per counted call ("open 3 MENU.PRG -1",
//                      "write 1 KALTOR.TXT 32768": call, use, file, size), so a
//                      clean run tells how many there are and a test which one failed

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Settings {
  const char* call = nullptr;
  long nth = 0;
  int error = EIO;
  long shortNth = 0;
  long shortBytes = 0;
  const char* log = nullptr;
  long hookNth = 0;
  const char* hookCommand = nullptr;
};

const Settings& settings() {
  static const Settings s = [] {
    Settings r;
    r.call = std::getenv("KALTOR_FAIL_CALL");
    if (const char* v = std::getenv("KALTOR_FAIL_NTH")) r.nth = std::atol(v);
    if (const char* v = std::getenv("KALTOR_FAIL_ERRNO")) r.error = std::atoi(v);
    if (const char* v = std::getenv("KALTOR_SHORT_WRITE")) {
      char* rest = nullptr;
      r.shortNth = std::strtol(v, &rest, 10);
      if (*rest == ':') r.shortBytes = std::atol(rest + 1);
    }
    r.log = std::getenv("KALTOR_FAIL_LOG");
    if (const char* v = std::getenv("KALTOR_BEFORE_READ")) {
      char* rest = nullptr;
      r.hookNth = std::strtol(v, &rest, 10);
      if (*rest == ':') r.hookCommand = rest + 1;
    }
    return r;
  }();
  return s;
}

int shortWriteFd = -1;  // the descriptor whose next write fails after a short one

template <typename T>
T next(const char* name) {
  return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

void logCall(const char* call, long count, const char* what) {
  const char* log = settings().log;
  if (log == nullptr) return;
  static auto realOpen = next<int (*)(const char*, int, ...)>("open");
  static auto realWrite = next<ssize_t (*)(int, const void*, size_t)>("write");
  static auto realClose = next<int (*)(int)>("close");
  const int fd = realOpen(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[512];
  const int n = std::snprintf(line, sizeof line, "%s %ld %s\n", call, count, what);
  if (n > 0) realWrite(fd, line, static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
  realClose(fd);
}

// Counts a use of `call`; true when this use is the one to fail.
bool failsNow(const char* call, const char* what, long* use = nullptr) {
  static long counts[9] = {};
  static const char* const names[9] = {"open",      "read", "write",     "close",  "unlink",
                                       "ftruncate", "stat", "faccessat", nullptr};
  int index = 0;
  while (names[index] != nullptr && std::strcmp(names[index], call) != 0) ++index;
  if (names[index] == nullptr) return false;
  const long count = ++counts[index];
  logCall(call, count, what);
  if (use != nullptr) *use = count;
  const Settings& s = settings();
  return s.call != nullptr && std::strcmp(s.call, call) == 0 && s.nth == count;
}

// The name of the file behind a descriptor, and a size, for the log.
const char* fdName(int fd, long size = -1) {
  static char name[400];
  char link[64];
  char target[300];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  static auto realReadlink = next<ssize_t (*)(const char*, char*, size_t)>("readlink");
  const ssize_t n = realReadlink(link, target, sizeof target - 1);
  target[n > 0 ? n : 0] = '\0';
  const char* base = std::strrchr(target, '/');
  std::snprintf(name, sizeof name, "%s %ld", base ? base + 1 : target, size);
  return name;
}

int failWith() {
  errno = settings().error;
  return -1;
}

int openVia(const char* realName, int dirfd, const char* path, int flags, mode_t mode) {
  if (failsNow("open", path)) return failWith();
  if (dirfd == AT_FDCWD && std::strcmp(realName, "open") == 0) {
    static auto real = next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
  }
  static auto real = next<int (*)(int, const char*, int, ...)>("openat");
  return real(dirfd, path, flags, mode);
}

// Calls `visit` with each open descriptor above 2.
template <typename Visit>
void eachOpenDescriptor(Visit visit) {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return;
  const int own = dirfd(fds);
  while (const dirent* entry = readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    if (entry->d_name[0] != '.' && fd > 2 && fd != own) visit(fd);
  }
  closedir(fds);
}

constexpr int kInheritedLimit = 4096;
bool inherited[kInheritedLimit];  // descriptors already open when the program started

__attribute__((constructor)) void noteInheritedDescriptors() {
  eachOpenDescriptor([](int fd) {
    if (fd < kInheritedLimit) inherited[fd] = true;
  });
}

// At the end of the program every file it opened must be closed again.
__attribute__((destructor)) void reportOpenDescriptors() {
  if (settings().log == nullptr) return;
  eachOpenDescriptor([](int fd) {
    if (fd >= kInheritedLimit || !inherited[fd]) logCall("left-open", fd, fdName(fd));
  });
}

}  // namespace

// The mode argument of an open is there only when the flags create a file.
#define KALTOR_TAKE_MODE(flags, mode)              \
  mode_t mode = 0;                                 \
  if ((flags) & (O_CREAT | O_TMPFILE)) {           \
    va_list args;                                  \
    va_start(args, flags);                         \
    mode = static_cast<mode_t>(va_arg(args, int)); \
    va_end(args);                                  \
  }

extern "C" {

int open(const char* path, int flags, ...) {
  KALTOR_TAKE_MODE(flags, mode);
  return openVia("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  KALTOR_TAKE_MODE(flags, mode);
  return openVia("open", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  KALTOR_TAKE_MODE(flags, mode);
  return openVia("openat", dirfd, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size) {
  static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  if (fd <= 2) return real(fd, buffer, size);
  long use = 0;
  if (failsNow("read", fdName(fd), &use)) return failWith();
  const Settings& s = settings();
  if (use == s.hookNth && s.hookCommand != nullptr) {
    unsetenv("KALTOR_BEFORE_READ");  // not again in the command's own processes
    if (std::system(s.hookCommand) != 0) return failWith();  // a broken hook shows
  }
  return real(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fd <= 2) return real(fd, buffer, size);
  if (fd == shortWriteFd) {
    shortWriteFd = -1;
    return failWith();
  }
  long use = 0;
  if (failsNow("write", fdName(fd, static_cast<long>(size)), &use)) return failWith();
  const Settings& s = settings();
  if (use == s.shortNth && static_cast<size_t>(s.shortBytes) < size) {
    shortWriteFd = fd;
    return real(fd, buffer, static_cast<size_t>(s.shortBytes));
  }
  return real(fd, buffer, size);
}

int close(int fd) {
  static auto real = next<int (*)(int)>("close");
  if (fd > 2 && failsNow("close", fdName(fd))) {
    real(fd);  // the descriptor is released all the same, as after a failed close
    return failWith();
  }
  return real(fd);
}

int unlink(const char* path) {
  static auto real = next<int (*)(const char*)>("unlink");
  if (failsNow("unlink", path)) return failWith();
  return real(path);
}

int ftruncate(int fd, off_t length) {
  static auto real = next<int (*)(int, off_t)>("ftruncate");
  if (failsNow("ftruncate", fdName(fd))) return failWith();
  return real(fd, length);
}

int ftruncate64(int fd, off_t length) {
  return ftruncate(fd, length);
}

int stat(const char* path, struct stat* info) {
  static auto real = next<int (*)(const char*, struct stat*)>("stat");
  if (failsNow("stat", path)) return failWith();
  return real(path, info);
}

int faccessat(int dirfd, const char* path, int mode, int flags) {
  static auto real = next<int (*)(int, const char*, int, int)>("faccessat");
  if (failsNow("faccessat", path)) return failWith();
  return real(dirfd, path, mode, flags);
}

}  // extern "C"
