#include "graph/graph_builder.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "graph/application_files.h"
#include "graph/flat_index.h"
#include "graph/procedure_file_sensitivity.h"
#include "graph/read_ahead.h"
#include "graph/reference_name.h"
#include "graph/string_table.h"

namespace kaltor {

namespace {

using FileIndex = ApplicationFiles::FileIndex;
using FileReference = ApplicationFiles::FileReference;
using NameId = ApplicationFiles::NameId;

// What a unit is entered with: the start's prefix and the procedure files in effect (their
// file indexes, latest first). Interned, so a visit's key is two numbers.
struct Context {
  std::uint32_t prefix = 0;
  std::vector<FileIndex> procedureFiles;
  bool operator<(const Context& other) const {
    return std::tie(prefix, procedureFiles) < std::tie(other.prefix, other.procedureFiles);
  }
};

constexpr std::uint32_t kNoContext = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kNoEdge = std::numeric_limits<std::uint32_t>::max();

struct Frame {
  VisitId visit;
  FileIndex file;
  std::uint32_t unit;
  NodeId from;      // the unit's node
  NodeId fileNode;  // the node of its file's main body
  // The unit's references still to run, by their index over every file read.
  std::uint32_t nextReference;
  std::uint32_t endReference;
  std::uint32_t context;  // what the statements run so far leave in effect
};

struct Target {
  NodeId node = kNoNode;
  FileIndex file = ApplicationFiles::kNoFile;  // with the unit, when the target is run
  std::size_t unit = 0;
};

class Builder {
 public:
  Builder(FileSystem& fileSystem, CallGraph& graph)
      : fileSystem_(fileSystem), graph_(graph), files_(fileSystem, graph) {}

  std::optional<GraphBuild::Failure> build(std::span<const StartProgram> starts);

 private:
  bool analyse(std::span<const StartProgram> starts);
  bool runStart(const StartProgram& start);
  std::uint32_t step(const Frame& frame, const FileReference& reference);
  Target resolveCall(const Frame& frame, const FileReference& reference);
  Target resolveCallIn(const Frame& frame, const FileReference& reference);
  Target programFile(const Frame& frame, NameId name);
  // path_ set to the start's prefix and `name` with `extension` when it has none; returns
  // the part after the prefix.
  std::string_view pathOf(const Frame& frame, NameId name, std::string_view extension);
  NodeId unresolved(NodeKind kind, NodeKind expected, std::string_view name);
  NodeId missing(NodeKind expected, std::string_view name) {
    return unresolved(NodeKind::kMissing, expected, name);
  }
  NodeId dynamic(NodeKind expected, std::string_view expression) {
    return unresolved(NodeKind::kDynamic, expected, expression);
  }
  std::uint32_t setProcedure(const Frame& frame, const FileReference& reference, Target* target);
  std::uint32_t intern(Context context);
  std::uint32_t emptyContext(std::uint32_t prefix);
  VisitId visitFor(NodeId unitNode, FileIndex file, std::size_t unit, std::uint32_t context);
  // The step of the frame's reference being run to `to`, with its edge; `spelled` is how the
  // statement spells the target, kept on the edge where it differs from the node's name.
  void addStep(const Frame& frame, const FileReference& reference, NodeId to, EdgeKind kind,
               VisitId target, std::string_view spelled = {});
  // What an edge to a missing node looked for: path_ (for DO x IN f the path of f) and, for
  // a DO, the procedure files of the frame's context, one list per context it was reached
  // with. Kept apart, to be carried over as it is.
  void noteLookup(const Frame& frame, std::uint32_t edge, bool newEdge);

  FileSystem& fileSystem_;
  CallGraph& graph_;
  // Stopped once every file is read; its workers are waited for when the builder goes.
  std::optional<ReadAhead> ahead_;
  ApplicationFiles files_;
  ProcedureFileSensitivity sensitivity_;
  std::vector<std::string> prefixes_;
  std::map<Context, std::uint32_t> contexts_;
  std::vector<Context> contextList_;
  std::vector<std::uint32_t> emptyContexts_;      // per prefix: the context with no files set
  FlatIndex<std::uint64_t, IntegerHash> visits_;  // (unit node, context) -> visit
  std::vector<VisitId> plainVisits_;              // unit node -> its visit in context 0
  // (kind, expected, name) -> node; a missing name in upper case.
  FlatIndex<std::uint64_t, IntegerHash> unresolved_;
  StringTable unresolvedNames_;
  std::string path_;   // a path being looked for
  std::string upper_;  // a name in upper case
  struct EdgeKey {
    NodeId from;
    NodeId to;
    EdgeKind kind;
    std::uint32_t line;
    bool operator==(const EdgeKey&) const = default;
  };
  struct EdgeKeyHash {
    std::uint64_t operator()(const EdgeKey& key) const {
      std::uint64_t h = (static_cast<std::uint64_t>(key.from) << 32) ^ key.to;
      h = h * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(key.line) << 3) ^
          static_cast<std::uint64_t>(key.kind);
      return h * 0xBF58476D1CE4E5B9ull;
    }
  };
  FlatIndex<EdgeKey, EdgeKeyHash> edges_;
  std::vector<std::uint32_t> edgeOfReference_;  // per reference: its first edge
  std::vector<Frame> stack_;
  // The program file the statement being run names, when the reading found it already.
  std::optional<FileIndex> named_;
};

std::uint32_t Builder::emptyContext(std::uint32_t prefix) {
  if (emptyContexts_.size() <= prefix) emptyContexts_.resize(prefix + 1, kNoContext);
  if (emptyContexts_[prefix] == kNoContext) emptyContexts_[prefix] = intern(Context{prefix, {}});
  return emptyContexts_[prefix];
}

std::uint32_t Builder::intern(Context context) {
  const auto found = contexts_.find(context);
  if (found != contexts_.end()) return found->second;
  const auto id = static_cast<std::uint32_t>(contextList_.size());
  contexts_.emplace(context, id);
  contextList_.push_back(std::move(context));
  return id;
}

VisitId Builder::visitFor(NodeId unitNode, FileIndex file, std::size_t unit,
                          std::uint32_t context) {
  // A unit whose calls resolve the same under any procedure files is one visit.
  const std::uint32_t keyContext =
      sensitivity_.dependsOnProcedureFiles(files_.unitIndex(file, unit))
          ? context
          : emptyContext(contextList_[context].prefix);
  const auto id = static_cast<VisitId>(graph_.visits.size());
  if (keyContext == 0) {
    // The first start's context with no procedure files, which most visits have: by node.
    if (plainVisits_.size() <= unitNode) plainVisits_.resize(graph_.nodes.size(), kNoVisit);
    if (plainVisits_[unitNode] != kNoVisit) return plainVisits_[unitNode];
    plainVisits_[unitNode] = id;
  } else {
    const std::uint64_t key = (static_cast<std::uint64_t>(unitNode) << 32) | keyContext;
    if (const VisitId found = visits_.add(key, id); found != id) return found;
  }
  Visit visit;
  visit.unit = unitNode;
  visit.steps.reserve(files_.references(file, unit).size());
  for (const FileIndex procedureFile : contextList_[context].procedureFiles) {
    visit.procedureFiles.push_back(*graph_.nodes[files_.programNode(procedureFile)].path);
  }
  graph_.visits.push_back(std::move(visit));
  const std::uint32_t first = files_.firstReference(file) + files_.referenceBase(file, unit);
  stack_.push_back(
      Frame{id, file, static_cast<std::uint32_t>(unit), unitNode, files_.programNode(file), first,
            first + static_cast<std::uint32_t>(files_.references(file, unit).size()), context});
  return id;
}

// Missing names are one node per name in any letter case, dynamic ones per expression.
NodeId Builder::unresolved(NodeKind kind, NodeKind expected, std::string_view name) {
  std::string_view keyName = name;
  if (kind == NodeKind::kMissing) {
    upper_ = foldedName(name);
    keyName = upper_;
  }
  const std::uint64_t key = static_cast<std::uint64_t>(kind) << 40 |
                            static_cast<std::uint64_t>(expected) << 32 |
                            unresolvedNames_.add(keyName);
  const auto id = static_cast<NodeId>(graph_.nodes.size());
  if (const NodeId found = unresolved_.add(key, id); found != id) return found;
  Node node;
  node.kind = kind;
  node.expected = expected;
  node.name = name;
  graph_.nodes.push_back(std::move(node));
  return id;
}

// An edge is one (from, to, kind, line). A reference mostly resolves to one target, so its
// first edge is kept beside it; only other targets, and references that share their line
// with another in the unit, are looked for in the table of edges.
void Builder::addStep(const Frame& frame, const FileReference& reference, NodeId to, EdgeKind kind,
                      VisitId target, std::string_view spelled) {
  const auto index = static_cast<std::uint32_t>(graph_.edges.size());
  std::uint32_t& own = edgeOfReference_[frame.nextReference];
  std::uint32_t edge = index;
  if (!reference.sharesLine && own == kNoEdge) {
    own = index;
  } else if (!reference.sharesLine && graph_.edges[own].to == to) {
    edge = own;
  } else {
    edge = edges_.add(EdgeKey{frame.from, to, kind, reference.line}, index);
  }
  if (edge == index) {
    // Another spelling of the node's name (letter case aside) is kept for this statement.
    std::string spelling;
    if (!spelled.empty()) {
      const std::string& name = graph_.nodes[to].name;
      if (spelled != name && foldedName(spelled) == foldedName(name)) spelling = spelled;
    }
    graph_.edges.push_back(
        Edge{frame.from, to, kind, frame.fileNode, reference.line, std::move(spelling)});
  }
  if (graph_.nodes[to].kind == NodeKind::kMissing) noteLookup(frame, edge, edge == index);
  graph_.visits[frame.visit].steps.push_back(Visit::Step{edge, target});
}

void Builder::noteLookup(const Frame& frame, std::uint32_t edge, bool newEdge) {
  Edge& made = graph_.edges[edge];
  // Only a DO's name is looked for among the procedure files in effect.
  const bool searchesProcedureFiles = made.kind == EdgeKind::kCall;
  std::vector<std::string> files;
  for (const FileIndex file : contextList_[frame.context].procedureFiles) {
    files.push_back(*graph_.nodes[files_.programNode(file)].path);
  }
  if (newEdge) {
    MissingLookup lookup;
    lookup.pathsTried.push_back(path_);  // for DO x IN f, the path of f
    if (searchesProcedureFiles) lookup.procedureFiles.push_back(std::move(files));
    made.lookup = static_cast<std::uint32_t>(graph_.lookups.size());
    graph_.lookups.push_back(std::move(lookup));
    return;
  }
  if (made.lookup == kNoLookup || !searchesProcedureFiles) return;
  auto& lists = graph_.lookups[made.lookup].procedureFiles;
  if (std::find(lists.begin(), lists.end(), files) == lists.end())
    lists.push_back(std::move(files));
}

std::string_view Builder::pathOf(const Frame& frame, NameId name, std::string_view extension) {
  const std::string& prefix = prefixes_[contextList_[frame.context].prefix];
  path_.assign(prefix);
  appendWithDefaultExtension(path_, files_.name(name), extension);
  return std::string_view(path_).substr(prefix.size());
}

Target Builder::programFile(const Frame& frame, NameId name) {
  // A file the reading found, already in the graph: no spelling is needed.
  if (named_ && *named_ != ApplicationFiles::kNoFile && files_.hasNodes(*named_)) {
    return Target{files_.programNode(*named_), *named_, 0};
  }
  const std::string_view spelled = pathOf(frame, name, ".PRG");
  const FileIndex file = named_ ? *named_ : files_.program(path_);
  if (file == ApplicationFiles::kNoFile) return Target{missing(NodeKind::kProgram, spelled)};
  return Target{files_.programNode(file, spelled, name), file, 0};
}

Target Builder::resolveCall(const Frame& frame, const FileReference& reference) {
  if (!reference.namesFileOnly) {
    if (const auto unit = files_.procedure(frame.file, reference.folded)) {
      return Target{files_.unitNode(frame.file, *unit), frame.file, *unit};
    }
    for (const FileIndex file : contextList_[frame.context].procedureFiles) {
      if (const auto unit = files_.procedure(file, reference.folded)) {
        return Target{files_.unitNode(file, *unit), file, *unit};
      }
    }
  }
  return programFile(frame, reference.name);
}

Target Builder::resolveCallIn(const Frame& frame, const FileReference& reference) {
  const Target holder = programFile(frame, reference.inFile);
  if (holder.file == ApplicationFiles::kNoFile) return holder;
  if (const auto unit = files_.procedure(holder.file, reference.folded)) {
    return Target{files_.unitNode(holder.file, *unit), holder.file, *unit};
  }
  return Target{missing(NodeKind::kProcedure, files_.name(reference.name))};
}

// The context after SET PROCEDURE TO: the file named replaces the list, or with ADDITIVE
// goes in front of it. A file that can't be found, or a name made at run time, leaves no
// file known: the list is then cleared, or with ADDITIVE kept.
std::uint32_t Builder::setProcedure(const Frame& frame, const FileReference& reference,
                                    Target* target) {
  Context context = contextList_[frame.context];
  if (files_.emptyName(reference.name) && !reference.dynamic) {
    context.procedureFiles.clear();
    return intern(std::move(context));
  }
  if (reference.dynamic) {
    *target = Target{dynamic(NodeKind::kProgram, files_.name(reference.name))};
  } else {
    *target = programFile(frame, reference.name);
  }
  auto& list = context.procedureFiles;
  if (target->file == ApplicationFiles::kNoFile) {
    if (!reference.additive) list.clear();
  } else if (reference.additive) {
    list.erase(std::remove(list.begin(), list.end(), target->file), list.end());
    list.insert(list.begin(), target->file);
  } else {
    list.assign(1, target->file);
  }
  return intern(std::move(context));
}

// Runs one statement of the frame's unit; returns the context it leaves in effect.
std::uint32_t Builder::step(const Frame& frame, const FileReference& reference) {
  auto leaf = [&](NodeKind kind, std::string_view extension, EdgeKind edge) {
    NodeId to = kNoNode;
    std::string_view spelled;
    if (reference.dynamic) {
      to = dynamic(kind, files_.name(reference.name));
    } else {
      spelled = pathOf(frame, reference.name, extension);
      to = files_.leaf(path_, kind, spelled);
      if (to == kNoNode) to = missing(kind, spelled);
    }
    addStep(frame, reference, to, edge, kNoVisit, spelled);
  };
  switch (reference.kind) {
    case ReferenceKind::kCall:
    case ReferenceKind::kCallIn: {
      const EdgeKind kind =
          reference.kind == ReferenceKind::kCall ? EdgeKind::kCall : EdgeKind::kCallIn;
      if (reference.dynamic) {
        const std::string_view name = files_.name(reference.name);
        const std::string_view expression =
            name.find('&') != std::string_view::npos || files_.emptyName(reference.inFile)
                ? name
                : files_.name(reference.inFile);
        addStep(frame, reference, dynamic(NodeKind::kProgram, expression), kind, kNoVisit);
        return frame.context;
      }
      const Target target =
          kind == EdgeKind::kCall ? resolveCall(frame, reference) : resolveCallIn(frame, reference);
      if (files_.failure()) return frame.context;
      VisitId runs = kNoVisit;
      if (target.file != ApplicationFiles::kNoFile) {
        runs = visitFor(target.node, target.file, target.unit, frame.context);
      }
      // A procedure is shown as its heading spells it; a file as this statement does. A file
      // whose node this statement's name spelled needs no spelling of its own: the node, often
      // far in memory by now, is not read.
      const NameId fileName = kind == EdgeKind::kCallIn ? reference.inFile : reference.name;
      const bool missing = target.file == ApplicationFiles::kNoFile;
      std::string spelled;
      if (missing && graph_.nodes[target.node].expected == NodeKind::kProcedure) {
        spelled = files_.name(reference.name);
      } else if (missing || (target.unit == 0 && files_.spelledBy(target.file) != fileName)) {
        appendWithDefaultExtension(spelled, files_.name(fileName), ".PRG");
      }
      addStep(frame, reference, target.node, kind, runs, spelled);
      return frame.context;
    }
    case ReferenceKind::kSetProcedure: {
      Target target;
      const std::uint32_t context = setProcedure(frame, reference, &target);
      if (target.node != kNoNode) {
        addStep(frame, reference, target.node, EdgeKind::kSetProcedure, kNoVisit,
                withDefaultExtension(files_.name(reference.name), ".PRG"));
      }
      return context;
    }
    case ReferenceKind::kCloseProcedure: {
      Context context = contextList_[frame.context];
      context.procedureFiles.clear();
      return intern(std::move(context));
    }
    case ReferenceKind::kReportForm:
      leaf(NodeKind::kForm, ".FRM", EdgeKind::kReportForm);
      break;
    case ReferenceKind::kLabelForm:
      leaf(NodeKind::kLabel, ".LBL", EdgeKind::kLabelForm);
      break;
    case ReferenceKind::kFormat:
      leaf(NodeKind::kFormat, ".FMT", EdgeKind::kFormat);
      break;
  }
  return frame.context;
}

bool Builder::runStart(const StartProgram& start) {
  const auto prefix = static_cast<std::uint32_t>(
      std::find(prefixes_.begin(), prefixes_.end(), start.prefix) - prefixes_.begin());
  if (prefix == prefixes_.size()) prefixes_.push_back(start.prefix);
  const std::string spelled(start.path.substr(folderPart(start.path).size()));
  const FileIndex file = files_.program(start.path);
  if (file == ApplicationFiles::kNoFile) return false;
  graph_.startPaths.push_back(start.path);
  graph_.starts.push_back(
      visitFor(files_.programNode(file, spelled), file, 0, emptyContext(prefix)));
  while (!stack_.empty() && !files_.failure()) {
    // Copies: the step may push the frame of the unit it calls, or read a file.
    const std::size_t top = stack_.size() - 1;
    const Frame frame = stack_[top];
    if (frame.nextReference == frame.endReference) {
      stack_.pop_back();
      continue;
    }
    const FileReference reference = files_.reference(frame.nextReference);
    ++stack_[top].nextReference;
    named_ = sensitivity_.namedFile(frame.nextReference);
    const std::uint32_t context = step(frame, reference);
    stack_[top].context = context;
  }
  return !files_.failure();
}

// Every file the starts reach is read here, by workers ahead of the analysis where the
// machine and the file system allow; they let go of what they read while the walk goes on.
bool Builder::analyse(std::span<const StartProgram> starts) {
  if (const unsigned workers = ReadAhead::workersFor(fileSystem_.concurrentReaders());
      workers > 0) {
    ahead_.emplace(fileSystem_, starts, workers);
  }
  files_.readAheadFrom(ahead_ ? &*ahead_ : nullptr);
  const bool analysed = sensitivity_.analyse(files_, starts);
  files_.readAheadFrom(nullptr);
  if (ahead_) ahead_->stop();
  return analysed;
}

std::optional<GraphBuild::Failure> Builder::build(std::span<const StartProgram> starts) {
  if (!analyse(starts)) {
    if (const auto& failure = files_.failure()) {
      return GraphBuild::Failure{failure->path, failure->error};
    }
    // A start that names no file: the files the others reach are not all read, so no walk.
    for (const StartProgram& start : starts) {
      if (files_.program(start.path) == ApplicationFiles::kNoFile) {
        return GraphBuild::Failure{start.path, FsError::kNotFound};
      }
    }
  }
  // What the walk adds, about: a node per unit and an edge per reference.
  edgeOfReference_.assign(files_.referenceTotal(), kNoEdge);
  graph_.edges.reserve(files_.referenceTotal());
  graph_.nodes.reserve(files_.unitTotal());
  for (const StartProgram& start : starts) {
    if (!runStart(start)) {
      if (const auto& failure = files_.failure()) {
        return GraphBuild::Failure{failure->path, failure->error};
      }
      return GraphBuild::Failure{start.path, FsError::kNotFound};
    }
  }
  files_.release();
  return std::nullopt;
}

}  // namespace

GraphBuild buildCallGraph(FileSystem& fileSystem, std::span<const StartProgram> starts) {
  GraphBuild result;
  result.failure = Builder(fileSystem, result.graph).build(starts);
  return result;
}

}  // namespace kaltor
