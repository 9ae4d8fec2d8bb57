#include "graph/application_files.h"

#include "graph/dbase_reader.h"
#include "graph/reference_name.h"

namespace kaltor {

namespace {
constexpr std::size_t kReadBuffer = 64 * 1024;
}

ApplicationFiles::ApplicationFiles(FileSystem& fileSystem, CallGraph& graph)
    : fileSystem_(fileSystem), graph_(graph), buffer_(kReadBuffer) {}

std::optional<std::string> ApplicationFiles::onDisk(const std::string& path) {
  const auto known = resolved_.find(path);
  if (known != resolved_.end()) return known->second;
  auto found = fileSystem_.resolve(path);
  resolved_.emplace(path, found);
  return found;
}

void ApplicationFiles::noteFolder(const std::string& diskPath) {
  std::string folder(folderPart(diskPath));
  if (folders_.emplace(folder, true).second) graph_.foldersReached.push_back(std::move(folder));
}

ApplicationFiles::FileIndex ApplicationFiles::program(const std::string& path) {
  if (failure_) return kNoFile;
  const auto diskPath = onDisk(path);
  if (!diskPath) return kNoFile;
  const auto known = byDiskPath_.find(*diskPath);
  if (known != byDiskPath_.end()) return known->second;
  return read(path, *diskPath);
}

ApplicationFiles::FileIndex ApplicationFiles::read(const std::string& path,
                                                   const std::string& diskPath) {
  FsError error = FsError::kNone;
  auto source = fileSystem_.openForReading(diskPath, &error);
  if (!source) {
    failure_ = Failure{path, error};
    return kNoFile;
  }
  File file;
  error = readDbaseSource(*source, buffer_, &file.facts);
  const FsError closed = source->close();
  if (error == FsError::kNone) error = closed;
  if (error != FsError::kNone) {
    failure_ = Failure{path, error};
    return kNoFile;
  }
  if (file.facts.units.empty()) file.facts.units.emplace_back();
  graph_.linesRead += file.facts.lines;
  graph_.bytesRead += file.facts.bytes;
  noteFolder(diskPath);
  file.diskPath = diskPath;
  file.units.assign(file.facts.units.size(), kNoNode);
  std::uint32_t references = 0;
  for (const Unit& unit : file.facts.units) {
    file.referenceBase.push_back(references);
    references += static_cast<std::uint32_t>(unit.references.size());
  }
  for (std::size_t u = 1; u < file.facts.units.size(); ++u) {
    file.procedures.emplace(foldedName(file.facts.units[u].name), u);  // the first of a name
  }
  const auto index = static_cast<FileIndex>(files_.size());
  files_.push_back(std::move(file));
  byDiskPath_.emplace(diskPath, index);
  return index;
}

NodeId ApplicationFiles::programNode(FileIndex index, std::string_view spelling) {
  File& file = files_[index];
  if (file.units[0] != kNoNode) return file.units[0];
  const auto programId = static_cast<NodeId>(graph_.nodes.size());
  for (std::size_t u = 0; u < file.facts.units.size(); ++u) {
    const Unit& unit = file.facts.units[u];
    Node node;
    node.kind = u == 0 ? NodeKind::kProgram : NodeKind::kProcedure;
    node.name = u == 0 ? std::string(spelling) : unit.name;
    node.path = file.diskPath;
    node.file = u == 0 ? kNoNode : programId;
    const bool empty = unit.lastLine < unit.firstLine;
    node.firstLine = empty ? 0 : unit.firstLine;
    node.lastLine = empty ? 0 : unit.lastLine;
    file.units[u] = static_cast<NodeId>(graph_.nodes.size());
    graph_.nodes.push_back(std::move(node));
  }
  return programId;
}

NodeId ApplicationFiles::leaf(const std::string& path, NodeKind kind, std::string_view spelling) {
  const auto diskPath = onDisk(path);
  if (!diskPath) return kNoNode;
  const auto known = leaves_.find(*diskPath);
  if (known != leaves_.end()) return known->second;
  Node node;
  node.kind = kind;
  node.name = spelling;
  node.path = *diskPath;
  const auto id = static_cast<NodeId>(graph_.nodes.size());
  graph_.nodes.push_back(std::move(node));
  leaves_.emplace(*diskPath, id);
  noteFolder(*diskPath);
  return id;
}

std::optional<std::size_t> ApplicationFiles::procedure(FileIndex file,
                                                       std::string_view name) const {
  const auto& procedures = files_[file].procedures;
  const auto found = procedures.find(foldedName(name));
  if (found == procedures.end()) return std::nullopt;
  return found->second;
}

void ApplicationFiles::release() {
  files_.clear();
  resolved_.clear();
}

}  // namespace kaltor
