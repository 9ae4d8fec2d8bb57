#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names/dos_name_lookup.h"
#include "platform/directory_reader.h"
#include "platform/file_identity_index.h"
#include "platform/file_system.h"

namespace kaltor {

// Files through the POSIX system calls. A file to read that is not found by its path as
// given is looked for by its DOS name (see DosNameLookup); folders read for that are kept
// for the life of this object, which is one run, or until lookupsDone().
class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem();
  explicit PosixFileSystem(std::unique_ptr<DirectoryReader> folders);
  ~PosixFileSystem() override;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;

  std::unique_ptr<SourceFile> openForReading(const std::string& path, FsError* error) override;
  FsError probe(const std::string& path) override;
  FsError whyNotReadable(const std::string& path) override;
  std::optional<std::string> resolve(const std::string& path) override;
  std::unique_ptr<SourceFile> openResolved(const std::string& diskPath, FsError* error) override;
  unsigned concurrentReaders() override;
  void concurrentReadsFreed() override;
  void lookupsDone() override;
  std::optional<FoundFile> findConcurrently(const std::string& path) override;
  std::optional<FoundFile> findUnlessBusy(const std::string& path, bool* busy) override;
  std::unique_ptr<SourceFile> openConcurrently(const FoundFile& found) override;
  std::string_view resolveFound(const FoundFile& found) override;
  std::unique_ptr<ReportFile> createReport(const std::string& name, FsError* error) override;
  std::unique_ptr<ReportFile> createOutput(const std::string& path, FsError* error) override;
  // Through readdir; a regular file's identity is its inode, a link is followed (fstatat).
  bool listFolder(const std::string& path, std::vector<FolderEntry>* entries) override;

 private:
  // Runs `attempt` on the path as given, then, when a part of it does not exist, on the path
  // its DOS name finds. Returns the last attempt's result; `failure` gets its errno.
  template <typename Attempt>
  int tryPathThenDosName(const std::string& path, int* failure, Attempt attempt);
  // With `busy`, none when the lookup would wait while another thread reads a folder.
  std::optional<std::string> dosName(const std::string& path, bool* busy = nullptr);
  std::optional<FoundFile> find(const std::string& path, bool* busy);

  // The one path of the file (device, inode): `found`, when the file is new.
  std::string_view onePathFor(std::uint64_t device, std::uint64_t file, std::string_view found);
  std::string_view identityPath(std::uint32_t index) const {
    return std::string_view(identityPaths_)
        .substr(identityStarts_[index], identityStarts_[index + 1] - identityStarts_[index]);
  }

  // The folders, read with `listing_` set: a folder of many thousand names takes long. A
  // folder that could not be opened for want of a descriptor sets `starved`.
  class TellingReader : public DirectoryReader {
   public:
    TellingReader(DirectoryReader& folders, std::atomic<bool>& listing)
        : folders_(folders), listing_(listing) {}
    bool list(const std::string& path, std::vector<std::string>* names) override;
    bool starved = false;  // under dosNamesLock_

   private:
    DirectoryReader& folders_;
    std::atomic<bool>& listing_;
  };

  std::unique_ptr<DirectoryReader> folders_;
  std::atomic<bool> listing_ = false;  // a folder is being read, under dosNamesLock_
  TellingReader tellingReader_;
  std::mutex dosNamesLock_;  // the lookup keeps the folders it reads, for every thread
  // Made anew when a folder could not be read for want of a descriptor: the lookup keeps a
  // folder it failed to read as empty, which it is not.
  std::optional<DosNameLookup> dosNames_;
  bool lookupsDone_ = false;  // under dosNamesLock_: listFolder keeps no more folders for it
  // The path resolve gave first for each file (device, inode): `./MENU.PRG`, `app//Menu.PRG`
  // and a link to it are one file with one path. The paths are kept one after the other.
  FileIdentityIndex pathByIdentity_;
  std::string identityPaths_;
  std::vector<std::size_t> identityStarts_{0};
  std::string lastResolved_;  // the regular file the last resolve() found, if it found one
  // The folder /proc/self/fd, which a checked open reopens an entry through; -1 where the
  // system has none.
  int procFds();
  std::once_flag procFdsOpened_;
  int procFds_ = -1;
};

// Opens `path` if it names a regular file (or a link to one), without ever blocking.
// Returns the descriptor, or -1 with errno set (ENOENT for anything but a regular file).
// `missing`, when given, is set to whether the open failed because a part of the path does
// not exist; `size`, when given, gets the size of the file opened.
int openRegularFile(const char* path, bool* missing = nullptr, off_t* size = nullptr);

// The soft limit of a resource of getrlimit (RLIMIT_NOFILE, RLIMIT_AS); none when unlimited.
std::optional<std::uint64_t> currentLimit(int resource);

// How many threads may read at once on `processors`, within the descriptors and the address
// space the process may have (none: unlimited): 1 when they pay for fewer than two workers.
unsigned readersWithin(unsigned processors, std::optional<std::uint64_t> descriptors,
                       std::optional<std::uint64_t> addressSpace);

// Whether `path` names a regular file (or a link to one) that the process may read with its
// effective ids, by a stat and a permission check: nothing is opened. Returns 0, or -1 with
// errno set as openRegularFile does.
int probeRegularFile(const char* path, bool* missing = nullptr);

}  // namespace kaltor
