#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/posix_directory_reader.h"
#include "platform/posix_errors.h"
#include "platform/posix_processors.h"

namespace kaltor {

namespace {

int closeKeepingErrno(int fd) {
  const int saved = errno;
  const int result = ::close(fd);
  errno = saved;
  return result;
}

class PosixSourceFile : public SourceFile {
 public:
  // `size` is the file's size when it was opened.
  PosixSourceFile(int fd, off_t size) : fd_(fd), size_(size) {}
  ~PosixSourceFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  ReadResult read(char* buffer, std::size_t capacity) override {
    if (atEnd_) return {0, FsError::kNone};
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n < 0) {
        if (errno == EINTR) continue;
        return {0, fsErrorFromErrno(errno)};
      }
      // A read that comes short once the whole size seen at the open is in has met the end
      // of the file: the read that would only say so is left out. A short read before that
      // point (some file systems make them) is no end.
      read_ += n;
      if (static_cast<std::size_t>(n) < capacity && read_ >= size_) atEnd_ = true;
      return {static_cast<std::size_t>(n), FsError::kNone};
    }
  }

  FsError close() override {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return fsErrorFromErrno(errno);
    return FsError::kNone;
  }

 private:
  int fd_;
  off_t size_;
  off_t read_ = 0;
  bool atEnd_ = false;
};

class PosixReportFile : public ReportFile {
 public:
  explicit PosixReportFile(int fd) : fd_(fd) {}
  ~PosixReportFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  FsError writeRecords(const char* data, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd_, data + done, size - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // A write that takes nothing means the medium has no room left.
      const int error = n < 0 ? errno : ENOSPC;
      written_ += done;
      cutBackToRecord();
      return fsErrorFromErrno(error);
    }
    written_ += done;
    return FsError::kNone;
  }

  FsError close() override {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return fsErrorFromErrno(errno);
    return FsError::kNone;
  }

 private:
  // A record written in part is taken back, so the file holds whole records only.
  void cutBackToRecord() {
    const off_t whole = static_cast<off_t>(written_ - written_ % kRecordSize);
    if (static_cast<std::size_t>(whole) != written_ && ::ftruncate(fd_, whole) == 0) {
      written_ = static_cast<std::size_t>(whole);
    }
  }

  int fd_;
  std::size_t written_ = 0;
};

// `path` without empty and "." parts, as the DOS-name lookup spells what it finds: `path`
// itself when it has none, else made in `out`.
std::string_view withoutEmptyParts(const std::string& path, std::string* out) {
  // Most paths have no `//` and no `./`: told in one pass over the bytes.
  bool tidy = true;
  for (std::size_t i = 1; i < path.size() && tidy; ++i) {
    tidy = path[i] != '/' || (path[i - 1] != '/' && path[i - 1] != '.');
  }
  if (tidy) return path;
  out->clear();
  if (path.front() == '/') out->push_back('/');
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (!out->empty() && out->back() != '/') *out += '/';
    out->append(part);
  }
  return *out;
}

// A stat of `path` that finds a regular file; else -1 with errno (ENOENT for anything else).
int statRegularFile(const char* path, bool* missing) {
  if (missing != nullptr) *missing = false;
  struct stat info;
  if (::stat(path, &info) != 0) {
    if (missing != nullptr) *missing = errno == ENOENT;
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    errno = ENOENT;
    return -1;
  }
  return 0;
}

}  // namespace

int probeRegularFile(const char* path, bool* missing) {
  if (statRegularFile(path, missing) != 0) return -1;
  return ::faccessat(AT_FDCWD, path, R_OK, AT_EACCESS);
}

namespace {

#ifdef O_PATH
// Linux: the entry is taken without opening what it is (O_PATH), checked, and only then
// opened for reading through /proc (relative to `procFds`, the folder /proc/self/fd kept
// open, where it is): what a stat saw can't be swapped for a device that the open would act
// on. -1 with errno ENOSYS where /proc is not there to reopen it, or no second descriptor is
// left for it; a failed close of the entry's descriptor fails the open.
int openCheckedFirst(int procFds, const char* path, off_t* size) {
  const int handle = ::open(path, O_PATH | O_CLOEXEC);
  if (handle < 0) return -1;
  struct stat entry;
  if (::fstat(handle, &entry) != 0) {
    closeKeepingErrno(handle);
    return -1;
  }
  if (!S_ISREG(entry.st_mode)) {
    ::close(handle);
    errno = ENOENT;
    return -1;
  }
  // Relative to the folder kept open, the walk through /proc and its `self` link is not
  // made again for every file.
  char reopen[40];
  std::snprintf(reopen, sizeof reopen, procFds >= 0 ? "%d" : "/proc/self/fd/%d", handle);
  const int fd =
      ::openat(procFds >= 0 ? procFds : AT_FDCWD, reopen, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  int failure = errno;
  if (fd < 0 && failure == ENOENT && ::access("/proc/self/fd", F_OK) != 0) failure = ENOSYS;
  // With one descriptor left the file is opened as elsewhere, after the entry's is closed.
  if (fd < 0 && (failure == EMFILE || failure == ENFILE)) failure = ENOSYS;
  if (::close(handle) != 0 && fd >= 0) {
    failure = errno;
    ::close(fd);
    errno = failure;
    return -1;
  }
  if (fd < 0) {
    errno = failure;
    return -1;
  }
  // The descriptor reopened is the entry checked: its size is the one the fstat saw.
  if (size != nullptr) *size = entry.st_size;
  return fd;
}
#endif

// Opens what a stat has just found to be a regular file. The entry may have been replaced
// since the stat: the fstat after the open tells, before a byte is read.
int openFoundRegularFile(const char* path, off_t* size) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    closeKeepingErrno(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = ENOENT;
    return -1;
  }
  if (size != nullptr) *size = info.st_size;
  return fd;
}

// The same for the analysis runs' reads: the entry is checked before it is opened where the
// system allows (Linux), so a device swapped in after the stat is never opened. The dialogue
// keeps the plain open above: its system calls are its measured scan.
int openCheckedRegularFile(int procFds, const char* path, off_t* size) {
#ifdef O_PATH
  if (const int fd = openCheckedFirst(procFds, path, size); fd >= 0 || errno != ENOSYS) {
    return fd;
  }
#else
  static_cast<void>(procFds);
#endif
  return openFoundRegularFile(path, size);
}

}  // namespace

int openRegularFile(const char* path, bool* missing, off_t* size) {
  // Devices, FIFOs and sockets are turned away before they are opened at all.
  if (statRegularFile(path, missing) != 0) return -1;
  return openFoundRegularFile(path, size);
}

PosixFileSystem::PosixFileSystem() : PosixFileSystem(std::make_unique<PosixDirectoryReader>()) {}

PosixFileSystem::PosixFileSystem(std::unique_ptr<DirectoryReader> folders)
    : folders_(std::move(folders)),
      tellingReader_(*folders_, listing_),
      dosNames_(std::in_place, tellingReader_) {}

PosixFileSystem::~PosixFileSystem() {
  // A path descriptor of a folder: nothing was written through it, so a failed close loses
  // nothing.
  if (procFds_ >= 0) static_cast<void>(::close(procFds_));
}

// Opened on the first checked open, by whichever thread makes it (the dialogue makes none),
// and only where descriptors are plenty: under a tight limit the one kept would be missed,
// and each entry is reopened by its path in /proc as before.
int PosixFileSystem::procFds() {
#ifdef O_PATH
  std::call_once(procFdsOpened_, [this] {
    constexpr std::uint64_t kDescriptorsToKeepOne = 64;
    const std::optional<std::uint64_t> limit = currentLimit(RLIMIT_NOFILE);
    if (limit && *limit < kDescriptorsToKeepOne) return;
    procFds_ = ::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
  });
#endif
  return procFds_;
}

bool PosixFileSystem::TellingReader::list(const std::string& path,
                                          std::vector<std::string>* names) {
  listing_.store(true);
  const bool listed = folders_.list(path, names);
  if (!listed && (errno == EMFILE || errno == ENFILE)) starved = true;
  listing_.store(false);
  return listed;
}

template <typename Attempt>
int PosixFileSystem::tryPathThenDosName(const std::string& path, int* failure, Attempt attempt) {
  bool missing = false;
  int result = attempt(path.c_str(), &missing);
  *failure = errno;
  // Only a path that names nothing as written is looked for by its DOS name.
  if (result < 0 && missing) {
    if (const auto onDisk = dosName(path)) {
      result = attempt(onDisk->c_str(), nullptr);
      *failure = errno;
    }
  }
  return result;
}

std::unique_ptr<SourceFile> PosixFileSystem::openForReading(const std::string& path,
                                                            FsError* error) {
  // A path holding a NUL byte names no file.
  if (path.find('\0') != std::string::npos) {
    *error = FsError::kNotFound;
    return nullptr;
  }
  off_t size = 0;
  int failure = 0;
  const int fd = tryPathThenDosName(path, &failure, [&size](const char* name, bool* missing) {
    return openRegularFile(name, missing, &size);
  });
  if (fd < 0) {
    *error = fsErrorFromErrno(failure);
    return nullptr;
  }
  *error = FsError::kNone;
  return std::make_unique<PosixSourceFile>(fd, size);
}

FsError PosixFileSystem::probe(const std::string& path) {
  if (path.find('\0') != std::string::npos) return FsError::kNotFound;
  int failure = 0;
  if (tryPathThenDosName(path, &failure, probeRegularFile) == 0) return FsError::kNone;
  return fsErrorFromErrno(failure);
}

FsError PosixFileSystem::whyNotReadable(const std::string& path) {
  if (path.find('\0') != std::string::npos) return FsError::kNotFound;
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? probe(path) : fsErrorFromErrno(errno);
  }
  if (S_ISDIR(info.st_mode)) return FsError::kIsFolder;
  if (!S_ISREG(info.st_mode)) return FsError::kNotRegular;
  return probe(path);
}

std::optional<std::string> PosixFileSystem::resolve(const std::string& path) {
  lastResolved_.clear();
  const std::optional<FoundFile> found = findConcurrently(path);
  if (!found) return std::nullopt;
  const std::string_view onDisk = onePathFor(found->device, found->file, found->diskPath);
  // Only the path just found a regular file by this stat may be opened without another.
  if (onDisk == found->diskPath) lastResolved_.assign(onDisk);
  return std::string(onDisk);
}

// One reader for each processor this process may run on, as far as the process's limits
// pay for the workers: each holds up to two descriptors (a file and a folder), and takes
// address space for its stack and its own malloc arena (on glibc 8 and 64 MiB). Under a
// tight limit the run reads alone, so it needs no more than on one processor.
unsigned PosixFileSystem::concurrentReaders() {
  return readersWithin(processorsForThisProcess(), currentLimit(RLIMIT_NOFILE),
                       currentLimit(RLIMIT_AS));
}

// glibc keeps what a thread freed in that thread's arena, in use or not, until it is trimmed:
// the read-ahead's workers would hold tens of MiB while the run goes on. A small application
// leaves about 1 MiB free: trimming that costs the run more than it gives back (the trim's
// madvise and the pages the run then faults in again, about 4 % of a 300-program run).
void PosixFileSystem::concurrentReadsFreed() {
#if defined(__GLIBC__)
#if __GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33)
  constexpr std::size_t kWorthTrimming = std::size_t{4} << 20;
  if (::mallinfo2().fordblks < kWorthTrimming) return;
#endif
  static_cast<void>(::malloc_trim(0));  // 1 when memory was released; nothing to check
#endif
}

// A large application's folder listing and its paths by identity are some MiB each that the
// graph's writing does without.
void PosixFileSystem::lookupsDone() {
  {
    const std::lock_guard<std::mutex> hold(dosNamesLock_);
    dosNames_.emplace(tellingReader_);
    lookupsDone_ = true;
  }
  pathByIdentity_ = {};
  identityPaths_ = {};
  identityStarts_ = {0};
}

std::optional<std::uint64_t> currentLimit(int resource) {
  struct rlimit limit {};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

unsigned readersWithin(unsigned processors, std::optional<std::uint64_t> descriptors,
                       std::optional<std::uint64_t> addressSpace) {
  // Kept for standard streams, inherited descriptors, the run's own file, folder and output.
  constexpr std::uint64_t kDescriptorsKept = 32;
  constexpr std::uint64_t kDescriptorsPerWorker = 2;
  constexpr std::uint64_t kAddressSpacePerWorker = std::uint64_t{72} << 20;
  // The most workers the limits pay for; the read-ahead starts at least two, at most seven.
  std::uint64_t affordable = 7;
  if (descriptors) {
    const std::uint64_t spare =
        *descriptors > kDescriptorsKept ? *descriptors - kDescriptorsKept : 0;
    affordable = std::min(affordable, spare / kDescriptorsPerWorker);
  }
  // Half the address space stays the run's.
  if (addressSpace) affordable = std::min(affordable, *addressSpace / 2 / kAddressSpacePerWorker);
  if (affordable < 2) return 1;
  return static_cast<unsigned>(std::min<std::uint64_t>(processors, affordable + 1));
}

// The stat of the resolve just made found a regular file there: the open goes straight to
// it, and the fstat after it still turns away anything that replaced the file since.
std::unique_ptr<SourceFile> PosixFileSystem::openResolved(const std::string& diskPath,
                                                          FsError* error) {
  if (lastResolved_.empty() || diskPath != lastResolved_) return openForReading(diskPath, error);
  lastResolved_.clear();
  off_t size = 0;
  const int fd = openCheckedRegularFile(procFds(), diskPath.c_str(), &size);
  if (fd < 0) {
    *error = fsErrorFromErrno(errno);
    return nullptr;
  }
  *error = FsError::kNone;
  return std::make_unique<PosixSourceFile>(fd, size);
}

std::optional<std::string> PosixFileSystem::dosName(const std::string& path, bool* busy) {
  std::unique_lock<std::mutex> lock(dosNamesLock_, std::try_to_lock);
  if (!lock.owns_lock()) {
    // Another lookup holds the lock: a short wait, unless it is reading a folder.
    if (busy != nullptr && listing_.load()) {
      *busy = true;
      return std::nullopt;
    }
    lock.lock();
  }
  tellingReader_.starved = false;
  std::optional<std::string> found = dosNames_->resolve(path);
  if (tellingReader_.starved) {
    // Not an answer: the folders are read again next time, and a worker leaves the path to
    // the run, as for a folder being read.
    dosNames_.emplace(tellingReader_);
    if (busy != nullptr) *busy = true;
    return std::nullopt;
  }
  return found;
}

std::optional<FoundFile> PosixFileSystem::findConcurrently(const std::string& path) {
  return find(path, nullptr);
}

std::optional<FoundFile> PosixFileSystem::findUnlessBusy(const std::string& path, bool* busy) {
  *busy = false;
  return find(path, busy);
}

// As for an open: only a path that names nothing as written is looked for by its DOS name.
// Touches nothing of this object but the DOS-name lookup, under its lock.
std::optional<FoundFile> PosixFileSystem::find(const std::string& path, bool* busy) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  FoundFile found;
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    std::string tidied;
    found.diskPath = withoutEmptyParts(path, &tidied);
  } else {
    if (errno != ENOENT) return std::nullopt;
    auto onDisk = dosName(path, busy);
    if (!onDisk || ::stat(onDisk->c_str(), &info) != 0) return std::nullopt;
    found.diskPath = std::move(*onDisk);
  }
  // Devices, FIFOs and sockets are turned away before they are opened at all.
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  found.device = static_cast<std::uint64_t>(info.st_dev);
  found.file = static_cast<std::uint64_t>(info.st_ino);
  return found;
}

std::unique_ptr<SourceFile> PosixFileSystem::openConcurrently(const FoundFile& found) {
  off_t size = 0;
  const int fd = openCheckedRegularFile(procFds(), found.diskPath.c_str(), &size);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixSourceFile>(fd, size);
}

std::string_view PosixFileSystem::resolveFound(const FoundFile& found) {
  lastResolved_.clear();
  return onePathFor(found.device, found.file, found.diskPath);
}

std::string_view PosixFileSystem::onePathFor(std::uint64_t device, std::uint64_t file,
                                             std::string_view found) {
  const auto next = static_cast<std::uint32_t>(identityStarts_.size() - 1);
  const std::uint32_t index = pathByIdentity_.add(device, file, next);
  if (index == next) {
    identityPaths_.append(found);
    identityStarts_.push_back(identityPaths_.size());
  }
  return identityPath(index);
}

std::unique_ptr<ReportFile> PosixFileSystem::createReport(const std::string& name, FsError* error) {
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
    *error = fsErrorFromErrno(errno);
    return nullptr;
  }
  // O_EXCL with O_NOFOLLOW: a link planted under the name is never followed.
  const int fd =
      ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    *error = fsErrorFromErrno(errno);
    return nullptr;
  }
  *error = FsError::kNone;
  return std::make_unique<PosixReportFile>(fd);
}

namespace {

// A new file beside the one it replaces, renamed over it once closed: until then the old
// file (or link) is as it was, and a file given up is removed.
class ReplacingFile : public ReportFile {
 public:
  ReplacingFile(int fd, std::string temporary, std::string target)
      : file_(std::make_unique<PosixReportFile>(fd)),
        temporary_(std::move(temporary)),
        target_(std::move(target)) {}
  ~ReplacingFile() override { discard(); }

  FsError writeRecords(const char* data, std::size_t size) override {
    return file_->writeRecords(data, size);
  }

  FsError close() override {
    if (!file_) return FsError::kOther;
    const FsError closed = file_->close();
    file_.reset();
    if (closed == FsError::kNone && ::rename(temporary_.c_str(), target_.c_str()) == 0) {
      temporary_.clear();
      return FsError::kNone;
    }
    const FsError failure = closed != FsError::kNone ? closed : fsErrorFromErrno(errno);
    discard();
    return failure;
  }

  void discard() override {
    file_.reset();
    if (!temporary_.empty()) static_cast<void>(::unlink(temporary_.c_str()));
    temporary_.clear();
  }

 private:
  std::unique_ptr<PosixReportFile> file_;
  std::string temporary_;  // empty once renamed or removed
  std::string target_;
};

// The permissions a file created with mode 0666 gets. The mask is read by setting it, so
// this runs before any thread that creates files.
mode_t createdFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::unique_ptr<ReportFile> createReplacing(const std::string& path, FsError* error) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "." + name + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = fsErrorFromErrno(errno);
    return nullptr;
  }
  if (::fchmod(fd, createdFileMode()) != 0) {
    *error = fsErrorFromErrno(errno);
    ::close(fd);
    static_cast<void>(::unlink(temporary.c_str()));
    return nullptr;
  }
  *error = FsError::kNone;
  return std::make_unique<ReplacingFile>(fd, std::move(temporary), path);
}

}  // namespace

std::unique_ptr<ReportFile> PosixFileSystem::createOutput(const std::string& path, FsError* error) {
  if (path.empty() || path.back() == '/') {
    *error = FsError::kNotFound;
    return nullptr;
  }
  struct stat entry;
  if (::lstat(path.c_str(), &entry) != 0 || S_ISREG(entry.st_mode) || S_ISLNK(entry.st_mode)) {
    return createReplacing(path, error);
  }
  // Removing a device or FIFO would take it from every other user of it (as root, /dev/null).
  if (!S_ISCHR(entry.st_mode) && !S_ISFIFO(entry.st_mode)) {
    *error = S_ISDIR(entry.st_mode) ? FsError::kIsFolder : FsError::kNotRegular;
    return nullptr;
  }
  // Non-blocking, so a FIFO with no reader fails at once instead of waiting for one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    *error =
        errno == ENXIO && S_ISFIFO(entry.st_mode) ? FsError::kNoReader : fsErrorFromErrno(errno);
    return nullptr;
  }
  struct stat opened;
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &opened) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    *error = fsErrorFromErrno(errno);
    closeKeepingErrno(fd);
    return nullptr;
  }
  if (S_ISREG(opened.st_mode)) {
    // Replaced by a regular file since the look: that one is replaced as usual.
    ::close(fd);
    return createReplacing(path, error);
  }
  *error = FsError::kNone;
  return std::make_unique<PosixReportFile>(fd);
}

}  // namespace kaltor
