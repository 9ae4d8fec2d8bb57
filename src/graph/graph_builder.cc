#include "graph/graph_builder.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dialect/form_files.h"
#include "dialect/runtime_names.h"
#include "graph/application_files.h"
#include "graph/build_list_files.h"
#include "graph/call_paths.h"
#include "graph/flat_index.h"
#include "graph/included_file.h"
#include "graph/inherited_method.h"
#include "graph/linked_files.h"
#include "graph/lookup.h"
#include "graph/possibilities.h"
#include "graph/program_files.h"
#include "graph/read_ahead.h"
#include "graph/reading_closure.h"
#include "graph/reference_name.h"
#include "graph/string_table.h"
#include "graph/table_program.h"

namespace kaltor {

namespace {

using FileIndex = ApplicationFiles::FileIndex;
using FileReference = ApplicationFiles::FileReference;
using NameId = ApplicationFiles::NameId;

constexpr std::uint32_t kNoEdge = std::numeric_limits<std::uint32_t>::max();
constexpr FileIndex kNoFile = ApplicationFiles::kNoFile;
constexpr std::uint32_t kNoReference = std::numeric_limits<std::uint32_t>::max();

// What a reference runs or names under one context.
struct Target {
  NodeId node = kNoNode;     // kNoNode: a call that found nothing (see `missingExpected`)
  FileIndex file = kNoFile;  // with the unit, when the target is run
  std::size_t unit = 0;
  NodeKind missingExpected = NodeKind::kProgram;  // when node is kNoNode: what was wanted
  bool consultedProcedureFiles = false;  // the answer may differ under other procedure files
  bool callersUnknown = false;  // not found on an open call path: the callers' files may hold it
  bool operator==(const Target& other) const {
    return node == other.node && file == other.file && unit == other.unit &&
           missingExpected == other.missingExpected;
  }
};

// A statement's answer, before the graph is written: the walk may go through a loop's body
// again with more possibilities, and only what the last pass found is kept.
struct WalkStep {
  // Over every file read; by namedIndex while the graph is written (writeGraph).
  std::uint32_t reference = 0;
  NodeId to = kNoNode;
  std::uint32_t runs = kNoVisit;  // the walk's visit the step runs
  SetId possibilities = Possibilities::kNone;
  bool someUnresolved = false;
  // The CLOSE (or SET PROCEDURE TO with no name) its unit ran last before it, if any: where
  // the procedure files may have been closed (as `reference` is).
  std::uint32_t closedBy = kNoReference;
  FileIndex heldBy = kNoFile;  // the file whose line the step is at, when not the unit's
};

// One way a unit is run: entered with a set of possibilities.
struct WalkVisit {
  NodeId unit = kNoNode;
  FileIndex file = kNoFile;
  std::uint32_t unitInFile = 0;
  SetId entry = Possibilities::kNone;
  PathId path = CallPaths::kEmpty;    // the files of the programs that called, with procedures
  SetId exit = Possibilities::kNone;  // once done
  bool done = false;
  // Entered with the caller's procedure files, whatever they are (Context::entry): the walk
  // that tells whether the unit runs the same under any of them (see Summary).
  bool symbolic = false;
  // Let go of: it ran a unit's first walk that found the unit depends on its entry. No step
  // that is kept runs it.
  bool dropped = false;
  // What the visit is really entered with, over every caller (for a first walk's visit, which
  // serves callers whatever they have): known once the walk is done (see entries()).
  SetId actual = Possibilities::kNone;
  // Recursion (see Builder::callBack): the outermost visit on the stack whose assumed exit
  // the answer may hold, or one whose answer does (followed to the stack once it is done);
  // kNoVisit: none. Stale: an assumption it may hold was found too small.
  std::uint32_t cutBy = kNoVisit;
  bool stale = false;
  std::vector<WalkStep> steps;
};

// A visit run by a first walk's visit, with what that caller had put in: what the callee is
// really entered with follows from what the caller is.
struct Use {
  std::uint32_t callee = 0;
  std::uint32_t caller = 0;
  SetId entered = Possibilities::kNone;
};

// What is known of a unit under one prefix. Its first visit is walked entered with "the
// caller's procedure files" (unknown); if nothing it runs depends on them, that one visit
// serves every caller, whose files after it are its exit with the caller's put in for the
// unknown. Otherwise the unit is walked again for each set it is entered with.
struct Summary {
  enum class State { kWalking, kServesAll, kPerEntry } state = State::kWalking;
  std::uint32_t visit = 0;  // the first visit, walked with the unknown entry
  bool calledBack = false;  // called while on its first walk (a recursion)
};

// A visit walked per entry: its unit, entry set and callers' files.
struct VisitKey {
  NodeId unit;
  SetId entry;
  PathId path;
  bool operator==(const VisitKey&) const = default;
};
struct VisitKeyHash {
  std::uint64_t operator()(const VisitKey& key) const {
    return IntegerHash{}((static_cast<std::uint64_t>(key.unit) << 32 | key.entry) ^
                         static_cast<std::uint64_t>(key.path) * 0x9E3779B97F4A7C15ull);
  }
};

// A visit a call waits for: its exit joins what follows the call.
struct Awaited {
  std::uint32_t visit = 0;
  SetId entered = Possibilities::kNone;
  std::size_t stepAt = 0;  // the caller's step that runs it
  bool handler = false;    // what a handler leaves is not known where it is installed
};

// An open block of the unit's structure.
struct Block {
  enum class Kind { kIf, kCase, kLoop } kind = Kind::kIf;
  SetId entry = Possibilities::kNone;   // what came in (a loop: what its start is entered with)
  SetId after = Possibilities::kNone;   // what the branches ended so far leave
  bool defaulted = false;               // an ELSE or OTHERWISE was met
  bool inBranch = false;                // a CASE: the statements before the first are dead
  std::uint32_t bodyStart = 0;          // a loop: the reference after its start
  std::size_t stepsAtStart = 0;         // a loop: the visit's steps before its body
  SetId looped = Possibilities::kNone;  // a loop: what LOOP statements take back
  // The unit's last close before the block, and the last one met in a branch ended so far:
  // each branch starts from the first, and what follows the block from either.
  std::uint32_t closeBefore = kNoReference;
  std::uint32_t closedInBranch = kNoReference;
};

// What a run does on its own around the start's unit: an INIT procedure before its first
// statement, an EXIT procedure after its last (each at its heading), and the #includes of a
// main body that holds nothing else when the start is its first function.
struct Extra {
  std::uint32_t reference = 0;  // over every file read
  Target target;                // what it runs; none: the reference is resolved as any other
  FileIndex heldBy = kNoFile;   // the file whose line the reference is at, when not the unit's
};

struct Frame {
  std::uint32_t visit = 0;
  FileIndex file = kNoFile;
  std::uint32_t unit = 0;
  std::uint32_t next = 0;  // the next reference to run, over every file read
  std::uint32_t end = 0;
  std::uint32_t running = 0;  // the reference being run
  std::vector<Extra> before;  // run before `next`, then `after` once `end` is reached
  std::vector<Extra> after;
  std::size_t extrasRun = 0;             // of before, then after
  SetId current = Possibilities::kNone;  // what is in effect before `next`
  SetId exits = Possibilities::kNone;    // what the RETURNs met leave
  bool dependent = false;   // what the walk found depends on the caller's procedure files
  bool unbalanced = false;  // a closer met no block of its kind
  std::uint32_t lastClose = kNoReference;  // see WalkStep::closedBy
  std::vector<Block> blocks;
  // A call whose visits are being walked: what comes after it joins their exits.
  bool calling = false;
  std::vector<Awaited> awaiting;
  std::size_t awaitNext = 0;             // the first of them not yet taken
  SetId passing = Possibilities::kNone;  // what the call leaves so far
};

class Builder {
 public:
  Builder(FileSystem& fileSystem, CallGraph& graph, const GraphBuildOptions& options)
      : fileSystem_(fileSystem),
        graph_(graph),
        files_(fileSystem, graph, options.dialect),
        options_(options) {}

  std::optional<GraphBuild::Failure> build(std::span<const StartProgram> starts);

 private:
  bool analyse(std::span<const StartProgram> starts);
  bool runStart(const StartProgram& start);
  bool runFrames();
  void step(Frame& frame, const FileReference& reference);
  void structure(Frame& frame, const FileReference& reference);
  void call(Frame& frame, const FileReference& reference, const Extra* extra = nullptr);
  void include(Frame& frame, const FileReference& reference);
  bool runExtra(Frame& frame);
  void addExtras(Frame& frame, FileIndex startFile, bool firstFunction);
  void setProcedure(Frame& frame, const FileReference& reference);
  void leaf(Frame& frame, const FileReference& reference, NodeKind kind);
  std::optional<FileReference> formatProcedure(FileIndex file, const FileReference& reference);
  void runOnly(std::size_t callerAt, const WalkStep& step, const Target& target, bool handler);
  bool finishCall(Frame& frame);
  void endFrame();

  // What `reference` of `file` runs under `context` in the walk's visit `visit`: the one rule
  // of lookup.
  Target resolve(FileIndex file, const FileReference& reference, const Context& context,
                 std::uint32_t visit);
  PathId pathOfCallee(const WalkVisit& caller, FileIndex callee);
  Target programFile(std::uint32_t prefix, NameId name);
  Target unitTarget(FileIndex file, std::size_t unit);
  std::string_view pathOf(std::uint32_t prefix, NameId name, std::string_view extension);
  std::uint32_t visitFor(const Target& target, SetId entry, std::uint32_t caller, bool* walked);
  void drop(std::uint32_t first, bool calledBack);
  std::uint32_t visitPerEntry(NodeId unit, FileIndex file, std::uint32_t unitInFile, SetId entry,
                              PathId path, bool* walked);
  std::uint32_t pushVisit(NodeId unit, FileIndex file, std::uint32_t unitInFile, SetId entry,
                          PathId path, bool symbolic);
  std::uint32_t addVisitKey(const VisitKey& key, std::uint32_t visit);
  void setVisitKey(const VisitKey& key, std::uint32_t visit);
  SetId putIn(SetId exit, SetId entered);
  void noteUse(std::uint32_t callee, std::uint32_t caller, SetId entered);
  void settleEntries();
  bool holdsEntry(SetId set) const;
  bool holdsOnlyEntry(SetId set) const;
  void markDependent(Frame& frame);
  SetId callBack(std::uint32_t visit, SetId entered, std::uint32_t caller);
  bool walkAgain(Frame& frame);
  Frame freshFrame(std::uint32_t visit, FileIndex file, std::uint32_t unitInFile,
                   SetId entry) const;
  void noteCuts(std::uint32_t from, std::uint32_t into);
  std::uint32_t cutOf(std::uint32_t visit);

  NodeId unresolved(NodeKind kind, NodeKind expected, std::string_view name);
  NodeId missingNode(const FileReference& reference, SetId possibilities, NodeKind expected);
  NodeId dynamic(NodeKind expected, std::string_view expression) {
    return unresolved(NodeKind::kDynamic, expected, expression);
  }

  // Writes the graph's visits, edges and missing nodes from what the walk found, in the order
  // of a depth-first walk from the starts.
  void writeGraph(const std::vector<std::uint32_t>& startVisits);
  VisitId writeVisit(std::uint32_t walkVisit, std::vector<VisitId>& written);
  Visit::Step writeStep(const WalkVisit& visit, const WalkStep& step, VisitId target);
  void noteLookup(const WalkVisit& visit, const WalkStep& step, std::uint32_t edge, bool newEdge);
  // Into `spelled` (empty), or left empty when the target is spelled as its node's name.
  void spellingOf(const FileReference& reference, const WalkStep& step, NodeId to,
                  std::string& spelled);
  void noteMacro(std::uint32_t index, Edge& edge);

  FileSystem& fileSystem_;
  CallGraph& graph_;
  std::optional<ReadAhead> ahead_;
  ApplicationFiles files_;
  ReadingClosure closure_;
  GraphBuildOptions options_;
  Possibilities possibilities_;
  CallPaths paths_;
  // FoxPro, where a unit's callers define some name called elsewhere: the walk keeps paths.
  bool callPath_ = false;
  std::vector<std::string> prefixes_;
  std::vector<ProgramFiles> programFiles_;  // by prefix
  std::vector<SetId> unknownEntry_;         // by prefix: the set a first walk is entered with
  std::vector<WalkVisit> visits_;
  // (unit node, entry set) -> visit, for the visits with no callers' files: all of them but
  // in FoxPro, where the others are in pathVisitIndex_.
  FlatIndex<std::uint64_t, IntegerHash> visitIndex_;
  FlatIndex<VisitKey, VisitKeyHash> pathVisitIndex_;
  FlatIndex<std::uint64_t, IntegerHash> summaryIndex_;  // (unit node, prefix) -> summary
  std::vector<Summary> summaries_;
  std::vector<Use> uses_;
  FlatIndex<std::uint64_t, IntegerHash> putIns_;  // (exit, entered) -> putIn's answer
  std::vector<bool> onStack_;                     // by walk visit
  // Recursion, by visit on the stack that was called back into: what its exit is assumed to
  // be (nothing at first), and what the call backs of this pass came in with.
  struct CallBacks {
    SetId assumed = Possibilities::kNone;
    std::vector<SetId> entered;
  };
  std::unordered_map<std::uint32_t, CallBacks> callBacks_;
  std::vector<Frame> stack_;
  FlatIndex<std::uint64_t, IntegerHash> unresolved_;  // (kind, expected, name) -> node
  StringTable unresolvedNames_;
  std::string path_;
  std::string upper_;
  std::string spelled_;  // an edge's spelling being made
  struct EdgeKey {
    NodeId from;
    NodeId to;
    EdgeKind kind;
    std::uint32_t line;
    bool fromMacro;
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
  FlatIndex<std::uint64_t, IntegerHash> macroOfReference_;  // dynamic reference -> its macro
  std::vector<std::uint32_t> edgeOfReference_;  // by namedIndex of a reference: its first edge
  std::uint32_t unbalancedUnits_ = 0;
  std::vector<bool> unbalanced_;  // by unit of every file read: counted once
  std::vector<std::uint32_t> startVisits_;
  bool initExitMade_ = false;
  std::vector<Extra> initExtras_;  // in link order
  std::vector<Extra> exitExtras_;
};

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
  node.name = graph_.strings.add(name);
  graph_.nodes.push_back(std::move(node));
  return id;
}

std::string_view Builder::pathOf(std::uint32_t prefix, NameId name, std::string_view extension) {
  path_.clear();
  appendUnderPrefix(path_, prefixes_[prefix], files_.name(name), extension);
  const std::size_t skip = isAbsolutePath(files_.name(name)) ? 0 : prefixes_[prefix].size();
  return std::string_view(path_).substr(skip);
}

Target Builder::programFile(std::uint32_t prefix, NameId name) {
  const FileIndex file = programFiles_[prefix].find(name);
  if (file == kNoFile) return Target{};
  // A file already in the graph needs no spelling: its node, often far in memory by now, is
  // not read.
  if (files_.hasNodes(file)) return Target{files_.programNode(file), file, 0};
  return Target{files_.programNode(file, pathOf(prefix, name, ".PRG"), name), file, 0};
}

// A unit found by its name: its file gets a node first, named as it is on disk.
Target Builder::unitTarget(FileIndex file, std::size_t unit) {
  if (!files_.hasNodes(file)) {
    const std::string_view disk = files_.diskPath(file);
    files_.programNode(file, disk.substr(folderPart(disk).size()));
  }
  return Target{files_.unitNode(file, unit), file, unit};
}

// DO name runs, first found: a procedure of the file that holds the statement; a procedure of
// the procedure files in effect, the latest set first; in FoxPro, a procedure of the files of
// the programs on the call path, nearest caller first; the program file name.PRG. DO name IN
// file runs the procedure of that file. A handler is looked up as a DO.
Target Builder::resolve(FileIndex file, const FileReference& reference, const Context& context,
                        std::uint32_t visit) {
  if (reference.kind == ReferenceKind::kCallIn) {
    const Target holder = programFile(context.prefix, reference.inFile);
    if (holder.file == kNoFile) return holder;
    if (const auto unit = files_.procedure(holder.file, files_.folded(reference.name))) {
      return Target{files_.unitNode(holder.file, *unit), holder.file, *unit};
    }
    Target none;
    none.missingExpected = NodeKind::kProcedure;
    return none;
  }
  if (const auto own = ownProcedure(files_, file, reference)) {
    return unitTarget(own->first, own->second);
  }
  // A report's or label's expressions are evaluated in the program that runs it: that file's
  // procedures come before the procedure files. Its visit's path starts with that file.
  bool runnerUnknown = false;
  if (callPath_ && files_.reportTable(file) && looksForProcedure(reference) &&
      closure_.mayBeOnCallPath(files_.folded(reference.name))) {
    const PathId path = visits_[visit].path;
    if (const auto runners = paths_.files(path); !runners.empty()) {
      if (const auto unit = files_.procedure(runners.front(), files_.folded(reference.name))) {
        return Target{files_.unitNode(runners.front(), *unit), runners.front(), *unit};
      }
    } else {
      runnerUnknown = paths_.open(path);
    }
  }
  const bool clipper = options_.dialect == Dialect::kClipper;
  if (clipper && !reference.namesFileOnly && reference.kind != ReferenceKind::kSetProcedure) {
    // Every global function and procedure of the linked files, the first in link order.
    if (const auto global = closure_.global(files_.folded(reference.name))) {
      return unitTarget(global->first, global->second);
    }
    if (reference.send) {  // a method the class has not: its nearest ancestor's
      const auto unitNamed = [&](NameId name) {
        FileReference named = reference;
        named.name = name;
        if (const auto own = ownProcedure(files_, file, named)) return own;
        return closure_.global(name);
      };
      if (const auto inherited =
              inheritedMethod(files_, files_.folded(reference.name), unitNamed)) {
        return unitTarget(inherited->first, inherited->second);
      }
    }
  }
  bool consulted = false;
  if (!reference.namesFileOnly && reference.kind != ReferenceKind::kSetProcedure &&
      closure_.mayBeInProcedureFile(files_.folded(reference.name))) {
    consulted = true;
    for (const FileIndex procedureFile : context.procedureFiles) {
      if (const auto unit = files_.procedure(procedureFile, files_.folded(reference.name))) {
        Target target{files_.unitNode(procedureFile, *unit), procedureFile, *unit};
        target.consultedProcedureFiles = true;
        target.callersUnknown = runnerUnknown;
        return target;
      }
    }
  }
  bool callersUnknown = runnerUnknown;
  if (callPath_ && looksForProcedure(reference) &&
      closure_.mayBeOnCallPath(files_.folded(reference.name))) {
    const PathId path = visits_[visit].path;
    if (const auto found = paths_.procedure(files_, path, files_.folded(reference.name))) {
      Target target{files_.unitNode(found->first, found->second), found->first, found->second};
      target.consultedProcedureFiles = consulted;
      return target;
    }
    callersUnknown = callersUnknown || paths_.open(path);
  }
  Target target = programFile(context.prefix, reference.name);
  // Where the callers may hold it, every possibility is looked at (and the walk stops there).
  target.consultedProcedureFiles = consulted || callersUnknown;
  target.callersUnknown = callersUnknown;
  if (clipper && target.file != kNoFile && reference.kind != ReferenceKind::kSetProcedure) {
    // In Clipper, NAME.PRG's FUNCTION NAME is what NAME() runs, where it has one.
    if (const auto unit = files_.procedure(target.file, files_.folded(reference.name))) {
      target.node = files_.unitNode(target.file, *unit);
      target.unit = *unit;
    }
  }
  return target;
}

// What a unit of `callee` called by `caller` is entered with as its callers' files: the
// caller's file goes first where it defines a procedure that may be looked for there, and
// always for a report's or label's table, whose lookup starts in the file that runs it.
PathId Builder::pathOfCallee(const WalkVisit& caller, FileIndex callee) {
  if (!callPath_) return caller.path;
  if (!files_.reportTable(callee) && !closure_.holdsCallPathProcedure(caller.file)) {
    return caller.path;
  }
  return paths_.calledFrom(caller.path, caller.file, files_, closure_);
}

std::uint32_t Builder::pushVisit(NodeId unit, FileIndex file, std::uint32_t unitInFile, SetId entry,
                                 PathId path, bool symbolic) {
  const auto id = static_cast<std::uint32_t>(visits_.size());
  WalkVisit visit;
  visit.unit = unit;
  visit.file = file;
  visit.unitInFile = unitInFile;
  visit.entry = entry;
  visit.path = path;
  visit.symbolic = symbolic;
  visits_.push_back(std::move(visit));
  onStack_.push_back(true);
  stack_.push_back(freshFrame(id, file, unitInFile, entry));
  return id;
}

// The frame of a visit about to walk its unit from the first statement.
Frame Builder::freshFrame(std::uint32_t visit, FileIndex file, std::uint32_t unitInFile,
                          SetId entry) const {
  const std::uint32_t first = files_.firstReference(file) + files_.referenceBase(file, unitInFile);
  Frame frame;
  frame.visit = visit;
  frame.file = file;
  frame.unit = unitInFile;
  frame.next = first;
  frame.end = first + files_.referenceCount(file, unitInFile);
  frame.current = entry;
  return frame;
}

std::uint32_t Builder::addVisitKey(const VisitKey& key, std::uint32_t visit) {
  if (key.path != CallPaths::kEmpty) return pathVisitIndex_.add(key, visit);
  return visitIndex_.add(static_cast<std::uint64_t>(key.unit) << 32 | key.entry, visit);
}

void Builder::setVisitKey(const VisitKey& key, std::uint32_t visit) {
  if (key.path != CallPaths::kEmpty) return pathVisitIndex_.set(key, visit);
  visitIndex_.set(static_cast<std::uint64_t>(key.unit) << 32 | key.entry, visit);
}

std::uint32_t Builder::visitPerEntry(NodeId unit, FileIndex file, std::uint32_t unitInFile,
                                     SetId entry, PathId calledWith, bool* walked) {
  const PathId path = callPath_ ? paths_.enteredIn(calledWith, file) : calledWith;
  const VisitKey key{unit, entry, path};
  const auto id = static_cast<std::uint32_t>(visits_.size());
  if (const std::uint32_t found = addVisitKey(key, id); found != id) {
    // On the stack it is a call back; done, it serves unless it was let go of or is stale.
    if (found != kNoVisit - 1 && !visits_[found].stale) return found;
    setVisitKey(key, id);
  }
  *walked = true;
  const std::uint32_t visit = pushVisit(unit, file, unitInFile, entry, path, false);
  visits_[visit].actual = entry;
  return visit;
}

// The visit that runs `target` entered with `entry`; `walked` says whether it is new (its
// frame is then on the stack). A unit first met is walked with the unknown entry; one known to
// depend on its entry has a visit per entry (finishCall asks for it once the first walk tells).
// `caller`: the visit that calls, whose path the callee's follows (none for a start).
std::uint32_t Builder::visitFor(const Target& target, SetId entry, std::uint32_t caller,
                                bool* walked) {
  *walked = false;
  const std::uint32_t prefix = possibilities_.context(possibilities_.members(entry)[0]).prefix;
  const std::uint64_t key = static_cast<std::uint64_t>(target.node) << 32 | prefix;
  const auto next = static_cast<std::uint32_t>(summaries_.size());
  const std::uint32_t at = summaryIndex_.add(key, next);
  if (at == next && !options_.shareVisits) {
    summaries_.push_back(Summary{Summary::State::kPerEntry, 0});
  } else if (at == next || (summaries_[at].state == Summary::State::kServesAll &&
                            visits_[summaries_[at].visit].stale)) {
    const std::uint32_t visit =
        pushVisit(target.node, target.file, static_cast<std::uint32_t>(target.unit),
                  unknownEntry_[prefix], callPath_ ? CallPaths::kOpen : CallPaths::kEmpty, true);
    if (at == next) summaries_.emplace_back();
    summaries_[at] = Summary{Summary::State::kWalking, visit};
    *walked = true;
    return visit;
  }
  Summary& summary = summaries_[at];
  if (summary.state == Summary::State::kWalking) {
    // A call back into a unit on its first walk: it runs that walk's visit, whose exit is not
    // known yet (finishCall passes the possibilities on).
    summary.calledBack = true;
    return summary.visit;
  }
  if (summary.state == Summary::State::kServesAll) return summary.visit;
  // The caller depends on its own entry, or on its callers where the callee may look there.
  const PathId path =
      caller == kNoVisit ? CallPaths::kEmpty : pathOfCallee(visits_[caller], target.file);
  if (holdsEntry(entry) || paths_.open(path)) return kNoVisit;
  return visitPerEntry(target.node, target.file, static_cast<std::uint32_t>(target.unit), entry,
                       path, walked);
}

// The walk of a unit with the unknown entry found something that depends on it: the unit has
// a visit per entry, and this walk stops here.
void Builder::markDependent(Frame& frame) {
  frame.dependent = true;
  if (!visits_[frame.visit].symbolic) return;
  frame.next = frame.end;
  frame.extrasRun = frame.before.size() + frame.after.size();
  frame.current = Possibilities::kNone;
  frame.exits = Possibilities::kNone;
  frame.blocks.clear();
  frame.calling = false;
  frame.awaiting.clear();
  frame.awaitNext = 0;
  frame.passing = Possibilities::kNone;
}

// Recursion. A call back into a visit on the stack passes on what came in, joined with what
// the visit is assumed to leave for that entry: nothing at first. When the visit ends leaving
// more than was assumed for one of its call backs, its walk begins again assuming what it left
// (walkAgain), and every answer that held the old assumption is stale: its unit is walked
// again when asked for. Exits only grow and are finite, so the walk ends, with the least exits
// that hold whichever walk and order found them: what some run of the recursion may leave,
// and what came in (a recursion may stop short of any statement of its unit).
SetId Builder::callBack(std::uint32_t visit, SetId entered, std::uint32_t caller) {
  CallBacks& calls = callBacks_[visit];
  if (std::find(calls.entered.begin(), calls.entered.end(), entered) == calls.entered.end()) {
    calls.entered.push_back(entered);
  }
  if (visit != caller) visits_[caller].cutBy = std::min(visits_[caller].cutBy, visit);
  if (calls.assumed == Possibilities::kNone) return entered;
  return possibilities_.join(entered, putIn(calls.assumed, entered));
}

// The top frame's visit has ended: true when a call back into it leaves more than was
// assumed, and its walk has begun again.
bool Builder::walkAgain(Frame& frame) {
  const auto found = callBacks_.find(frame.visit);
  if (found == callBacks_.end()) return false;
  CallBacks& calls = found->second;
  WalkVisit& visit = visits_[frame.visit];
  const SetId assumed = possibilities_.join(calls.assumed, visit.exit);
  auto left = [&](SetId exit, SetId entered) {
    return exit == Possibilities::kNone ? entered
                                        : possibilities_.join(entered, putIn(exit, entered));
  };
  if (std::all_of(calls.entered.begin(), calls.entered.end(), [&](SetId entered) {
        return left(assumed, entered) == left(calls.assumed, entered);
      })) {
    return false;
  }
  calls.assumed = assumed;
  calls.entered.clear();
  // Made during this pass and holding an assumption of this visit, or of one below it (no
  // answer tells which): walked again when asked for.
  visit.cutBy = kNoVisit;
  for (auto v = static_cast<std::uint32_t>(frame.visit + 1); v < visits_.size(); ++v) {
    if (!visits_[v].stale && cutOf(v) <= frame.visit) visits_[v].stale = true;
  }
  visit.steps.clear();
  visit.exit = Possibilities::kNone;
  // Walked from the top again; what the unit runs besides its statements, and what the first
  // pass found of it, stay.
  Frame again = freshFrame(frame.visit, frame.file, frame.unit, visit.entry);
  again.before = std::move(frame.before);
  again.after = std::move(frame.after);
  again.dependent = frame.dependent;
  again.unbalanced = frame.unbalanced;
  frame = std::move(again);
  return true;
}

// `from` takes in what the done visit `into` did: the assumptions its answer holds of visits
// still on the stack, but `from`'s own, which its own walk settles.
void Builder::noteCuts(std::uint32_t from, std::uint32_t into) {
  if (visits_[into].cutBy == kNoVisit) return;
  const std::uint32_t cut = cutOf(into);
  if (cut != from) visits_[from].cutBy = std::min(visits_[from].cutBy, cut);
}

// The outermost visit on the stack whose assumption `visit`'s answer may hold, or kNoVisit.
// A visit done holds what its answer held; the way there is shortened as it is followed.
std::uint32_t Builder::cutOf(std::uint32_t visit) {
  std::uint32_t cut = visits_[visit].cutBy;
  while (cut != kNoVisit && visits_[cut].done) cut = visits_[cut].cutBy;
  visits_[visit].cutBy = cut;
  return cut;
}

// A unit's exit for a caller: the caller's own possibilities put in for the unknown entry.
SetId Builder::putIn(SetId exit, SetId entered) {
  if (holdsOnlyEntry(exit)) return entered;  // left as it came: the common case
  const std::uint64_t key = static_cast<std::uint64_t>(exit) << 32 | entered;
  if (const std::uint32_t known = putIns_.find(key); known != decltype(putIns_)::kNone) {
    return known;
  }
  // The exit without its entry, joined with what the caller put in.
  std::vector<ContextId> kept;
  bool hadEntry = false;
  for (const ContextId id : possibilities_.members(exit)) {
    if (possibilities_.context(id).entry) {
      hadEntry = true;
    } else {
      kept.push_back(id);
    }
  }
  SetId put = possibilities_.set(std::move(kept));
  if (hadEntry) put = possibilities_.join(put, entered);
  putIns_.add(key, put);
  return put;
}

bool Builder::holdsOnlyEntry(SetId set) const {
  const auto members = possibilities_.members(set);
  return members.size() == 1 && possibilities_.context(members[0]).entry;
}

void Builder::noteUse(std::uint32_t callee, std::uint32_t caller, SetId entered) {
  if (holdsEntry(entered)) {
    uses_.push_back(Use{callee, caller, entered});
  } else {
    visits_[callee].actual = possibilities_.join(visits_[callee].actual, entered);
  }
}

// What each visit that serves all its callers is really entered with: what its callers put in,
// with what they are entered with for the unknown.
void Builder::settleEntries() {
  for (bool changed = true; changed;) {
    changed = false;
    // Backwards first: a caller's own use is noted after its callee's.
    for (auto use = uses_.rbegin(); use != uses_.rend(); ++use) {
      const SetId from = visits_[use->caller].actual;
      const SetId now = possibilities_.join(
          visits_[use->callee].actual,
          from == Possibilities::kNone ? Possibilities::kNone : putIn(use->entered, from));
      if (now != visits_[use->callee].actual) {
        visits_[use->callee].actual = now;
        changed = true;
      }
    }
  }
}

bool Builder::holdsEntry(SetId set) const {
  for (const ContextId id : possibilities_.members(set)) {
    if (possibilities_.context(id).entry) return true;
  }
  return false;
}

// The node of a call no possibility resolves: the program file (or the procedure) looked for.
NodeId Builder::missingNode(const FileReference& reference, SetId possibilities,
                            NodeKind expected) {
  if (expected == NodeKind::kProcedure) {
    return unresolved(NodeKind::kMissing, NodeKind::kProcedure, files_.name(reference.name));
  }
  const Context& context = possibilities_.context(possibilities_.members(possibilities)[0]);
  const NameId name = reference.kind == ReferenceKind::kCallIn ? reference.inFile : reference.name;
  return unresolved(NodeKind::kMissing, NodeKind::kProgram, pathOf(context.prefix, name, ".PRG"));
}

// The step of the top frame that runs `target`, the one the statement runs whatever the
// possibilities: what follows it is what the target exits with (a handler's: what came in).
void Builder::runOnly(std::size_t callerAt, const WalkStep& step, const Target& target,
                      bool handler) {
  const std::uint32_t callerVisit = stack_[callerAt].visit;
  const std::size_t stepAt = visits_[callerVisit].steps.size();
  visits_[callerVisit].steps.push_back(step);
  const SetId entered = step.possibilities;
  bool walked = false;
  // A new visit's frame is pushed and runs first; the caller goes on once it is done.
  const std::uint32_t visit = visitFor(target, entered, callerVisit, &walked);
  if (visit == kNoVisit) {
    markDependent(stack_[callerAt]);
    return;
  }
  visits_[callerVisit].steps[stepAt].runs = visit;
  Frame& caller = stack_[callerAt];
  caller.passing = handler ? entered : Possibilities::kNone;
  caller.awaiting.clear();
  caller.awaitNext = 0;
  caller.calling = true;
  caller.awaiting.push_back(Awaited{visit, entered, stepAt, handler});
}

// A DO, DO ... IN or handler: resolved under each possibility; each distinct target is one step,
// run with the possibilities that reach it. What follows a DO is what the targets exit with.
void Builder::call(Frame& frame, const FileReference& reference, const Extra* extra) {
  const std::uint32_t index = frame.running;
  const std::size_t callerAt = stack_.size() - 1;  // `frame`; the stack may move below
  // A handler's target runs when its event comes: what it leaves doesn't follow the statement.
  const bool handler = reference.event != HandlerEvent::kNone;
  if (reference.dynamic) {
    const std::string_view name = files_.name(reference.name);
    const std::string_view expression =
        name.find('&') != std::string_view::npos || files_.emptyName(reference.inFile)
            ? name
            : files_.name(reference.inFile);
    WalkStep step;
    step.reference = index;
    step.to = dynamic(NodeKind::kProgram, expression);
    step.possibilities = frame.current;
    visits_[frame.visit].steps.push_back(step);
    return;
  }
  const auto members = possibilities_.members(frame.current);
  // Mostly the procedure files are not looked at: one answer for every possibility (they
  // share the start's prefix).
  const Target first =
      extra != nullptr && extra->target.node != kNoNode
          ? extra->target
          : resolve(frame.file, reference, possibilities_.context(members[0]), frame.visit);
  if (files_.failure()) return;
  // A function-style call that finds no unit is a built-in's: no reference at all.
  const bool function = reference.kind == ReferenceKind::kFunction;
  if (!first.consultedProcedureFiles) {
    WalkStep step;
    step.reference = index;
    step.possibilities = frame.current;
    step.closedBy = frame.lastClose;
    if (extra != nullptr) step.heldBy = extra->heldBy;
    if (first.node == kNoNode) {
      if (function) return;
      step.to = missingNode(reference, frame.current, first.missingExpected);
      visits_[frame.visit].steps.push_back(step);
      return;  // what is in effect stays as it was
    }
    step.to = first.node;
    runOnly(callerAt, step, first, handler);
    return;
  }
  // The distinct targets, in the order the possibilities find them, and who reaches each.
  std::vector<std::pair<Target, std::vector<ContextId>>> targets;
  std::vector<ContextId> unresolved;
  for (std::size_t m = 0; m < members.size(); ++m) {
    const ContextId context = members[m];
    const Target target =
        m == 0 ? first
               : resolve(frame.file, reference, possibilities_.context(context), frame.visit);
    if (files_.failure()) return;
    if (target.callersUnknown ||
        (target.consultedProcedureFiles && possibilities_.context(context).entry)) {
      markDependent(frame);
      if (visits_[frame.visit].symbolic) return;
    }
    if (target.node == kNoNode) unresolved.push_back(context);
    auto found = std::find_if(targets.begin(), targets.end(),
                              [&](const auto& entry) { return entry.first == target; });
    if (found == targets.end()) {
      targets.emplace_back(target, std::vector<ContextId>{});
      found = targets.end() - 1;
    }
    found->second.push_back(context);
  }
  const bool someResolved = unresolved.size() < possibilities_.members(frame.current).size();
  const bool someUnresolved = !unresolved.empty();
  frame.passing = handler ? frame.current : possibilities_.set(std::move(unresolved));
  frame.awaiting.clear();
  frame.awaitNext = 0;
  frame.calling = true;
  // `frame` may move while the targets are entered: what the steps need of it is taken here.
  const std::uint32_t callerVisit = frame.visit;
  const std::uint32_t lastClose = frame.lastClose;
  for (auto& [target, contexts] : targets) {
    WalkStep step;
    step.reference = index;
    step.possibilities = possibilities_.set(contexts);
    step.closedBy = lastClose;
    if (target.node == kNoNode) {
      if (someResolved || function) continue;  // missing only where no possibility finds it
      step.to = missingNode(reference, step.possibilities, target.missingExpected);
      visits_[callerVisit].steps.push_back(step);
      continue;
    }
    step.to = target.node;
    step.someUnresolved = someUnresolved && !function;
    const std::size_t stepAt = visits_[callerVisit].steps.size();
    visits_[callerVisit].steps.push_back(step);
    bool walked = false;
    // A new visit's frame is pushed and runs first; the caller goes on once it is done.
    const std::uint32_t visit = visitFor(target, step.possibilities, callerVisit, &walked);
    if (visit == kNoVisit) {
      markDependent(stack_[callerAt]);
      return;
    }
    visits_[callerVisit].steps[stepAt].runs = visit;
    stack_[callerAt].awaiting.push_back(Awaited{visit, step.possibilities, stepAt, handler});
  }
}

// What follows a call: what its targets exit with, and what it left as it found it. A target
// whose first walk found it depends on its entry is walked again for this entry: false while
// that walk is on the stack, and the call is finished once it is done.
bool Builder::finishCall(Frame& frame) {
  SetId after = frame.passing;
  for (; frame.awaitNext < frame.awaiting.size(); ++frame.awaitNext) {
    const Awaited awaited = frame.awaiting[frame.awaitNext];
    const WalkVisit& run = visits_[awaited.visit];
    if (!run.done) {
      const SetId left = callBack(awaited.visit, awaited.entered, frame.visit);
      if (!awaited.handler) after = possibilities_.join(after, left);
      continue;
    }
    if (run.symbolic || run.dropped) {
      const std::uint64_t key = static_cast<std::uint64_t>(run.unit) << 32 |
                                possibilities_.context(possibilities_.members(run.entry)[0]).prefix;
      if (!run.dropped && summaries_[summaryIndex_.find(key)].state == Summary::State::kServesAll) {
        noteCuts(frame.visit, awaited.visit);
        if (!awaited.handler) after = possibilities_.join(after, putIn(run.exit, awaited.entered));
        noteUse(awaited.visit, frame.visit, awaited.entered);
        continue;
      }
      const PathId path = pathOfCallee(visits_[frame.visit], run.file);
      if (holdsEntry(awaited.entered) || paths_.open(path)) {
        markDependent(frame);
        return true;
      }
      // Walked again for this entry; `frame` moves if that walk is pushed.
      const std::size_t callerAt = stack_.size() - 1;
      bool walked = false;
      const std::uint32_t visit =
          visitPerEntry(run.unit, run.file, run.unitInFile, awaited.entered, path, &walked);
      Frame& caller = stack_[callerAt];
      caller.awaiting[caller.awaitNext].visit = visit;
      visits_[caller.visit].steps[awaited.stepAt].runs = visit;
      caller.passing = after;
      return false;  // taken again once the caller is on top: the visit is then done or on stack
    }
    noteCuts(frame.visit, awaited.visit);
    if (!awaited.handler) after = possibilities_.join(after, run.exit);
  }
  frame.awaiting.clear();
  frame.awaitNext = 0;
  frame.calling = false;
  frame.passing = Possibilities::kNone;
  frame.current = after;
  return true;
}

// An #include: the file it finds is run where the statement stands, as a call of its main body.
void Builder::include(Frame& frame, const FileReference& reference) {
  const std::uint32_t prefix =
      possibilities_.context(possibilities_.members(frame.current)[0]).prefix;
  const FileIndex file = includedFile(files_, frame.file, reference, prefixes_[prefix]);
  if (files_.failure()) return;
  if (file == kNoFile) {
    if (isCompilerHeader(foldedName(withDefaultExtension(files_.name(reference.name), ".CH")))) {
      return;  // the compiler's own, as inkey.ch is
    }
    WalkStep step;
    step.reference = frame.running;
    step.to =
        unresolved(NodeKind::kMissing, NodeKind::kProgram, pathOf(prefix, reference.name, ".CH"));
    step.possibilities = frame.current;
    visits_[frame.visit].steps.push_back(step);
    return;
  }
  Extra extra;
  extra.target = Target{
      files_.hasNodes(file)
          ? files_.programNode(file)
          : files_.programNode(file, withDefaultExtension(files_.name(reference.name), ".CH")),
      file, 0};
  call(frame, reference, &extra);
}

void Builder::setProcedure(Frame& frame, const FileReference& reference) {
  const std::uint32_t index = frame.running;
  const bool clears = files_.emptyName(reference.name) && !reference.dynamic;
  std::vector<ContextId> after;
  std::vector<std::pair<NodeId, std::vector<ContextId>>> named;  // the file node, by who
  for (const ContextId id : possibilities_.members(frame.current)) {
    Context context = possibilities_.context(id);
    if (clears) {
      frame.lastClose = index;
      context.procedureFiles.clear();
      context.entry = false;
      after.push_back(possibilities_.context(std::move(context)));
      continue;
    }
    Target target;
    if (reference.dynamic) {
      target.node = dynamic(NodeKind::kProgram, files_.name(reference.name));
    } else {
      target = programFile(context.prefix, reference.name);
      if (files_.failure()) return;
      if (target.node == kNoNode) {
        target.node = unresolved(NodeKind::kMissing, NodeKind::kProgram,
                                 pathOf(context.prefix, reference.name, ".PRG"));
      }
    }
    auto found = std::find_if(named.begin(), named.end(),
                              [&](const auto& entry) { return entry.first == target.node; });
    if (found == named.end()) {
      named.emplace_back(target.node, std::vector<ContextId>{});
      found = named.end() - 1;
    }
    found->second.push_back(id);
    // The file named replaces the list, or with ADDITIVE goes in front of it. A file that can't
    // be found, or a name made at run time, leaves no file known: the list is then cleared, or
    // with ADDITIVE kept.
    auto& list = context.procedureFiles;
    if (!reference.additive) context.entry = false;
    if (target.file == kNoFile) {
      if (!reference.additive) list.clear();
    } else if (reference.last) {
      if (std::find(list.begin(), list.end(), target.file) == list.end()) {
        list.push_back(target.file);
      }
    } else if (reference.additive) {
      if (context.entry) {  // in front of the caller's files
        markDependent(frame);
        if (visits_[frame.visit].symbolic) return;
      }
      list.erase(std::remove(list.begin(), list.end(), target.file), list.end());
      list.insert(list.begin(), target.file);
    } else {
      list.assign(1, target.file);
    }
    after.push_back(possibilities_.context(std::move(context)));
  }
  for (auto& [node, contexts] : named) {
    WalkStep step;
    step.reference = index;
    step.to = node;
    step.possibilities = possibilities_.set(std::move(contexts));
    visits_[frame.visit].steps.push_back(step);
  }
  frame.current = possibilities_.set(std::move(after));
}

// The form a leaf's reference names.
FormKind formKindOf(NodeKind kind) {
  return kind == NodeKind::kForm    ? FormKind::kReport
         : kind == NodeKind::kLabel ? FormKind::kLabel
                                    : FormKind::kFormat;
}

// A form, label or format file: named under the start's prefix, the same for every possibility,
// the first of the dialect's extensions found; missing under the first of them, the runtime's
// own (FoxPro's REPORT FORM x that finds nothing says x.FRX does not exist). A report's or
// label's table is run as its expressions are: the functions they call run in the caller's
// setting.
void Builder::leaf(Frame& frame, const FileReference& reference, NodeKind kind) {
  NodeId to = kNoNode;
  FileIndex table = kNoFile;
  if (reference.dynamic) {
    to = dynamic(kind, files_.name(reference.name));
  } else {
    const std::uint32_t prefix =
        possibilities_.context(possibilities_.members(frame.current)[0]).prefix;
    // The path is the lookup's, the spelling pathOf's: two buffers.
    const bool found = programFiles_[prefix].findForm(
        reference.name, formKindOf(kind), [&](std::string_view path, std::string_view extension) {
          to = files_.leaf(path, kind, pathOf(prefix, reference.name, extension), &table);
          return to != kNoNode;
        });
    if (!found) {
      const auto extensions = formExtensions(options_.dialect, formKindOf(kind));
      to = unresolved(NodeKind::kMissing, kind, pathOf(prefix, reference.name, extensions[0]));
    }
  }
  WalkStep step;
  step.reference = frame.running;
  step.to = to;
  step.possibilities = frame.current;
  if (table != kNoFile) {
    runOnly(stack_.size() - 1, step, Target{to, table, 0}, reference.event != HandlerEvent::kNone);
    return;
  }
  visits_[frame.visit].steps.push_back(step);
}

// The unit's structure: which statements run with what. A block left open ends with the unit;
// a closer with no block of its kind open is passed over. Either makes the unit unbalanced.
void Builder::structure(Frame& frame, const FileReference& reference) {
  using BlockKind = Block::Kind;
  auto innermost = [&](BlockKind kind) -> Block* {
    if (frame.blocks.empty() || frame.blocks.back().kind != kind) return nullptr;
    return &frame.blocks.back();
  };
  // Closes blocks up to the innermost of `kind`; none when no such block is open.
  auto closeTo = [&](BlockKind kind) -> bool {
    const auto open = std::find_if(frame.blocks.rbegin(), frame.blocks.rend(),
                                   [&](const Block& block) { return block.kind == kind; });
    frame.unbalanced = true;
    if (open == frame.blocks.rend()) return false;
    while (frame.blocks.back().kind != kind) frame.blocks.pop_back();
    return true;
  };
  // A close met in one branch says nothing of the next.
  auto enterBranch = [&](Block& block) {
    if (frame.lastClose != block.closeBefore) block.closedInBranch = frame.lastClose;
    frame.lastClose = block.closeBefore;
  };
  auto leaveBlock = [&](const Block& block) {
    if (frame.lastClose == block.closeBefore && block.closedInBranch != kNoReference)
      frame.lastClose = block.closedInBranch;
  };
  auto open = [&](BlockKind kind) {
    Block block{kind, frame.current};
    block.closeBefore = frame.lastClose;
    frame.blocks.push_back(block);
  };
  switch (reference.kind) {
    case ReferenceKind::kIf:
      open(BlockKind::kIf);
      return;
    case ReferenceKind::kElse:
    case ReferenceKind::kElseIf:
      if (!innermost(BlockKind::kIf) && !closeTo(BlockKind::kIf)) return;
      {
        Block& block = frame.blocks.back();
        block.after = possibilities_.join(block.after, frame.current);
        frame.current = block.entry;
        enterBranch(block);
        // After ELSEIF, no branch may be taken yet: only an ELSE says one is.
        if (reference.kind == ReferenceKind::kElse) block.defaulted = true;
      }
      return;
    case ReferenceKind::kEndIf:
      if (!innermost(BlockKind::kIf) && !closeTo(BlockKind::kIf)) return;
      {
        const Block block = frame.blocks.back();
        frame.blocks.pop_back();
        leaveBlock(block);
        SetId after = possibilities_.join(block.after, frame.current);
        if (!block.defaulted) after = possibilities_.join(after, block.entry);
        frame.current = after;
      }
      return;
    case ReferenceKind::kDoCase:
      open(BlockKind::kCase);
      frame.current = Possibilities::kNone;  // before the first CASE nothing runs
      return;
    case ReferenceKind::kCase:
    case ReferenceKind::kOtherwise:
      if (!innermost(BlockKind::kCase) && !closeTo(BlockKind::kCase)) return;
      {
        Block& block = frame.blocks.back();
        if (block.inBranch) block.after = possibilities_.join(block.after, frame.current);
        block.inBranch = true;
        frame.current = block.entry;
        enterBranch(block);
        if (reference.kind == ReferenceKind::kOtherwise) block.defaulted = true;
      }
      return;
    case ReferenceKind::kEndCase:
      if (!innermost(BlockKind::kCase) && !closeTo(BlockKind::kCase)) return;
      {
        const Block block = frame.blocks.back();
        frame.blocks.pop_back();
        leaveBlock(block);
        SetId after = block.after;
        if (block.inBranch) after = possibilities_.join(after, frame.current);
        if (!block.defaulted) after = possibilities_.join(after, block.entry);
        frame.current = after;
      }
      return;
    case ReferenceKind::kLoopStart: {
      Block block{BlockKind::kLoop, frame.current};
      block.bodyStart = frame.next;
      block.stepsAtStart = visits_[frame.visit].steps.size();
      frame.blocks.push_back(block);
      return;
    }
    case ReferenceKind::kLoop:
    case ReferenceKind::kExit: {
      const auto open =
          std::find_if(frame.blocks.rbegin(), frame.blocks.rend(),
                       [](const Block& block) { return block.kind == BlockKind::kLoop; });
      if (open == frame.blocks.rend()) return;  // outside a loop it does nothing here
      if (reference.kind == ReferenceKind::kLoop) {
        open->looped = possibilities_.join(open->looped, frame.current);
      } else {
        open->after = possibilities_.join(open->after, frame.current);
      }
      frame.current = Possibilities::kNone;
      return;
    }
    case ReferenceKind::kLoopEnd: {
      if (!innermost(BlockKind::kLoop) && !closeTo(BlockKind::kLoop)) return;
      Block& block = frame.blocks.back();
      const SetId again =
          possibilities_.join(block.entry, possibilities_.join(frame.current, block.looped));
      if (again != block.entry) {
        // The body may run again with more: it is walked again from its start with all of it.
        block.entry = again;
        block.looped = Possibilities::kNone;
        block.after = Possibilities::kNone;
        visits_[frame.visit].steps.resize(block.stepsAtStart);
        frame.next = block.bodyStart;
        frame.current = again;
        return;
      }
      frame.current = possibilities_.join(block.entry, block.after);
      frame.blocks.pop_back();
      return;
    }
    case ReferenceKind::kReturn:
      frame.exits = possibilities_.join(frame.exits, frame.current);
      frame.current = Possibilities::kNone;
      return;
    case ReferenceKind::kQuit:
      frame.current = Possibilities::kNone;
      return;
    default:
      return;
  }
}

void Builder::step(Frame& frame, const FileReference& reference) {
  if (!namesSomething(reference.kind)) {
    structure(frame, reference);
    return;
  }
  if (frame.current == Possibilities::kNone) return;  // no path runs the statement
  switch (reference.kind) {
    case ReferenceKind::kCall:
    case ReferenceKind::kCallIn:
    case ReferenceKind::kHandler:
    case ReferenceKind::kFunction:
      call(frame, reference);
      return;
    case ReferenceKind::kInclude:
      include(frame, reference);
      return;
    case ReferenceKind::kSetProcedure:
      setProcedure(frame, reference);
      return;
    case ReferenceKind::kCloseProcedure: {
      frame.lastClose = frame.running;
      std::vector<ContextId> after;
      for (const ContextId id : possibilities_.members(frame.current)) {
        Context context = possibilities_.context(id);
        context.procedureFiles.clear();
        context.entry = false;
        after.push_back(possibilities_.context(std::move(context)));
      }
      frame.current = possibilities_.set(std::move(after));
      return;
    }
    case ReferenceKind::kReportForm:
      leaf(frame, reference, NodeKind::kForm);
      return;
    case ReferenceKind::kLabelForm:
      leaf(frame, reference, NodeKind::kLabel);
      return;
    case ReferenceKind::kFormat:
      if (const auto procedure = formatProcedure(frame.file, reference)) {
        call(frame, *procedure);
        return;
      }
      leaf(frame, reference, NodeKind::kFormat);
      return;
    default:
      return;
  }
}

// Clipper compiles SET FORMAT TO name as a call of the function `name` at each READ: where the
// application has one (its file's own, or a global of the linked files) that runs, and only
// otherwise the file name.FMT. The call is looked up as the function-style call it is.
std::optional<FileReference> Builder::formatProcedure(FileIndex file,
                                                      const FileReference& reference) {
  if (options_.dialect != Dialect::kClipper || reference.dynamic) return std::nullopt;
  FileReference asCall = reference;
  asCall.kind = ReferenceKind::kFunction;
  if (!ownProcedure(files_, file, asCall) && !closure_.global(files_.folded(asCall.name))) {
    return std::nullopt;
  }
  return asCall;
}

// The top frame's unit is run to its end: its exit is what its RETURNs and its last statement
// leave; open blocks end here.
void Builder::endFrame() {
  Frame& frame = stack_.back();
  WalkVisit& visit = visits_[frame.visit];
  const std::size_t unit = files_.unitIndex(frame.file, frame.unit);
  if ((frame.unbalanced || !frame.blocks.empty()) && !unbalanced_[unit]) {
    unbalanced_[unit] = true;
    ++unbalancedUnits_;
  }
  visit.exit = possibilities_.join(frame.exits, frame.current);
  if (!(visit.symbolic && frame.dependent) && walkAgain(frame)) return;
  callBacks_.erase(frame.visit);
  visit.done = true;
  onStack_[frame.visit] = false;
  if (visit.symbolic) {
    const std::uint32_t prefix =
        possibilities_.context(possibilities_.members(visit.entry)[0]).prefix;
    Summary& summary =
        summaries_[summaryIndex_.find(static_cast<std::uint64_t>(visit.unit) << 32 | prefix)];
    summary.state = frame.dependent ? Summary::State::kPerEntry : Summary::State::kServesAll;
    if (frame.dependent) {
      const bool calledBack = summary.calledBack;
      const std::uint32_t first = frame.visit;
      stack_.pop_back();
      drop(first, calledBack);
      return;
    }
  }
  stack_.pop_back();
}

bool Builder::runStart(const StartProgram& start) {
  const auto prefix = static_cast<std::uint32_t>(
      std::find(prefixes_.begin(), prefixes_.end(), start.prefix) - prefixes_.begin());
  if (prefix == prefixes_.size()) {
    prefixes_.push_back(start.prefix);
    programFiles_.emplace_back(files_, start.prefix);
    unknownEntry_.push_back(
        possibilities_.single(possibilities_.context(Context{prefix, {}, true})));
  }
  const std::string spelled(start.path.substr(folderPart(start.path).size()));
  const FileIndex file = files_.program(start.path);
  if (file == kNoFile) return false;
  graph_.startPaths.push_back(start.path);
  const SetId entry = possibilities_.single(possibilities_.context(Context{prefix, {}}));
  Target target{files_.programNode(file, spelled), file, 0};
  // A Clipper program whose code is all in its functions starts at the first of them: what
  // stands before it are declarations (#includes, compiled before it, and the functions
  // REQUEST names, linked in).
  bool firstFunction = options_.dialect == Dialect::kClipper && files_.unitCount(file) > 1;
  const std::uint32_t mainBody = files_.firstReference(file);
  for (std::uint32_t r = 0; firstFunction && r < files_.referenceCount(file, 0); ++r) {
    const FileReference reference = files_.reference(mainBody + r);
    firstFunction = reference.kind == ReferenceKind::kInclude || reference.requested;
  }
  if (firstFunction) target = Target{files_.unitNode(file, 1), file, 1};
  bool walked = false;
  std::uint32_t visit = visitFor(target, entry, kNoVisit, &walked);
  if (walked) addExtras(stack_.back(), file, firstFunction);
  if (!runFrames()) return false;
  noteUse(visit, visit, entry);  // a start is entered with no procedure files
  if (visits_[visit].symbolic) {
    const std::uint64_t key = static_cast<std::uint64_t>(target.node) << 32 | prefix;
    if (summaries_[summaryIndex_.find(key)].state == Summary::State::kPerEntry) {
      visit = visitPerEntry(target.node, file, static_cast<std::uint32_t>(target.unit), entry,
                            CallPaths::kEmpty, &walked);
      if (walked) addExtras(stack_.back(), file, firstFunction);
      if (!runFrames()) return false;
    }
  }
  startVisits_.push_back(visit);
  return true;
}

// Lets go of a first walk that found its unit depends on its entry. A visit made during it that
// runs it (a recursion back into the unit) is let go of too, and so is one that runs such a
// visit: each is walked again when asked for.
void Builder::drop(std::uint32_t first, bool calledBack) {
  visits_[first].dropped = true;
  visits_[first].steps = {};
  if (!calledBack) return;
  for (bool changed = true; changed;) {
    changed = false;
    for (std::uint32_t v = first + 1; v < visits_.size(); ++v) {
      WalkVisit& visit = visits_[v];
      if (visit.dropped || !visit.done) continue;
      const bool runsDropped =
          std::any_of(visit.steps.begin(), visit.steps.end(), [&](const WalkStep& step) {
            return step.runs != kNoVisit && visits_[step.runs].dropped;
          });
      if (!runsDropped) continue;
      visit.dropped = true;
      visit.steps = {};
      changed = true;
      const std::uint32_t prefix =
          possibilities_.context(possibilities_.members(visit.entry)[0]).prefix;
      const std::uint64_t unitKey = static_cast<std::uint64_t>(visit.unit) << 32 | prefix;
      if (visit.symbolic) {
        summaries_[summaryIndex_.find(unitKey)].state = Summary::State::kPerEntry;
      } else {
        setVisitKey(VisitKey{visit.unit, visit.entry, visit.path}, kNoVisit - 1);
      }
    }
  }
}

// Runs the frame's next extra; false when a read failed.
bool Builder::runExtra(Frame& frame) {
  const bool before = frame.extrasRun < frame.before.size();
  const Extra extra =
      before ? frame.before[frame.extrasRun] : frame.after[frame.extrasRun - frame.before.size()];
  ++frame.extrasRun;
  frame.running = extra.reference;
  if (!before) {
    // After the last statement, whichever way the unit ended (a QUIT too).
    frame.current = possibilities_.join(frame.exits, frame.current);
    if (frame.current == Possibilities::kNone) frame.current = visits_[frame.visit].entry;
  }
  const FileReference reference = files_.reference(extra.reference);
  if (extra.target.node == kNoNode) {
    step(frame, reference);
  } else if (frame.current != Possibilities::kNone) {
    call(frame, reference, &extra);
  }
  return !files_.failure();
}

// The extras of a start's unit: the main body's #includes when the start is its first
// function, then the INIT procedures of the linked files in link order; their EXIT procedures
// after. A file's INIT and EXIT procedures are those of the files compiled with it.
void Builder::addExtras(Frame& frame, FileIndex startFile, bool firstFunction) {
  if (firstFunction) {
    const std::uint32_t first = files_.firstReference(startFile);
    for (std::uint32_t r = 0; r < files_.referenceCount(startFile, 0); ++r) {
      frame.before.push_back(Extra{first + r, Target{}, kNoFile});
    }
  }
  if (options_.dialect != Dialect::kClipper) return;
  if (!initExitMade_) {
    initExitMade_ = true;
    for (const FileIndex linked : closure_.linkOrder()) {
      for (const FileIndex f : compiledWith(files_, linked)) {
        for (std::size_t u = 1; u < files_.unitCount(f); ++u) {
          const Storage storage = files_.unitStorage(f, u);
          if (storage != Storage::kInit && storage != Storage::kExit) continue;
          const NodeId node = unitTarget(f, u).node;
          FileReference reference;
          reference.kind = ReferenceKind::kCall;
          reference.line = graph_.nodes[node].firstLine;
          reference.name = files_.unitName(f, u);
          const Extra extra{files_.addReference(reference), Target{node, f, u}, f};
          (storage == Storage::kInit ? initExtras_ : exitExtras_).push_back(extra);
        }
      }
    }
  }
  frame.before.insert(frame.before.end(), initExtras_.begin(), initExtras_.end());
  frame.after.insert(frame.after.end(), exitExtras_.begin(), exitExtras_.end());
}

// Runs the frames on the stack to their ends.
bool Builder::runFrames() {
  while (!stack_.empty() && !files_.failure()) {
    Frame& frame = stack_.back();
    if (frame.calling) {
      finishCall(frame);
      continue;
    }
    if (frame.extrasRun < frame.before.size() ||
        (frame.next == frame.end && frame.extrasRun < frame.before.size() + frame.after.size())) {
      if (!runExtra(frame)) return false;
      continue;
    }
    if (frame.next == frame.end) {
      endFrame();
      continue;
    }
    const FileReference reference = files_.reference(frame.next);
    frame.running = frame.next++;
    step(frame, reference);
  }
  return !files_.failure();
}

void Builder::spellingOf(const FileReference& reference, const WalkStep& step, NodeId to,
                         std::string& spelled) {
  // A procedure is shown as its heading spells it; a file as this statement does.
  const Node& node = graph_.nodes[to];
  switch (reference.kind) {
    case ReferenceKind::kSetProcedure:
      spelled = withDefaultExtension(files_.name(reference.name), ".PRG");
      break;
    case ReferenceKind::kReportForm:
      spelled = withDefaultExtension(files_.name(reference.name), ".FRM");
      break;
    case ReferenceKind::kLabelForm:
      spelled = withDefaultExtension(files_.name(reference.name), ".LBL");
      break;
    case ReferenceKind::kFormat:
      spelled = withDefaultExtension(files_.name(reference.name), ".FMT");
      break;
    case ReferenceKind::kInclude:
      spelled = withDefaultExtension(files_.name(reference.name), ".CH");
      break;
    default:
      if (node.kind == NodeKind::kProcedure || node.kind == NodeKind::kDynamic) return;
      if (node.kind == NodeKind::kMissing && node.expected == NodeKind::kProcedure) {
        spelled = files_.name(reference.name);
      } else {
        appendWithDefaultExtension(
            spelled,
            files_.name(reference.kind == ReferenceKind::kCallIn ? reference.inFile
                                                                 : reference.name),
            ".PRG");
      }
  }
  (void)step;
  if (node.kind == NodeKind::kDynamic ||
      (spelled == nameOf(graph_, node) ||
       foldedName(spelled) != foldedName(nameOf(graph_, node)))) {
    spelled.clear();
  }
}

// What an edge to a missing node looked for: the path (for DO x IN f the path of f) and, for a
// DO or a handler, the procedure files in effect, one list per possibility that reached it.
void Builder::noteLookup(const WalkVisit& visit, const WalkStep& step, std::uint32_t edge,
                         bool newEdge) {
  Edge& made = graph_.edges[edge];
  const FileReference& reference = files_.namedReference(step.reference);
  const bool searchesProcedureFiles =
      made.kind == EdgeKind::kCall || made.kind == EdgeKind::kHandler;
  if (newEdge) {
    MissingLookup lookup;
    const Context& context = possibilities_.context(possibilities_.members(step.possibilities)[0]);
    const NodeKind leafKind = made.kind == EdgeKind::kReportForm  ? NodeKind::kForm
                              : made.kind == EdgeKind::kLabelForm ? NodeKind::kLabel
                              : made.kind == EdgeKind::kFormat    ? NodeKind::kFormat
                                                                  : NodeKind::kProgram;
    if (made.kind == EdgeKind::kInclude) {
      lookup.pathsTried = includePaths(files_, visit.file, reference, prefixes_[context.prefix]);
    } else {
      // Each place the name is looked for (the whole path, its prefix included).
      const ProgramFiles& places = programFiles_[context.prefix];
      const bool in = made.kind == EdgeKind::kCallIn;
      const NameId name = in ? reference.inFile : reference.name;
      for (std::size_t place = 0; place < places.placeCount(name); ++place) {
        if (leafKind != NodeKind::kProgram) {
          for (const std::string_view tried :
               formExtensions(options_.dialect, formKindOf(leafKind))) {
            places.appendPlace(lookup.pathsTried.emplace_back(), place, name, tried);
          }
          continue;
        }
        places.appendPlace(lookup.pathsTried.emplace_back(), place, name, ".PRG");
        // A screen's or menu's program not kept is looked for as its table too.
        if (auto table = generatingTableOf(lookup.pathsTried.back())) {
          lookup.pathsTried.push_back(std::move(table->path));
        }
      }
    }
    made.lookup = static_cast<std::uint32_t>(graph_.lookups.size());
    graph_.lookups.push_back(std::move(lookup));
  }
  if (made.lookup == kNoLookup || !searchesProcedureFiles) return;
  if (callPath_ && looksForProcedure(reference) &&
      closure_.mayBeOnCallPath(files_.folded(reference.name)) && !paths_.open(visit.path)) {
    paths_.addFilesOnce(visit.path, files_, graph_, graph_.lookups[made.lookup].callerFiles);
  }
  auto& lists = graph_.lookups[made.lookup].procedureFiles;
  // In a visit that serves every caller, what the callers had stands for the unknown.
  const SetId possible =
      holdsEntry(step.possibilities) ? putIn(step.possibilities, visit.actual) : step.possibilities;
  for (const ContextId id : possibilities_.members(possible)) {
    std::vector<std::string> files;
    for (const FileIndex f : possibilities_.context(id).procedureFiles) {
      files.emplace_back(*kaltor::pathOf(graph_, files_.programNode(f)));
    }
    if (files.empty() && step.closedBy != kNoReference &&
        graph_.lookups[made.lookup].closedAt.empty()) {
      graph_.lookups[made.lookup].closedAt =
          std::string(*kaltor::pathOf(graph_, files_.programNode(visit.file))) + ":" +
          std::to_string(files_.namedReference(step.closedBy).line);
    }
    if (std::find(lists.begin(), lists.end(), files) == lists.end())
      lists.push_back(std::move(files));
  }
}

// A macro's names sit right after its dynamic reference (graph/macro_targets.h): its edge and
// theirs share one entry of CallGraph::macros.
void Builder::noteMacro(std::uint32_t index, Edge& edge) {
  std::uint32_t at = index;  // the dynamic reference
  while (at > 0 && files_.namedReference(at).fromMacro) --at;
  const bool known =
      at + 1 < files_.namingReferenceTotal() && files_.namedReference(at + 1).fromMacro;
  if (!known || !files_.namedReference(at).dynamic) return;
  const auto next = static_cast<std::uint32_t>(graph_.macros.size());
  edge.macro = macroOfReference_.add(at, next);
  if (edge.macro != next) return;
  KnownMacro macro;
  macro.expression = files_.name(files_.namedReference(at).name);
  for (std::uint32_t name = at + 1;
       name < files_.namingReferenceTotal() && files_.namedReference(name).fromMacro; ++name) {
    macro.names.emplace_back(files_.name(files_.namedReference(name).name));
  }
  graph_.macros.push_back(std::move(macro));
}

Visit::Step Builder::writeStep(const WalkVisit& visit, const WalkStep& step, VisitId target) {
  const FileReference reference = files_.namedReference(step.reference);
  const NodeId to = step.to;
  EdgeKind kind = EdgeKind::kCall;
  switch (reference.kind) {
    case ReferenceKind::kCallIn:
      kind = EdgeKind::kCallIn;
      break;
    case ReferenceKind::kHandler:
      kind = EdgeKind::kHandler;
      break;
    case ReferenceKind::kFunction:  // called by a handler's command: when its event comes
      if (reference.event != HandlerEvent::kNone) kind = EdgeKind::kHandler;
      break;
    case ReferenceKind::kSetProcedure:
      kind = EdgeKind::kSetProcedure;
      break;
    case ReferenceKind::kReportForm:
      kind = EdgeKind::kReportForm;
      break;
    case ReferenceKind::kLabelForm:
      kind = EdgeKind::kLabelForm;
      break;
    case ReferenceKind::kFormat:
      kind = EdgeKind::kFormat;
      break;
    case ReferenceKind::kInclude:
      kind = EdgeKind::kInclude;
      break;
    default:
      break;
  }
  const NodeId from = visit.unit;
  const auto index = static_cast<std::uint32_t>(graph_.edges.size());
  // The reference's first edge, where no other reference of its unit has its line.
  std::uint32_t* own = reference.sharesLine ? nullptr : &edgeOfReference_[step.reference];
  std::uint32_t edge = index;
  if (own != nullptr && *own == kNoEdge) {
    *own = index;
  } else if (own != nullptr && graph_.edges[*own].to == to) {
    edge = *own;
  } else {
    edge = edges_.add(EdgeKey{from, to, kind, reference.line, reference.fromMacro}, index);
  }
  if (edge == index) {
    // Made in place: the edges are many, and their spelling is written into them.
    Edge& made = graph_.edges.emplace_back();
    made.from = from;
    made.to = to;
    made.kind = kind;
    made.file = files_.programNode(step.heldBy != kNoFile ? step.heldBy : visit.file);
    made.line = reference.line;
    made.event = reference.event;
    spelled_.clear();
    spellingOf(reference, step, to, spelled_);
    if (!spelled_.empty()) made.spelling = graph_.strings.add(spelled_);
    noteMacro(step.reference, made);
  }
  if (graph_.nodes[to].kind == NodeKind::kMissing) noteLookup(visit, step, edge, edge == index);
  if (step.someUnresolved) graph_.edges[edge].unresolvedOnSomePaths = true;
  return Visit::Step{edge, target};
}

VisitId Builder::writeVisit(std::uint32_t first, std::vector<VisitId>& written) {
  struct Pending {
    std::uint32_t walk;
    VisitId id;
    std::size_t nextStep;
  };
  auto open = [&](std::uint32_t walk) {
    const auto id = static_cast<VisitId>(graph_.visits.size());
    written[walk] = id;
    Visit visit;
    visit.unit = visits_[walk].unit;
    const Context& context = possibilities_.context(possibilities_.members(visits_[walk].entry)[0]);
    for (const FileIndex f : context.procedureFiles) {
      visit.procedureFiles.push_back(graph_.nodes[files_.programNode(f)].path);
    }
    visit.steps.reserve(visits_[walk].steps.size());
    graph_.visits.push_back(std::move(visit));
    return Pending{walk, id, 0};
  };
  if (written[first] != kNoVisit) return written[first];
  std::vector<Pending> pending{open(first)};
  while (!pending.empty()) {
    Pending& top = pending.back();
    const WalkVisit& visit = visits_[top.walk];
    if (top.nextStep == visit.steps.size()) {
      // Written once: its steps go while the graph grows.
      visits_[top.walk].steps = {};
      pending.pop_back();
      continue;
    }
    const WalkStep& step = visit.steps[top.nextStep++];
    VisitId target = kNoVisit;
    const VisitId id = top.id;
    bool opened = false;
    if (step.runs != kNoVisit) {
      if (written[step.runs] == kNoVisit) {
        opened = true;
        target = static_cast<VisitId>(graph_.visits.size());
      } else {
        target = written[step.runs];
      }
    }
    const Visit::Step made = writeStep(visit, step, target);
    graph_.visits[id].steps.push_back(made);
    if (opened) pending.push_back(open(step.runs));
  }
  return written[first];
}

void Builder::writeGraph(const std::vector<std::uint32_t>& startVisits) {
  settleEntries();
  // From here a step knows its statement, and the close before it, by namedIndex (every step
  // is at a statement that names something): the statements of every kind, most of them
  // structure, go with what only the walk reads, before the graph grows beside the visits.
  for (WalkVisit& visit : visits_) {
    for (WalkStep& step : visit.steps) {
      step.reference = files_.namedIndex(step.reference);
      if (step.closedBy != kNoReference) step.closedBy = files_.namedIndex(step.closedBy);
    }
  }
  files_.walked();
  fileSystem_.lookupsDone();
  uses_ = {};
  summaries_ = {};
  summaryIndex_ = {};
  visitIndex_ = {};
  pathVisitIndex_ = {};
  callBacks_ = {};
  onStack_ = {};
  stack_ = {};
  unresolved_ = {};
  edgeOfReference_.assign(files_.namingReferenceTotal(), kNoEdge);
  std::vector<VisitId> written(visits_.size(), kNoVisit);
  // At most one each: grown by doubling, the visits would be held twice as they are moved.
  graph_.visits.reserve(visits_.size());
  for (const std::uint32_t start : startVisits) graph_.starts.push_back(writeVisit(start, written));
  graph_.unbalancedUnits = unbalancedUnits_;
}

// Every file the starts reach is read here, by workers ahead of the analysis where the
// machine and the file system allow; they let go of what they read while the walk goes on.
bool Builder::analyse(std::span<const StartProgram> starts) {
  if (const unsigned workers = ReadAhead::workersFor(fileSystem_.concurrentReaders());
      workers > 0) {
    ahead_.emplace(fileSystem_, starts, workers, options_.dialect, options_.readAheadFrom);
  }
  files_.readAheadFrom(ahead_ ? &*ahead_ : nullptr);
  std::vector<std::string> linked;
  if (!starts.empty()) {
    std::vector<ScreenSetFiles> screenSets;
    if (auto list =
            findBuildList(fileSystem_, starts.front().path, options_.dialect, &screenSets)) {
      graph_.buildList = std::move(*list);
    }
    files_.useScreenSets(std::move(screenSets));
    if (options_.dialect == Dialect::kClipper) {
      linked = linkedFiles(fileSystem_, starts.front().prefix, graph_.buildList);
    }
  }
  const bool analysed = closure_.read(files_, starts, linked, options_.dialect == Dialect::kFoxPro);
  callPath_ = options_.dialect == Dialect::kFoxPro && closure_.anyOnCallPath();
  graph_.globalsDefinedTwice = closure_.globalsDefinedTwice();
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
  // Room for the forms and the missing names too: doubled, the nodes would be twice.
  graph_.nodes.reserve(files_.unitTotal() + files_.unitTotal() / 4 + 16);
  unbalanced_.assign(files_.unitTotal(), false);
  for (const StartProgram& start : starts) {
    if (!runStart(start)) {
      if (const auto& failure = files_.failure()) {
        return GraphBuild::Failure{failure->path, failure->error};
      }
      return GraphBuild::Failure{start.path, FsError::kNotFound};
    }
  }
  graph_.edges.reserve(files_.namingReferenceTotal());  // an edge each, mostly
  writeGraph(startVisits_);
  files_.release();
  return std::nullopt;
}

}  // namespace

GraphBuild buildCallGraph(FileSystem& fileSystem, std::span<const StartProgram> starts,
                          const GraphBuildOptions& options) {
  GraphBuild result;
  result.failure = Builder(fileSystem, result.graph, options).build(starts);
  return result;
}

}  // namespace kaltor
