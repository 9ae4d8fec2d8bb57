#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs_error.h"

namespace kaltor {

// A file open for reading, read front to back.
class SourceFile {
 public:
  virtual ~SourceFile() = default;
  struct ReadResult {
    std::size_t bytes = 0;  // 0 with kNone: the end of the file
    FsError error = FsError::kNone;
  };
  // Reads up to `capacity` bytes into `buffer`.
  virtual ReadResult read(char* buffer, std::size_t capacity) = 0;
  // Releases the file; reports a failure of the release itself.
  virtual FsError close() = 0;
};

// The size of a record of the report file: the file is written in whole records.
inline constexpr std::size_t kRecordSize = 128;

// The report file, written in whole records of kRecordSize bytes.
class ReportFile {
 public:
  virtual ~ReportFile() = default;
  // Writes all `size` bytes (whole records) at the end of the file. On failure the file is
  // cut back to the last record boundary reached, so it holds only whole records.
  virtual FsError writeRecords(const char* data, std::size_t size) = 0;
  virtual FsError close() = 0;
  // Gives the file up unclosed: a file that close() would put in place of another is removed
  // instead, and the other stays as it was. Nothing else is undone.
  virtual void discard() {}
};

// An entry of a folder listing. Two names of one file (a symbolic link and the file it
// points to) carry the same identity.
struct FolderEntry {
  std::string name;
  bool regularFile = false;  // a regular file, or a link to one
  std::uint64_t device = 0;  // with `file`, the file's identity (only for regular files)
  std::uint64_t file = 0;
};

// Where findConcurrently() found a file: the path on disk as resolve() spells it before it
// picks one path per file, and the file's identity.
struct FoundFile {
  std::string diskPath;
  std::uint64_t device = 0;
  std::uint64_t file = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens a regular file for reading by its path, tried exactly as given first; where the
  // file system's names are not DOS names, a path that names nothing as given may then be
  // looked for by its DOS name. Never blocks; anything but a regular file (or a link to one)
  // fails with kNotFound.
  virtual std::unique_ptr<SourceFile> openForReading(const std::string& path, FsError* error) = 0;
  // Tests, without opening it, whether the file that openForReading would open for `path`
  // is there and may be read: kNone when it is, else why not (anything but a regular file
  // is kNotFound). Every call asks the system afresh; no device is ever opened.
  virtual FsError probe(const std::string& path) = 0;
  // Why openForReading(path) fails, told as closely as the system tells it, for a message:
  // kIsFolder, kNotRegular or kTooManyLinks for what is never opened, else what probe() says.
  virtual FsError whyNotReadable(const std::string& path) { return probe(path); }
  // The path on disk of the regular file (or link to one) that openForReading would find
  // for `path`, found the same way; none when it names no regular file. One file has one such
  // path however the source spells it, so it can key the files of a run. Never blocks.
  virtual std::optional<std::string> resolve(const std::string& path) = 0;
  // Opens the file at `diskPath`, a path resolve() has just returned, as openForReading
  // would. A file system may leave out what the resolve has just tested, but never opens
  // anything but a regular file it has found so.
  virtual std::unique_ptr<SourceFile> openResolved(const std::string& diskPath, FsError* error) {
    return openForReading(diskPath, error);
  }
  // How many threads may usefully read at once through findConcurrently() and
  // openConcurrently(): 1 for a file system that can't be read so, which is read from one
  // thread only.
  virtual unsigned concurrentReaders() { return 1; }
  // The threads that read concurrently have let go of what they read (or, called now and
  // then while they read, of much of it): the memory their allocator keeps for them may go
  // back to the system. Safe to call from any thread.
  virtual void concurrentReadsFreed() {}
  // The run has found every file it looks for: what the file system keeps to find files may
  // go (on POSIX the folders read for DOS names, read again by a later lookup, and the one
  // path resolve() gives each file: a later resolve gives the path it finds, one per file
  // from then on). Called while no other thread finds files.
  virtual void lookupsDone() {}
  // The regular file (or link to one) that openForReading(path) would open, found as
  // resolve() finds it, before it picks one path per file; none when there is none. Safe to
  // call from several threads at once, alongside every other call; changes nothing that
  // resolve() or probe() answer.
  virtual std::optional<FoundFile> findConcurrently(const std::string& path) {
    (void)path;
    return std::nullopt;
  }
  // As findConcurrently(), except that a path that would wait while another thread reads a
  // folder for its DOS-name lookup is not looked for: none, with `*busy` set.
  virtual std::optional<FoundFile> findUnlessBusy(const std::string& path, bool* busy) {
    *busy = false;
    return findConcurrently(path);
  }
  // Opens a file findConcurrently() found, as openResolved() would; null when that fails (why
  // is not told). Safe to call as findConcurrently() is.
  virtual std::unique_ptr<SourceFile> openConcurrently(const FoundFile& found) {
    (void)found;
    return nullptr;
  }
  // What resolve() returns for a path that findConcurrently() found at `found`, without
  // asking the system again; valid until the next call of this file system or `found` goes.
  virtual std::string_view resolveFound(const FoundFile& found) { return found.diskPath; }
  // Removes any entry called `name` in the current directory, then creates a new empty file of
  // that name without following links.
  virtual std::unique_ptr<ReportFile> createReport(const std::string& name, FsError* error) = 0;
  // Creates the file an analysis run writes to (-o): a new file beside `path`, which its
  // close() renames over `path` (a link there is replaced, never followed) and its discard(),
  // or its destruction unclosed, removes; `path` is untouched until then. A device or FIFO
  // under that name (`-o /dev/null`) is written to directly and never removed; any other
  // entry that is no regular file or link is left alone and the create fails. A file system
  // that can't replace a file whole creates it as createReport does.
  virtual std::unique_ptr<ReportFile> createOutput(const std::string& path, FsError* error) {
    return createReport(path, error);
  }

  // Folder listing (for the unused-files question): the entries of folder `path` ("" is the
  // current folder), "." and ".." left out, in no set order. Returns false when `path` is no
  // folder or can't be read.
  virtual bool listFolder(const std::string& path, std::vector<FolderEntry>* entries) = 0;
};

}  // namespace kaltor
