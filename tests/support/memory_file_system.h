#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kaltor::testing {

// Files held in memory. Every operation is numbered, so a test can count the operations of
// a run and then fail any one of them with a chosen error; open handles are counted.
class MemoryFileSystem : public FileSystem {
 public:
  // Creating the report is two operations: removing the old entry, then creating the file.
  enum class Op {
    kOpen,
    kProbe,
    kRead,
    kCloseSource,
    kCreateReport,
    kWriteReport,
    kCloseReport,
    kRemoveReport,
  };
  struct Injection {
    int operation;  // the number of the operation to fail, from 0
    FsError error;
    // For a failed report write: how many bytes still reach the file before the failure.
    std::size_t bytesWritten = 0;
  };

  void addFile(const std::string& path, std::string content) { files_[path] = std::move(content); }
  void addDirectory(const std::string& path) { directories_.insert(path); }
  // A name listed in its folder as the same file as `target` (as a symbolic link is).
  void addLink(const std::string& path, const std::string& target) { links_[path] = target; }
  bool hasFile(const std::string& path) const { return files_.count(path) != 0; }
  const std::string& file(const std::string& path) const { return files_.at(path); }

  // Reads hand out at most this many bytes, to test buffer boundaries.
  void setReadChunk(std::size_t bytes) { readChunk_ = bytes; }
  void inject(Injection injection) { injection_ = injection; }
  // Opens past the first `opens` fail as if no memory were left for another file: keeps a
  // run of programs that call themselves many times over within bounds.
  void limitOpens(std::size_t opens) { openLimit_ = opens; }

  int operations() const { return operations_; }
  const std::vector<Op>& log() const { return log_; }
  // The number of the n-th operation of kind `op` (from 0) in the log; -1 when there is none.
  int operationNumber(Op op, int n) const {
    for (std::size_t i = 0; i < log_.size(); ++i) {
      if (log_[i] == op && n-- == 0) return static_cast<int>(i);
    }
    return -1;
  }
  // The size handed to each report write, in order, failed ones included.
  const std::vector<std::size_t>& writeSizes() const { return writeSizes_; }
  // The paths opened, in order.
  const std::vector<std::string>& opened() const { return opened_; }
  // The paths probed, in order.
  const std::vector<std::string>& probed() const { return probed_; }
  const std::vector<std::string>& resolved() const { return resolved_; }
  int openHandles() const { return openHandles_; }
  // How many times createReport handed out a file.
  int reportsCreated() const { return reportsCreated_; }
  // The most handles that were open at once.
  int peakHandles() const { return peakHandles_; }

  std::unique_ptr<SourceFile> openForReading(const std::string& path, FsError* error) override;
  FsError probe(const std::string& path) override;
  // The path exactly when it names a file, else the first file (in byte order) whose path
  // is the same ignoring ASCII case, `\` taken as `/`.
  std::optional<std::string> resolve(const std::string& path) override;
  std::unique_ptr<ReportFile> createReport(const std::string& name, FsError* error) override;
  // Files, links and directories whose path is `path` + "/" + a name ("" lists those
  // without a "/"); a file's identity is its place in the sorted paths. Not counted.
  bool listFolder(const std::string& path, std::vector<FolderEntry>* entries) override;

  // Used by the handles: counts an operation and says whether it is to fail.
  std::optional<Injection> operation(Op op);
  std::string& content(const std::string& path) { return files_[path]; }
  std::size_t readChunk() const { return readChunk_; }
  void released() { --openHandles_; }
  void acquired() { peakHandles_ = std::max(peakHandles_, ++openHandles_); }
  void wrote(std::size_t size) { writeSizes_.push_back(size); }

 private:
  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  std::map<std::string, std::string> links_;
  std::optional<Injection> injection_;
  std::size_t readChunk_ = 1 << 16;
  std::size_t openLimit_ = static_cast<std::size_t>(-1);
  int operations_ = 0;
  int openHandles_ = 0;
  int peakHandles_ = 0;
  int reportsCreated_ = 0;
  std::vector<Op> log_;
  std::vector<std::size_t> writeSizes_;
  std::vector<std::string> opened_;
  std::vector<std::string> probed_;
  std::vector<std::string> resolved_;
};

}  // namespace kaltor::testing
