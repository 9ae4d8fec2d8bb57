#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "graph/call_graph.h"
#include "graph/source_facts.h"
#include "platform/file_system.h"

namespace kaltor {

// The files of an application as a run reaches them: each found once by its path on disk
// and each program read once, however often and however it is named. A program file's
// nodes (its main body and procedures) are added to the graph when it is first reached.
class ApplicationFiles {
 public:
  using FileIndex = std::uint32_t;
  static constexpr FileIndex kNoFile = std::numeric_limits<FileIndex>::max();

  struct Failure {
    std::string path;  // as looked for
    FsError error;
  };

  ApplicationFiles(FileSystem& fileSystem, CallGraph& graph);

  // The program file `path` names, read on first use; kNoFile when it names no regular file
  // or reading it failed (then failure() tells).
  FileIndex program(const std::string& path);
  // The node of the file's main body; on the first call the nodes of all its units are
  // added, the main body named `spelling`.
  NodeId programNode(FileIndex file, std::string_view spelling);
  // The node of a unit, once programNode has been asked for.
  NodeId unitNode(FileIndex file, std::size_t unit) const { return files_[file].units[unit]; }
  std::size_t fileCount() const { return files_.size(); }
  // Where the unit's references start among the file's, counted over its units in order.
  std::uint32_t referenceBase(FileIndex file, std::size_t unit) const {
    return files_[file].referenceBase[unit];
  }
  // The node of the form, label or format file `path` names (never read); kNoNode when
  // there is none.
  NodeId leaf(const std::string& path, NodeKind kind, std::string_view spelling);

  const SourceFacts& facts(FileIndex file) const { return files_[file].facts; }
  NodeId programNode(FileIndex file) const { return files_[file].units[0]; }
  // The unit of the PROCEDURE or FUNCTION `name` (any letter case) in `file`, the first of
  // that name; none when the file has none.
  std::optional<std::size_t> procedure(FileIndex file, std::string_view name) const;

  const std::optional<Failure>& failure() const { return failure_; }
  // Lets go of what the files said once the graph is built.
  void release();

 private:
  struct File {
    SourceFacts facts;
    std::string diskPath;
    std::vector<NodeId> units;  // the node of each unit, the main body first; none yet
    std::vector<std::uint32_t> referenceBase;
    std::unordered_map<std::string, std::size_t> procedures;  // folded name -> unit
  };

  std::optional<std::string> onDisk(const std::string& path);
  FileIndex read(const std::string& path, const std::string& diskPath);
  void noteFolder(const std::string& diskPath);

  FileSystem& fileSystem_;
  CallGraph& graph_;
  std::deque<File> files_;  // a deque: what the files say stays put while more are read
  std::unordered_map<std::string, FileIndex> byDiskPath_;
  std::unordered_map<std::string, NodeId> leaves_;  // by path on disk
  // What each path as looked for resolved to: a run names the same file many times.
  std::unordered_map<std::string, std::optional<std::string>> resolved_;
  std::unordered_map<std::string, bool> folders_;
  std::vector<char> buffer_;
  std::optional<Failure> failure_;
};

}  // namespace kaltor
