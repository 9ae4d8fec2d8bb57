/*
 * Reads an application's files and keeps their units, references and interned names in flat arrays
 * addressed by index. A path goes through onDisk to the id of the file it finds; read, readTable
 * or readScreenSet then gets the facts, and keep appends them. Graph nodes are made later, when
 * programNode or leaf asks for them. Answers are remembered by path id, so a file named twice
 * shares one index. A source file that can't be read sets failure_, after which program gives
 * kNoFile, while a bad table only leaves an error text with its file.
 */
#include "graph/application_files.h"

#include <algorithm>
#include <stdexcept>

#include "graph/dbase_reader.h"
#include "graph/included_file.h"
#include "graph/reference_name.h"
#include "graph/table_program.h"
#include "tables/read_table_code.h"
#include "tables/screen_code.h"

namespace kaltor {

namespace {

// The file is the upper 32 bits and the name id the lower, so one name in two files makes two
// keys: file 2, name 5 gives 8589934597. The cast comes before the shift, which would otherwise
// lose the file's bits.
std::uint64_t procedureKey(ApplicationFiles::FileIndex file, StringTable::Id folded) {
  return static_cast<std::uint64_t>(file) << 32 | folded;
}

}  // namespace

ApplicationFiles::ApplicationFiles(FileSystem& fileSystem, CallGraph& graph, Dialect dialect)
    : fileSystem_(fileSystem),
      graph_(graph),
      dialect_(dialect),
      paths_(graph.strings),
      buffer_(kReadBufferSize) {
  // The empty name's id is taken up front, so that later tests for a missing name compare ids, not
  // text.
  emptyName_ = names_.add("");
}

ApplicationFiles::NameId ApplicationFiles::nameId(std::string_view name) {
  return name.empty() ? emptyName_ : names_.add(name);
}

// The returned reference holds only until the next growth: a path added to the table can make the
// next call resize the array. Callers therefore ask again by id after an add instead of keeping
// the reference.
ApplicationFiles::PathState& ApplicationFiles::state(StringTable::Id path) {
  if (pathStates_.size() < paths_.size()) pathStates_.resize(paths_.size());
  return pathStates_[path];
}

// Gives the id of the file a path finds, or kNone, and remembers either answer, so a missing file
// is looked for once. Each call lets go of the previous read-ahead result, so whoever wants the
// facts that came with a path must use them before the next call.
StringTable::Id ApplicationFiles::onDisk(std::string_view path) {
  dropAheadRead();
  const StringTable::Id id = paths_.add(path);
  if (const StringTable::Id known = state(id).onDisk; known != PathState::kUnknown) return known;
  std::optional<std::string> resolved;
  std::optional<std::string_view> found;
  // What a worker has already found and perhaps read is taken in place of a search here;
  // aheadRead_ then holds it for read.
  if (ahead_ != nullptr && (aheadRead_ = ahead_->take(path))) {
    found = fileSystem_.resolveFound(aheadRead_->found);
  } else {
    lookFor_.assign(path);
    if ((resolved = fileSystem_.resolve(lookFor_))) found = *resolved;
  }
  // Mostly a file is found by the path as looked for, which is in the table already.
  StringTable::Id disk = StringTable::kNone;
  if (found) disk = *found == path ? id : paths_.add(*found);
  // The state is looked up afresh, since adding the found path may have grown the table.
  state(id).onDisk = disk;
  return disk;
}

// A held result came from the earlier reader, so it is dropped before the switch. With null,
// onDisk resolves and read reads everything here.
void ApplicationFiles::readAheadFrom(ReadAhead* ahead) {
  dropAheadRead();
  ahead_ = ahead;
}

// Let go of at once, here: a worker's arena takes back its memory and reuses it for the files
// it reads next, so that what the workers hold stays bounded by what they read ahead.
void ApplicationFiles::dropAheadRead() {
  aheadRead_.reset();
}

void ApplicationFiles::noteFolder(std::string_view diskPath) {
  const std::string_view folder = folderPart(diskPath);
  // foldersReached gets a folder when its first file is read, and not again.
  bool added = false;
  folders_.add(folder, &added);
  if (added) graph_.foldersReached.emplace_back(folder);
}

// A file on disk comes before a table that would generate it; only a path that finds nothing is
// tried as a table's program. read must follow onDisk directly, as it uses the read-ahead result
// onDisk took.
ApplicationFiles::FileIndex ApplicationFiles::program(std::string_view path) {
  if (failure_) return kNoFile;
  const StringTable::Id disk = onDisk(path);
  if (disk == StringTable::kNone) return readFromTable(path);
  if (const FileIndex known = state(disk).file; known != kNoFile) return known;
  return read(path, disk);
}

namespace {

std::string_view lastPart(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether two paths name the same file by the same names: letters of either case, either
// separator.
bool samePath(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto folded = [](char c) {
      // `Forms\main.spr` and `FORMS/MAIN.SPR` fold to the same text. Only ASCII letters are
      // folded; other bytes must be equal.
      return c == '\\' ? '/' : c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    if (folded(a[i]) != folded(b[i])) return false;
  }
  return true;
}

}  // namespace

// The two arrays share an index, so new sets also forget which files were read for the old ones.
void ApplicationFiles::useScreenSets(std::vector<ScreenSetFiles> sets) {
  screenSets_ = std::move(sets);
  screenSetFiles_.assign(screenSets_.size(), kNoFile);
}

// Screen sets are asked before single tables, and a path that names a set ends there: if none of
// its screens exists the answer is kNoFile, with no single table tried.
ApplicationFiles::FileIndex ApplicationFiles::readFromTable(std::string_view path) {
  for (std::size_t set = 0; set < screenSets_.size(); ++set) {
    if (samePath(screenSets_[set].program, path)) return readScreenSet(set);
  }
  const std::optional<GeneratingTable> table = generatingTableOf(path);
  if (!table) return kNoFile;
  const StringTable::Id disk = onDisk(table->path);
  if (disk == StringTable::kNone) return kNoFile;
  return readTable(disk, table->screen ? TableKind::kScreen : TableKind::kMenu);
}

// Reads several screens as one program. The result is remembered by set and not in a path's state,
// so the set's first screen can still be read as a program of its own.
ApplicationFiles::FileIndex ApplicationFiles::readScreenSet(std::size_t set) {
  if (screenSetFiles_[set] != kNoFile) return screenSetFiles_[set];
  std::vector<std::string> found;
  std::string missing;
  for (const std::string& screen : screenSets_[set].screens) {
    const StringTable::Id disk = onDisk(screen);
    if (disk != StringTable::kNone) {
      found.emplace_back(paths_.text(disk));
    } else {
      // Missing screens are listed in one text, as `A.SCX: no such file; B.SCX: no such file`, and
      // the screens that exist are still read.
      missing.append(missing.empty() ? "" : "; ").append(screen).append(": no such file");
    }
  }
  if (found.empty()) return kNoFile;
  std::vector<TableCode> screens;
  std::vector<TableError> errors;
  readScreenSetCode(fileSystem_, found, &screens, &errors);
  // A bad screen leaves the others whole; the node says what was wrong.
  std::string error = std::move(missing);
  for (const TableError& bad : errors) {
    error.append(error.empty() ? "" : "; ").append(bad.message);
  }
  TableCode code = screenSetCode(std::move(screens));
  code.source.clear();  // every screen there, a bad one too
  for (const std::string& path : found) {
    code.source.append(code.source.empty() ? "" : ", ").append(lastPart(path));
    noteFolder(path);
  }
  // The set's file is filed under its first screen found; the others, once that one is erased from
  // the list, go along as otherScreens.
  const StringTable::Id first = paths_.add(found.front());
  found.erase(found.begin());
  const FileIndex file =
      keepTableCode(first, std::move(code), std::move(error), false, std::move(found));
  screenSetFiles_[set] = file;
  return file;
}

// The two results are separate: `*found` says the form exists, while the index is kNoFile for a
// form whose code isn't read, as in a dialect other than FoxPro. leaf needs the first to make a
// node even without the second.
ApplicationFiles::FileIndex ApplicationFiles::formTable(std::string_view path, bool* found) {
  const StringTable::Id disk = onDisk(path);
  *found = disk != StringTable::kNone;
  if (!*found || dialect_ != Dialect::kFoxPro) return kNoFile;
  if (isFormatFile(paths_.text(disk))) {
    // A format file is code: its @ ... GET clauses call the application's functions.
    if (const FileIndex known = state(disk).file; known != kNoFile) return known;
    return read(path, disk);
  }
  if (!isReportTable(paths_.text(disk))) return kNoFile;
  return readTable(disk, TableKind::kReport);
}

ApplicationFiles::FileIndex ApplicationFiles::readTable(StringTable::Id disk, TableKind kind) {
  if (const FileIndex known = state(disk).file; known != kNoFile) return known;
  // A copy, not a view: paths added later may move the table's text.
  const std::string diskPath(paths_.text(disk));
  TableCode code;
  const std::optional<TableError> error =
      kind == TableKind::kScreen ? readScreenCode(fileSystem_, diskPath, &code)
      : kind == TableKind::kMenu ? readMenuCode(fileSystem_, diskPath, &code)
                                 : readReportCode(fileSystem_, diskPath, &code);
  // A bad table is read as a program with no code: the run goes on, and its node says why.
  if (error) code.snippets.clear();
  code.source = lastPart(diskPath);
  const FileIndex index =
      keepTableCode(disk, std::move(code), error ? error->message : "", kind == TableKind::kMenu);
  state(disk).file = index;
  return index;
}

// Turns a table's code into the same facts a source file gives, so that from here on it is kept,
// indexed and walked like any other file. It doesn't record the index in the path's state:
// readTable does that itself, and readScreenSet remembers it by set.
ApplicationFiles::FileIndex ApplicationFiles::keepTableCode(StringTable::Id disk, TableCode code,
                                                            std::string error, bool menu,
                                                            std::vector<std::string> otherScreens) {
  const PackedFacts facts(tableProgramFacts(code, menu));
  graph_.linesRead += facts.lines();
  graph_.bytesRead += facts.bytes();
  noteFolder(paths_.text(disk));
  // Taken before keep appends, so it is the index the new file will get; the table's index below
  // is taken the same way before its push.
  const auto index = static_cast<FileIndex>(files_.size());
  keep(facts, disk);
  files_[index].table = static_cast<std::uint32_t>(tables_.size());
  TableOrigin origin{std::move(code.source),
                     std::move(error),
                     {},
                     std::move(otherScreens),
                     tableProgramText(code)};
  for (CodeSnippet& snippet : code.snippets) {
    origin.snippets.push_back(TableProgram::Snippet{snippet.firstLine, std::move(snippet.place)});
  }
  tables_.push_back(std::move(origin));
  return index;
}

// Must run once for a file, when its program node is first set, because the snippets, other
// screens and code are moved out. The source and error are copied, since tableSource and
// tableError still read them afterwards.
void ApplicationFiles::noteTableProgram(FileIndex file) {
  const std::uint32_t table = files_[file].table;
  if (table == kNoTable) return;
  TableOrigin& origin = tables_[table];
  graph_.tablePrograms.push_back(TableProgram{
      files_[file].programNode, origin.source, origin.error, std::move(origin.snippets),
      std::move(origin.otherScreens), std::move(origin.code)});
}

std::string_view ApplicationFiles::tableSource(FileIndex file) const {
  const std::uint32_t table = files_[file].table;
  return table == kNoTable ? std::string_view() : std::string_view(tables_[table].source);
}

bool ApplicationFiles::reportTable(FileIndex file) const {
  // kNoFile is tested first, because tableSource uses the index without a check.
  return file != kNoFile && isReportTable(tableSource(file));
}

std::string_view ApplicationFiles::tableError(FileIndex file) const {
  const std::uint32_t table = files_[file].table;
  return table == kNoTable ? std::string_view() : std::string_view(tables_[table].error);
}

// Gets a file's facts from the read-ahead result or by reading it here, then keeps them. `path` is
// the spelling a failure reports; `diskPath` is what is opened and remembered.
ApplicationFiles::FileIndex ApplicationFiles::read(std::string_view path,
                                                   StringTable::Id diskPath) {
  const PackedFacts* facts = &packed_;
  if (aheadRead_ && aheadRead_->facts) {
    facts = &*aheadRead_->facts;
  } else if (const FsError error = readHere(diskPath); error != FsError::kNone) {
    failure_ = Failure{std::string(path), error};
    return kNoFile;
  }
  // Clipper: a file read with the user commands of what it includes. Those are read first,
  // which reads into the members again: the facts are kept aside meanwhile.
  PackedFacts aside;
  if (dialect_ == Dialect::kClipper &&
      std::any_of(facts->references().begin(), facts->references().end(),
                  [](const PackedFacts::PackedReference& reference) {
                    return reference.kind == ReferenceKind::kInclude;
                  })) {
    // Reading the included files overwrites packed_ and drops aheadRead_, and `facts` points into
    // one of them, so the copy has to come first.
    aside = *facts;
    facts = &aside;
    dropAheadRead();
    // Reading the included files adds to the string tables and may move the text `path` views, so
    // the failure below reports this copy.
    const std::string looked(path);
    // The files now being read, innermost last. The path's own state is set only at the end of
    // read, so this list is what stops two files that include each other from reading one another
    // forever.
    reading_.push_back(diskPath);
    const std::vector<DbaseReader::IncludedCommands> included = includedCommands(aside, diskPath);
    reading_.pop_back();
    if (failure_) return kNoFile;
    if (!included.empty()) {
      // The second reading puts facts made with the included commands in packed_. When the
      // includes define none, the first reading stands.
      if (const FsError error = readHere(diskPath, &included); error != FsError::kNone) {
        failure_ = Failure{looked, error};
        return kNoFile;
      }
      facts = &packed_;
    }
  }
  graph_.linesRead += facts->lines();
  graph_.bytesRead += facts->bytes();
  noteFolder(paths_.text(diskPath));
  // Taken only now, because the included files have been appended to files_ in the meantime.
  const auto index = static_cast<FileIndex>(files_.size());
  keep(*facts, diskPath);
  if (!facts->userCommands().empty()) {
    if (userCommands_.size() <= index) userCommands_.resize(index + 1);
    userCommands_[index] = facts->userCommands();
  }
  // `facts` may point into the read-ahead result, so it is let go only after the last use.
  dropAheadRead();
  state(diskPath).file = index;
  return index;
}

// Gives the user commands of each included file under the name the #include spells. The possible
// paths are tried in order and the first one on disk ends the search, even if its file defines no
// command.
std::vector<DbaseReader::IncludedCommands> ApplicationFiles::includedCommands(
    const PackedFacts& facts, StringTable::Id diskPath) {
  std::vector<DbaseReader::IncludedCommands> included;
  const std::string folder(folderPart(paths_.text(diskPath)));
  for (const PackedFacts::PackedReference& reference : facts.references()) {
    if (reference.kind != ReferenceKind::kInclude) continue;
    const std::string name(facts.name(reference));
    for (const std::string& path :
         includePaths(folder, name, reference.systemInclude, includePrefix_)) {
      const StringTable::Id disk = onDisk(path);
      if (disk == StringTable::kNone) continue;
      // A file already being read is skipped, and no further folder is tried for that name: if A
      // includes B and B includes A, B is read without A's commands.
      if (std::find(reading_.begin(), reading_.end(), disk) != reading_.end()) break;
      const FileIndex file = program(path);
      if (failure_) return {};
      const std::span<const UserCommand> commands = userCommands(file);
      if (!commands.empty()) {
        // The commands are copied, as reading the next include may resize the array they are in.
        included.push_back({name, std::vector<UserCommand>(commands.begin(), commands.end())});
      }
      break;
    }
  }
  return included;
}

// Reads one file into facts_ and packs it into packed_, which is replaced only if both reading and
// closing succeed. When both fail, the reading error is the one returned.
FsError ApplicationFiles::readHere(StringTable::Id diskPath,
                                   const std::vector<DbaseReader::IncludedCommands>* included) {
  FsError error = FsError::kNone;
  lookFor_.assign(paths_.text(diskPath));
  auto source = fileSystem_.openResolved(lookFor_, &error);
  if (!source && error == FsError::kTooManyFiles && ahead_ != nullptr) {
    // The workers' files may be what the process is short of: once they are closed, a
    // shortage is the run's own.
    ahead_->finish();
    source = fileSystem_.openForReading(lookFor_, &error);
  }
  if (!source) return error;
  error = readDbaseSource(*source, buffer_, &facts_, dialect_, included);
  const FsError closed = source->close();
  if (error == FsError::kNone && closed == FsError::kNone) packed_.pack(facts_);
  return error != FsError::kNone ? error : closed;
}

// What the file says, its names interned.
void ApplicationFiles::keep(const PackedFacts& facts, StringTable::Id diskPath) {
  const auto index = static_cast<FileIndex>(files_.size());
  const auto& units = facts.units();
  const auto& references = facts.references();
  files_.push_back(File{static_cast<std::uint32_t>(units_.size()),
                        static_cast<std::uint32_t>(units.size()), diskPath});
  for (const std::string& folder : facts.searchFolders()) {
    // A folder already known by another spelling isn't added again; the first spelling and its
    // place in the order stay.
    if (std::none_of(searchFolders_.begin(), searchFolders_.end(),
                     [&](const std::string& known) { return samePath(known, folder); })) {
      searchFolders_.push_back(folder);
    }
  }
  // The table is asked for every name's slot first: most names are in it already, and the
  // lookups then wait for memory together instead of one after the other.
  nameHashes_.clear();
  for (const PackedFacts::PackedReference& reference : references) {
    // An empty name gets a hash too, so that nameHashes_ and the references keep the same index.
    nameHashes_.push_back(StringTable::hashOf(facts.name(reference)));
    names_.prefetch(nameHashes_.back());
  }
  // Runs on across the units, whose references lie back to back in unit order: with 3 and 2
  // references, the first unit takes 0 to 2 and the second 3 and 4.
  std::size_t next = 0;
  for (std::size_t u = 0; u < units.size(); ++u) {
    const PackedFacts::PackedUnit& unit = units[u];
    const std::string_view unitName = facts.name(unit);
    const NameId name = nameId(unitName);
    const NameId folded = foldedId(unitName, name);
    units_.push_back(FileUnit{name, folded, unit.firstLine, unit.lastLine,
                              static_cast<std::uint32_t>(statements_.size()), unit.references,
                              unit.storage});
    // Kept in step with units_, one slot for each unit, filled when its node is made.
    unitNodes_.push_back(kNoNode);
    const std::size_t first = statements_.size();
    for (const std::size_t end = next + unit.references; next < end; ++next) {
      const PackedFacts::PackedReference& reference = references[next];
      const std::string_view text = facts.name(reference);
      const NameId name = text.empty() ? emptyName_ : names_.add(text, nameHashes_[next]);
      FileReference kept;
      kept.line = reference.line;
      kept.name = name;
      // Called for what it stores: the folded id is remembered now, and the result isn't needed
      // here.
      static_cast<void>(foldedId(text, name));
      kept.inFile = nameId(facts.inFile(reference));
      kept.kind = reference.kind;
      kept.event = reference.event;
      kept.dynamic = reference.dynamic;
      kept.additive = reference.additive;
      kept.namesFileOnly = namesFileOnly(text);
      kept.last = reference.last;
      kept.systemInclude = reference.systemInclude;
      kept.fromMacro = reference.fromMacro;
      kept.requested = reference.requested;
      kept.send = reference.send;
      kept.parent = reference.parent;
      // Told where it counts, of references that name something (a structure statement has
      // no room for it).
      if (statements_.size() > first && references[next - 1].line == kept.line) {
        kept.sharesLine = true;
        const std::uint32_t before = statements_[statements_.size() - 1].named;
        if (before != kNotNamed) named_[before].sharesLine = true;
      }
      keepReference(kept);
    }
    // Unit 0 is the file's main code and not a procedure, so it gets no key.
    if (u > 0) procedures_.add(procedureKey(index, folded), u);  // the first of a name wins
  }
}

// A structure statement is kept as its kind; anything else has its line, names and flags too.
void ApplicationFiles::keepReference(const FileReference& reference) {
  Statement statement;
  statement.kind = static_cast<std::uint32_t>(reference.kind);
  // Each field that a plain statement can't give back must be tested here, or its value is lost.
  // The line and sharesLine aren't tested: a plain statement keeps neither.
  const bool plain = !namesSomething(reference.kind) && reference.name == emptyName_ &&
                     reference.inFile == emptyName_ && reference.event == HandlerEvent::kNone &&
                     !reference.dynamic && !reference.additive && !reference.namesFileOnly &&
                     !reference.last && !reference.systemInclude && !reference.fromMacro &&
                     !reference.requested && !reference.send && !reference.parent;
  if (!plain) {
    // kNotNamed marks a plain statement, so no real index may reach it.
    if (named_.size() >= kNotNamed) throw std::length_error("references");
    statement.named = static_cast<std::uint32_t>(named_.size());
    NamedStatement named;
    named.line = reference.line;
    named.name = reference.name;
    named.inFile = reference.inFile;
    named.kind = reference.kind;
    named.event = reference.event;
    named.dynamic = reference.dynamic;
    named.additive = reference.additive;
    named.namesFileOnly = reference.namesFileOnly;
    named.sharesLine = reference.sharesLine;
    named.last = reference.last;
    named.systemInclude = reference.systemInclude;
    named.fromMacro = reference.fromMacro;
    named.requested = reference.requested;
    named.send = reference.send;
    named.parent = reference.parent;
    named_.push_back(named);
  }
  statements_.push_back(statement);
}

// Puts a statement back together by its index in statements_. A plain one returns with its kind,
// empty names and the defaults for the rest, its line included.
ApplicationFiles::FileReference ApplicationFiles::reference(std::uint32_t index) const {
  const Statement statement = statements_[index];
  FileReference reference;
  reference.kind = static_cast<ReferenceKind>(statement.kind);
  if (statement.named == kNotNamed) {
    reference.name = emptyName_;
    reference.inFile = emptyName_;
    return reference;
  }
  return namedReference(statement.named);
}

// The mirror of the copy in keepReference: a field added to one has to be added to the other. It
// reads only named_, so it still works after walked.
ApplicationFiles::FileReference ApplicationFiles::namedReference(std::uint32_t index) const {
  const NamedStatement& named = named_[index];
  FileReference reference;
  reference.kind = named.kind;
  reference.line = named.line;
  reference.name = named.name;
  reference.inFile = named.inFile;
  reference.event = named.event;
  reference.dynamic = named.dynamic;
  reference.additive = named.additive;
  reference.namesFileOnly = named.namesFileOnly;
  reference.sharesLine = named.sharesLine;
  reference.last = named.last;
  reference.systemInclude = named.systemInclude;
  reference.fromMacro = named.fromMacro;
  reference.requested = named.requested;
  reference.send = named.send;
  reference.parent = named.parent;
  return reference;
}

// How far the unit's first reference lies from the file's first: with units starting at 100, 103
// and 110, unit 2 gives 10.
std::uint32_t ApplicationFiles::referenceBase(FileIndex file, std::size_t unit) const {
  const std::uint32_t first = files_[file].firstUnit;
  return units_[first + unit].firstReference - units_[first].firstReference;
}

// The last unit's end less the file's start: a last unit at 110 with 4 references, in a file that
// starts at 100, gives 14. The file must have a unit.
std::uint32_t ApplicationFiles::referenceCount(FileIndex file) const {
  const FileUnit& last = units_[files_[file].firstUnit + files_[file].units - 1];
  return last.firstReference + last.references - firstReference(file);
}

// Makes the file's nodes on the first call, the program's and then its procedures' in unit order
// with ids in a row. Later calls return the same node, so the first spelling is the one that names
// it.
NodeId ApplicationFiles::programNode(FileIndex index, std::string_view spelling, NameId spelledBy) {
  File& file = files_[index];
  if (file.programNode != kNoNode) return file.programNode;
  const auto programId = static_cast<NodeId>(graph_.nodes.size());
  file.programNode = programId;
  file.spelledBy = spelledBy;
  noteTableProgram(index);
  // The spelling may be a view of a path in the graph's strings, which an add may move.
  spelling_.assign(spelling);
  for (std::size_t u = 0; u < file.units; ++u) {
    const FileUnit& unit = units_[file.firstUnit + u];
    Node node;
    node.kind = u == 0 ? NodeKind::kProgram : NodeKind::kProcedure;
    node.name = graph_.strings.add(u == 0 ? std::string_view(spelling_) : names_.text(unit.name));
    node.path = file.diskPath;
    node.file = u == 0 ? kNoNode : programId;
    // A unit with no lines has its last line before its first; its node gets 0 for both.
    const bool empty = unit.lastLine < unit.firstLine;
    node.firstLine = empty ? 0 : unit.firstLine;

    node.lastLine = empty ? 0 : unit.lastLine;
    unitNodes_[file.firstUnit + u] = static_cast<NodeId>(graph_.nodes.size());
    graph_.nodes.push_back(std::move(node));
  }
  return programId;
}

// Gives the node of a form, one for each file on disk, or kNoNode when there is no such file.
// `*table` is set only where the form's node is also its file's program node, so a caller never
// takes code that belongs to another node.
NodeId ApplicationFiles::leaf(std::string_view path, NodeKind kind, std::string_view spelling,
                              FileIndex* table) {
  bool found = false;
  FileIndex file = formTable(path, &found);
  if (table != nullptr) *table = kNoFile;
  if (!found) return kNoNode;
  const StringTable::Id disk = onDisk(path);
  NodeId id = state(disk).leaf;
  if (id == kNoNode) {
    Node node;
    node.kind = kind;
    node.name = graph_.strings.add(spelling);
    node.path = disk;
    id = static_cast<NodeId>(graph_.nodes.size());
    graph_.nodes.push_back(std::move(node));
    state(disk).leaf = id;
    noteFolder(paths_.text(disk));
    // A report's table is its file's one unit: unless the file was named as a program first
    // (DO x.FRX), which gave it a program node of its own, the form is that unit's node.
    if (file != kNoFile && !hasNodes(file)) {
      files_[file].programNode = id;
      unitNodes_[files_[file].firstUnit] = id;
      noteTableProgram(file);
    }
  }
  if (table != nullptr && file != kNoFile && programNode(file) == id) *table = file;
  return id;
}

// Gives the id of the name in upper case, remembered by the id of its spelling: `Menu` and `menu`
// both lead to the id of `MENU`. The folded name is recorded as its own folding.
StringTable::Id ApplicationFiles::foldedId(std::string_view name, NameId spelled) {
  if (foldedOf_.size() <= spelled) foldedOf_.resize(names_.size(), StringTable::kNone);
  if (const NameId known = foldedOf_[spelled]; known != StringTable::kNone) return known;
  NameId folded = spelled;
  // Names are mostly written in upper case already.
  if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
    scratch_.assign(name);
    for (char& c : scratch_) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    folded = names_.add(scratch_);
    // Adding the upper-case name may have given it an id past the array's end.
    if (foldedOf_.size() <= folded) foldedOf_.resize(names_.size(), StringTable::kNone);
    foldedOf_[folded] = folded;
  }
  foldedOf_[spelled] = folded;
  return folded;
}

// The unit's index within its file, never 0, as keep gives the main code no key. `folded` must
// come from foldedId; a spelling in lower case finds nothing.
std::optional<std::size_t> ApplicationFiles::procedure(FileIndex file, NameId folded) const {
  if (files_[file].units == 1) return std::nullopt;  // most files have no procedures
  const std::uint32_t unit = procedures_.find(procedureKey(file, folded));
  if (unit == decltype(procedures_)::kNone) return std::nullopt;
  return unit;
}

// Repeated includes are listed once, in the order first seen. includedBy_ holds only the first
// file that included this one; later ones don't replace it.
void ApplicationFiles::addInclude(FileIndex file, FileIndex included) {
  if (includes_.size() <= file) includes_.resize(file + 1);
  std::vector<FileIndex>& list = includes_[file];
  if (std::find(list.begin(), list.end(), included) == list.end()) list.push_back(included);
  if (includedBy_.size() <= included) includedBy_.resize(included + 1, kNoFile);
  if (includedBy_[included] == kNoFile) includedBy_[included] = file;
}

// The new statement lies at the end, outside each kept unit's range, so referenceCount doesn't
// include it and the returned index is the way to reach it.
std::uint32_t ApplicationFiles::addReference(const FileReference& reference) {
  keepReference(reference);
  return static_cast<std::uint32_t>(statements_.size() - 1);
}

// Ends the walk: after this no file can be read or looked up by path, and neither procedure nor
// reference has its data. Files, units, names, named statements and table origins remain for use
// by index.
void ApplicationFiles::walked() {
  statements_ = {};
  procedures_ = {};
  pathStates_ = {};
  unitNodes_ = {};
  facts_ = {};
  packed_ = {};
  nameHashes_ = {};
  buffer_ = {};
}

// After this no file, unit or name index given out earlier may be used.
void ApplicationFiles::release() {
  files_ = {};
  units_ = {};
  unitNodes_ = {};
  statements_ = {};
  named_ = {};
  tables_ = {};
  names_ = {};
  foldedOf_ = {};
  procedures_ = {};
  pathStates_ = {};  // paths_ is the graph's: its nodes' paths stay
  facts_ = {};
  includes_ = {};
  includedBy_ = {};
  packed_ = {};
}

}  // namespace kaltor
