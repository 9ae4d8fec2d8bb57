/*
 * Keeps files, links and directories in sorted containers and hands out file objects that refer
 * back to the file system, which therefore has to outlive them. Opens, probes, reads, writes,
 * closes and both steps of creating a report go through operation(), which numbers and logs them
 * and says whether the injected failure is due. resolve() and listFolder() stay outside that
 * count. A handle is counted when a file is handed out and given back by close() or, failing that,
 * by the destructor.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace kaltor::testing {

namespace {

// Reads from its own copy of the content, made at the open, so replacing or removing the file
// later does not change what an open handle yields.
class MemorySourceFile : public SourceFile {
 public:
  MemorySourceFile(MemoryFileSystem& fs, std::string content)
      : fs_(fs), content_(std::move(content)) {}
  // Gives the handle back without counting a close operation, so dropping an open file does not
  // shift the numbers of later operations.
  ~MemorySourceFile() override {
    if (open_) fs_.released();
  }

  ReadResult read(char* buffer, std::size_t capacity) override {
    // A failed read leaves the position where it was, so reading again goes on with the same
    // bytes.
    if (auto failure = fs_.operation(MemoryFileSystem::Op::kRead)) return {0, failure->error};
    // The smallest of the three wins: with room for 100 bytes, a chunk of 3 and 2 bytes left, 2
    // are read. At the end this gives 0 bytes with kNone, which is how a reader sees the end.
    const std::size_t n = std::min({capacity, fs_.readChunk(), content_.size() - pos_});
    std::memcpy(buffer, content_.data() + pos_, n);
    pos_ += n;
    return {n, FsError::kNone};
  }

  FsError close() override {
    // The handle goes back before the failure is looked up: a close that reports an error has
    // still closed the file, and the destructor must not count it again.
    open_ = false;
    fs_.released();
    if (auto failure = fs_.operation(MemoryFileSystem::Op::kCloseSource)) return failure->error;
    return FsError::kNone;
  }

 private:
  MemoryFileSystem& fs_;
  std::string content_;
  std::size_t pos_ = 0;
  bool open_ = true;
};

// Holds the name and looks the content up at each write, so the bytes written so far can be read
// from the file system while the report is open.
class MemoryReportFile : public ReportFile {
 public:
  MemoryReportFile(MemoryFileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {}
  ~MemoryReportFile() override {
    if (open_) fs_.released();
  }

  FsError writeRecords(const char* data, std::size_t size) override {
    std::string& content = fs_.content(name_);
    fs_.wrote(size);
    if (auto failure = fs_.operation(MemoryFileSystem::Op::kWriteReport)) {
      // What reached the medium before the failure, cut back to whole records.
      const std::size_t partial = std::min(size, failure->bytesWritten);
      content.append(data, partial);
      // The cut is made on the length of the whole file, not of this write. If records had 128
      // bytes, a file of 300 would lose 300 % 128 = 44 and keep 256.
      content.resize(content.size() - content.size() % kRecordSize);
      return failure->error;
    }
    content.append(data, size);
    return FsError::kNone;
  }

  FsError close() override {
    open_ = false;
    fs_.released();
    if (auto failure = fs_.operation(MemoryFileSystem::Op::kCloseReport)) return failure->error;
    return FsError::kNone;
  }

 private:
  MemoryFileSystem& fs_;
  std::string name_;
  bool open_ = true;
};

}  // namespace

// The number goes up on each call, failing or not, and equals the operation's index in log_. The
// injection is not cleared, but its number comes up once, so operations after the failed one
// succeed again.
std::optional<MemoryFileSystem::Injection> MemoryFileSystem::operation(Op op) {
  const int number = operations_++;
  log_.push_back(op);
  if (injection_ && injection_->operation == number) return injection_;
  return std::nullopt;
}

std::unique_ptr<SourceFile> MemoryFileSystem::openForReading(const std::string& path,
                                                             FsError* error) {
  opened_.push_back(path);
  if (auto failure = operation(Op::kOpen)) {
    *error = failure->error;
    return nullptr;
  }
  const auto found = files_.find(path);
  // The path is already in opened_, so the limit counts attempts, failed ones included: with a
  // limit of 2, the third call finds a size of 3 and fails.
  if (found == files_.end() || directories_.count(path) || opened_.size() > openLimit_) {
    *error = FsError::kNotFound;
    return nullptr;
  }
  acquired();
  *error = FsError::kNone;
  return std::make_unique<MemorySourceFile>(*this, found->second);
}

FsError MemoryFileSystem::probe(const std::string& path) {
  probed_.push_back(path);
  if (auto failure = operation(Op::kProbe)) return failure->error;
  if (files_.count(path) == 0 || directories_.count(path) != 0) return FsError::kNotFound;
  return FsError::kNone;
}

std::optional<std::string> MemoryFileSystem::resolve(const std::string& path) {
  resolved_.push_back(path);
  const auto fold = [](std::string text) {
    for (char& c : text) {
      if (c == '\\') c = '/';
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  };
  // The exact path goes first: with MENU.PRG and menu.prg both present, asking for menu.prg must
  // not yield MENU.PRG, which sorts earlier.
  if (files_.count(path) != 0 && directories_.count(path) == 0) return path;
  const std::string wanted = fold(path);
  for (const auto& [name, content] : files_) {
    if (directories_.count(name) == 0 && fold(name) == wanted) return name;
  }
  return std::nullopt;
}

// Removal and creation have separate numbers, so a test can fail either one. When only the
// creation fails, the old report is already gone.
std::unique_ptr<ReportFile> MemoryFileSystem::createReport(const std::string& name,
                                                           FsError* error) {
  // The old entry is removed first; a removal that finds no entry is no failure, and then
  // an entry still there makes the exclusive creation fail.
  if (auto failure = operation(Op::kRemoveReport)) {
    if (failure->error != FsError::kNotFound) {
      *error = failure->error;
      return nullptr;
    }
  } else {
    files_.erase(name);
  }
  if (auto failure = operation(Op::kCreateReport)) {
    *error = failure->error;
    return nullptr;
  }
  // The entry can still be here only if the removal was made to report kNotFound, since otherwise
  // it has just been erased.
  if (files_.count(name) != 0) {
    *error = FsError::kOther;
    return nullptr;
  }
  files_[name].clear();
  acquired();
  ++reportsCreated_;
  *error = FsError::kNone;
  return std::make_unique<MemoryReportFile>(*this, name);
}

namespace {

// The name of `path` when it lies directly in `folder`, else empty.
std::string nameIn(const std::string& folder, const std::string& path) {
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  // In folder "app", "app/sub/X.PRG" leaves "sub/X.PRG", and the slash in it shows that the file
  // lies deeper.
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return {};
  const std::string name = path.substr(prefix.size());
  return name.find('/') == std::string::npos ? name : std::string();
}

}  // namespace

bool MemoryFileSystem::listFolder(const std::string& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  // The top folder "" needs no entry. Any other must have been added as a directory, even if files
  // lie below it.
  if (!path.empty() && directories_.count(path) == 0) return false;
  auto identity = [&](const std::string& file) -> std::optional<std::uint64_t> {
    const auto found = files_.find(file);
    if (found == files_.end() || directories_.count(file)) return std::nullopt;
    // The position changes when files are added or removed, so identities compare only within an
    // unchanged file system. A link gets the number of its target, which marks the two as one
    // file.
    return static_cast<std::uint64_t>(std::distance(files_.begin(), found));
  };
  auto add = [&](const std::string& name, std::optional<std::uint64_t> id) {
    FolderEntry entry;
    entry.name = name;
    // A directory, or a link whose target is no file, gets identity 0, which the first file has as
    // well, so regularFile has to be looked at first.
    entry.regularFile = id.has_value();
    entry.file = id.value_or(0);
    entries->push_back(std::move(entry));
  };
  for (const auto& [file, content] : files_) {
    if (const std::string name = nameIn(path, file); !name.empty()) add(name, identity(file));
  }
  for (const auto& [link, target] : links_) {
    if (const std::string name = nameIn(path, link); !name.empty()) add(name, identity(target));
  }
  for (const std::string& folder : directories_) {
    const std::string name = nameIn(path, folder);
    // A path that is also in files_ was listed by the first loop and would otherwise appear twice.
    if (!name.empty() && files_.count(folder) == 0) add(name, std::nullopt);
  }
  return true;
}

}  // namespace kaltor::testing
