#include "graph/graph_builder.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "dialect/form_files.h"
#include "graph/application_files.h"
#include "graph/call_paths.h"
#include "graph/flat_index.h"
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
  std::uint32_t reference = 0;  // over every file read
  NodeId to = kNoNode;
  std::uint32_t runs = kNoVisit;  // the walk's visit the step runs
  SetId possibilities = Possibilities::kNone;
  bool someUnresolved = false;
  // The CLOSE (or SET PROCEDURE TO with no name) its unit ran last before it, if any: where
  // the procedure files may have been closed (over every file read).
  std::uint32_t closedBy = kNoReference;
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

struct Frame {
  std::uint32_t visit = 0;
  FileIndex file = kNoFile;
  std::uint32_t unit = 0;
  std::uint32_t next = 0;  // the next reference to run, over every file read
  std::uint32_t end = 0;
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
  void call(Frame& frame, const FileReference& reference);
  void setProcedure(Frame& frame, const FileReference& reference);
  void leaf(Frame& frame, const FileReference& reference, NodeKind kind);
  bool finishCall(Frame& frame);
  void endFrame();

  // What `reference` of `file` runs under `context` in the walk's visit `visit`: the one rule
  // of lookup.
  Target resolve(FileIndex file, const FileReference& reference, const Context& context,
                 std::uint32_t visit);
  PathId pathOfCallee(const WalkVisit& caller);
  Target programFile(std::uint32_t prefix, NameId name);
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
  std::vector<Frame> stack_;
  FlatIndex<std::uint64_t, IntegerHash> unresolved_;  // (kind, expected, name) -> node
  StringTable unresolvedNames_;
  std::string path_;
  std::string upper_;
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
  std::uint32_t unbalancedUnits_ = 0;
  std::vector<bool> unbalanced_;  // by unit of every file read: counted once
  std::vector<std::uint32_t> startVisits_;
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
  node.name = name;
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

// DO name runs, first found: a procedure of the file that holds the statement; a procedure of
// the procedure files in effect, the latest set first; in FoxPro, a procedure of the files of
// the programs on the call path, nearest caller first; the program file name.PRG. DO name IN
// file runs the procedure of that file. A handler is looked up as a DO.
Target Builder::resolve(FileIndex file, const FileReference& reference, const Context& context,
                        std::uint32_t visit) {
  if (reference.kind == ReferenceKind::kCallIn) {
    const Target holder = programFile(context.prefix, reference.inFile);
    if (holder.file == kNoFile) return holder;
    if (const auto unit = files_.procedure(holder.file, reference.folded)) {
      return Target{files_.unitNode(holder.file, *unit), holder.file, *unit};
    }
    Target none;
    none.missingExpected = NodeKind::kProcedure;
    return none;
  }
  if (const auto unit = ownProcedure(files_, file, reference)) {
    return Target{files_.unitNode(file, *unit), file, *unit};
  }
  const bool clipper = options_.dialect == Dialect::kClipper;
  if (clipper && !reference.namesFileOnly && reference.kind != ReferenceKind::kSetProcedure) {
    // Every global function and procedure of the linked files, the first in link order.
    if (const auto global = closure_.global(reference.folded)) {
      const std::string_view disk = files_.diskPath(global->first);
      files_.programNode(global->first, disk.substr(folderPart(disk).size()));
      return Target{files_.unitNode(global->first, global->second), global->first, global->second};
    }
  }
  bool consulted = false;
  if (!reference.namesFileOnly && reference.kind != ReferenceKind::kSetProcedure &&
      closure_.mayBeInProcedureFile(reference.folded)) {
    consulted = true;
    for (const FileIndex procedureFile : context.procedureFiles) {
      if (const auto unit = files_.procedure(procedureFile, reference.folded)) {
        Target target{files_.unitNode(procedureFile, *unit), procedureFile, *unit};
        target.consultedProcedureFiles = true;
        return target;
      }
    }
  }
  bool callersUnknown = false;
  if (callPath_ && looksForProcedure(reference) && closure_.mayBeOnCallPath(reference.folded)) {
    const PathId path = visits_[visit].path;
    if (const auto found = paths_.procedure(files_, path, reference.folded)) {
      Target target{files_.unitNode(found->first, found->second), found->first, found->second};
      target.consultedProcedureFiles = consulted;
      return target;
    }
    callersUnknown = paths_.open(path);
  }
  Target target = programFile(context.prefix, reference.name);
  // Where the callers may hold it, every possibility is looked at (and the walk stops there).
  target.consultedProcedureFiles = consulted || callersUnknown;
  target.callersUnknown = callersUnknown;
  if (clipper && target.file != kNoFile && reference.kind != ReferenceKind::kSetProcedure) {
    // In Clipper, NAME.PRG's FUNCTION NAME is what NAME() runs, where it has one.
    if (const auto unit = files_.procedure(target.file, reference.folded)) {
      target.node = files_.unitNode(target.file, *unit);
      target.unit = *unit;
    }
  }
  return target;
}

// What a unit called by `caller` is entered with as its callers' files: the caller's file goes
// first where it defines a procedure that may be looked for there.
PathId Builder::pathOfCallee(const WalkVisit& caller) {
  if (!callPath_ || !closure_.holdsCallPathProcedure(caller.file)) return caller.path;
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
  const std::uint32_t first = files_.firstReference(file) + files_.referenceBase(file, unitInFile);
  Frame frame;
  frame.visit = id;
  frame.file = file;
  frame.unit = unitInFile;
  frame.next = first;
  frame.end = first + static_cast<std::uint32_t>(files_.references(file, unitInFile).size());
  frame.current = entry;
  stack_.push_back(std::move(frame));
  return id;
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
    if (found != kNoVisit - 1) return found;
    setVisitKey(key, id);  // its visit was let go of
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
  } else if (at == next) {
    const std::uint32_t visit =
        pushVisit(target.node, target.file, static_cast<std::uint32_t>(target.unit),
                  unknownEntry_[prefix], callPath_ ? CallPaths::kOpen : CallPaths::kEmpty, true);
    summaries_.push_back(Summary{Summary::State::kWalking, visit});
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
  const PathId path = caller == kNoVisit ? CallPaths::kEmpty : pathOfCallee(visits_[caller]);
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
  frame.current = Possibilities::kNone;
  frame.exits = Possibilities::kNone;
  frame.blocks.clear();
  frame.calling = false;
  frame.awaiting.clear();
  frame.awaitNext = 0;
  frame.passing = Possibilities::kNone;
}

// A unit's exit for a caller: the caller's own possibilities put in for the unknown entry.
SetId Builder::putIn(SetId exit, SetId entered) {
  if (holdsOnlyEntry(exit)) return entered;  // left as it came: the common case
  const std::uint64_t key = static_cast<std::uint64_t>(exit) << 32 | entered;
  if (const std::uint32_t known = putIns_.find(key); known != decltype(putIns_)::kNone) {
    return known;
  }
  std::vector<ContextId> out;
  for (const ContextId id : possibilities_.members(exit)) {
    if (possibilities_.context(id).entry) {
      const auto members = possibilities_.members(entered);
      out.insert(out.end(), members.begin(), members.end());
    } else {
      out.push_back(id);
    }
  }
  const SetId put = possibilities_.set(std::move(out));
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

// A DO, DO ... IN or handler: resolved under each possibility; each distinct target is one step,
// run with the possibilities that reach it. What follows a DO is what the targets exit with.
void Builder::call(Frame& frame, const FileReference& reference) {
  const std::uint32_t index = frame.next - 1;
  const std::size_t callerAt = stack_.size() - 1;  // `frame`; the stack may move below
  const bool handler = reference.kind == ReferenceKind::kHandler;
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
      resolve(frame.file, reference, possibilities_.context(members[0]), frame.visit);
  if (files_.failure()) return;
  // A function-style call that finds no unit is a built-in's: no reference at all.
  const bool function = reference.kind == ReferenceKind::kFunction;
  if (!first.consultedProcedureFiles) {
    WalkStep step;
    step.reference = index;
    step.possibilities = frame.current;
    step.closedBy = frame.lastClose;
    if (first.node == kNoNode) {
      if (function) return;
      step.to = missingNode(reference, frame.current, first.missingExpected);
      visits_[frame.visit].steps.push_back(step);
      return;  // what is in effect stays as it was
    }
    step.to = first.node;
    const std::size_t stepAt = visits_[frame.visit].steps.size();
    visits_[frame.visit].steps.push_back(step);
    const std::uint32_t callerVisit = frame.visit;
    const SetId entered = frame.current;
    bool walked = false;
    const std::uint32_t visit = visitFor(first, entered, callerVisit, &walked);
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
  const std::uint32_t callerVisit = frame.visit;
  for (auto& [target, contexts] : targets) {
    WalkStep step;
    step.reference = index;
    step.possibilities = possibilities_.set(contexts);
    step.closedBy = frame.lastClose;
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
      // A call back into a unit being followed passes its possibilities on.
      if (!awaited.handler) after = possibilities_.join(after, awaited.entered);
      continue;
    }
    if (run.symbolic || run.dropped) {
      const std::uint64_t key = static_cast<std::uint64_t>(run.unit) << 32 |
                                possibilities_.context(possibilities_.members(run.entry)[0]).prefix;
      if (!run.dropped && summaries_[summaryIndex_.find(key)].state == Summary::State::kServesAll) {
        if (!awaited.handler) after = possibilities_.join(after, putIn(run.exit, awaited.entered));
        noteUse(awaited.visit, frame.visit, awaited.entered);
        continue;
      }
      const PathId path = pathOfCallee(visits_[frame.visit]);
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
    if (!awaited.handler) after = possibilities_.join(after, run.exit);
  }
  frame.awaiting.clear();
  frame.awaitNext = 0;
  frame.calling = false;
  frame.passing = Possibilities::kNone;
  frame.current = after;
  return true;
}

void Builder::setProcedure(Frame& frame, const FileReference& reference) {
  const std::uint32_t index = frame.next - 1;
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
// the first of the dialect's extensions found; missing under the last of them.
void Builder::leaf(Frame& frame, const FileReference& reference, NodeKind kind) {
  NodeId to = kNoNode;
  if (reference.dynamic) {
    to = dynamic(kind, files_.name(reference.name));
  } else {
    const std::uint32_t prefix =
        possibilities_.context(possibilities_.members(frame.current)[0]).prefix;
    const auto extensions = formExtensions(options_.dialect, formKindOf(kind));
    for (const std::string_view tried : extensions) {
      const std::string_view spelled = pathOf(prefix, reference.name, tried);
      if ((to = files_.leaf(path_, kind, spelled)) != kNoNode) break;
      if (tried == extensions.back()) to = unresolved(NodeKind::kMissing, kind, spelled);
    }
  }
  WalkStep step;
  step.reference = frame.next - 1;
  step.to = to;
  step.possibilities = frame.current;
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
    case ReferenceKind::kSetProcedure:
      setProcedure(frame, reference);
      return;
    case ReferenceKind::kCloseProcedure: {
      frame.lastClose = frame.next - 1;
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
      leaf(frame, reference, NodeKind::kFormat);
      return;
    default:
      return;
  }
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
  // A Clipper program whose code is all in its functions starts at the first of them.
  if (options_.dialect == Dialect::kClipper && files_.references(file, 0).empty() &&
      files_.unitCount(file) > 1) {
    target = Target{files_.unitNode(file, 1), file, 1};
  }
  bool walked = false;
  std::uint32_t visit = visitFor(target, entry, kNoVisit, &walked);
  if (!runFrames()) return false;
  noteUse(visit, visit, entry);  // a start is entered with no procedure files
  if (visits_[visit].symbolic) {
    const std::uint64_t key = static_cast<std::uint64_t>(target.node) << 32 | prefix;
    if (summaries_[summaryIndex_.find(key)].state == Summary::State::kPerEntry) {
      visit = visitPerEntry(target.node, file, 0, entry, CallPaths::kEmpty, &walked);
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

// Runs the frames on the stack to their ends.
bool Builder::runFrames() {
  while (!stack_.empty() && !files_.failure()) {
    Frame& frame = stack_.back();
    if (frame.calling) {
      finishCall(frame);
      continue;
    }
    if (frame.next == frame.end) {
      endFrame();
      continue;
    }
    const FileReference reference = files_.reference(frame.next);
    ++frame.next;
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
      (spelled == node.name || foldedName(spelled) != foldedName(node.name))) {
    spelled.clear();
  }
}

// What an edge to a missing node looked for: the path (for DO x IN f the path of f) and, for a
// DO or a handler, the procedure files in effect, one list per possibility that reached it.
void Builder::noteLookup(const WalkVisit& visit, const WalkStep& step, std::uint32_t edge,
                         bool newEdge) {
  Edge& made = graph_.edges[edge];
  const FileReference& reference = files_.reference(step.reference);
  const bool searchesProcedureFiles =
      made.kind == EdgeKind::kCall || made.kind == EdgeKind::kHandler;
  if (newEdge) {
    MissingLookup lookup;
    const Context& context = possibilities_.context(possibilities_.members(step.possibilities)[0]);
    const NodeKind leafKind = made.kind == EdgeKind::kReportForm  ? NodeKind::kForm
                              : made.kind == EdgeKind::kLabelForm ? NodeKind::kLabel
                              : made.kind == EdgeKind::kFormat    ? NodeKind::kFormat
                                                                  : NodeKind::kProgram;
    if (leafKind != NodeKind::kProgram) {
      for (const std::string_view tried : formExtensions(options_.dialect, formKindOf(leafKind))) {
        pathOf(context.prefix, reference.name, tried);
        lookup.pathsTried.push_back(path_);  // the whole path, its prefix included
      }
    } else {
      const bool in = made.kind == EdgeKind::kCallIn;
      pathOf(context.prefix, in ? reference.inFile : reference.name, ".PRG");
      lookup.pathsTried.push_back(path_);
      // A screen's or menu's program not kept is looked for as its table too.
      if (auto table = generatingTableOf(lookup.pathsTried.back())) {
        lookup.pathsTried.push_back(std::move(table->path));
      }
    }
    made.lookup = static_cast<std::uint32_t>(graph_.lookups.size());
    graph_.lookups.push_back(std::move(lookup));
  }
  if (made.lookup == kNoLookup || !searchesProcedureFiles) return;
  if (callPath_ && looksForProcedure(reference) && closure_.mayBeOnCallPath(reference.folded) &&
      !paths_.open(visit.path)) {
    paths_.addFilesOnce(visit.path, files_, graph_, graph_.lookups[made.lookup].callerFiles);
  }
  auto& lists = graph_.lookups[made.lookup].procedureFiles;
  // In a visit that serves every caller, what the callers had stands for the unknown.
  const SetId possible =
      holdsEntry(step.possibilities) ? putIn(step.possibilities, visit.actual) : step.possibilities;
  for (const ContextId id : possibilities_.members(possible)) {
    std::vector<std::string> files;
    for (const FileIndex f : possibilities_.context(id).procedureFiles) {
      files.push_back(*graph_.nodes[files_.programNode(f)].path);
    }
    if (files.empty() && step.closedBy != kNoReference &&
        graph_.lookups[made.lookup].closedAt.empty()) {
      graph_.lookups[made.lookup].closedAt = *graph_.nodes[files_.programNode(visit.file)].path +
                                             ":" +
                                             std::to_string(files_.reference(step.closedBy).line);
    }
    if (std::find(lists.begin(), lists.end(), files) == lists.end())
      lists.push_back(std::move(files));
  }
}

Visit::Step Builder::writeStep(const WalkVisit& visit, const WalkStep& step, VisitId target) {
  const FileReference& reference = files_.reference(step.reference);
  const NodeId to = step.to;
  EdgeKind kind = EdgeKind::kCall;
  switch (reference.kind) {
    case ReferenceKind::kCallIn:
      kind = EdgeKind::kCallIn;
      break;
    case ReferenceKind::kHandler:
      kind = EdgeKind::kHandler;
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
    default:
      break;
  }
  const NodeId from = visit.unit;
  const auto index = static_cast<std::uint32_t>(graph_.edges.size());
  std::uint32_t& own = edgeOfReference_[step.reference];
  std::uint32_t edge = index;
  if (!reference.sharesLine && own == kNoEdge) {
    own = index;
  } else if (!reference.sharesLine && graph_.edges[own].to == to) {
    edge = own;
  } else {
    edge = edges_.add(EdgeKey{from, to, kind, reference.line}, index);
  }
  if (edge == index) {
    // Made in place: the edges are many, and their spelling is written into them.
    Edge& made = graph_.edges.emplace_back();
    made.from = from;
    made.to = to;
    made.kind = kind;
    made.file = files_.programNode(visit.file);
    made.line = reference.line;
    made.event = reference.event;
    spellingOf(reference, step, to, made.spelling);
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
      visit.procedureFiles.push_back(*graph_.nodes[files_.programNode(f)].path);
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
  edgeOfReference_.assign(files_.referenceTotal(), kNoEdge);
  std::vector<VisitId> written(visits_.size(), kNoVisit);
  for (const std::uint32_t start : startVisits) graph_.starts.push_back(writeVisit(start, written));
  graph_.unbalancedUnits = unbalancedUnits_;
}

// Every file the starts reach is read here, by workers ahead of the analysis where the
// machine and the file system allow; they let go of what they read while the walk goes on.
bool Builder::analyse(std::span<const StartProgram> starts) {
  if (const unsigned workers = ReadAhead::workersFor(fileSystem_.concurrentReaders());
      workers > 0) {
    ahead_.emplace(fileSystem_, starts, workers, options_.dialect);
  }
  files_.readAheadFrom(ahead_ ? &*ahead_ : nullptr);
  std::vector<std::string> linked;
  if (options_.dialect == Dialect::kClipper && !starts.empty()) {
    linked = programFilesUnder(fileSystem_, starts.front().prefix);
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
  graph_.nodes.reserve(files_.unitTotal());
  unbalanced_.assign(files_.unitTotal(), false);
  for (const StartProgram& start : starts) {
    if (!runStart(start)) {
      if (const auto& failure = files_.failure()) {
        return GraphBuild::Failure{failure->path, failure->error};
      }
      return GraphBuild::Failure{start.path, FsError::kNotFound};
    }
  }
  graph_.edges.reserve(files_.referenceTotal());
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
