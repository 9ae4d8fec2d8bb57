#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/build_list_files.h"
#include "graph/call_graph.h"
#include "graph/dbase_reader.h"
#include "graph/flat_index.h"
#include "graph/growing_array.h"
#include "graph/packed_facts.h"
#include "graph/read_ahead.h"
#include "graph/source_facts.h"
#include "graph/string_table.h"
#include "platform/file_system.h"
#include "tables/code_snippet.h"

namespace kaltor {

// The files of an application as a run reaches them: each found once by its path on disk
// and each program read once, however often and however it is named. What a program says is
// kept compact (its names interned, its references in one array over all files); its nodes
// (its main body and procedures) are added to the graph when it is first reached.
class ApplicationFiles {
 public:
  using FileIndex = std::uint32_t;
  using NameId = StringTable::Id;
  static constexpr FileIndex kNoFile = std::numeric_limits<FileIndex>::max();

  struct Failure {
    std::string path;  // as looked for
    FsError error;
  };

  // A reference of a file read, its names in names(), as the passes read it: made from what is
  // kept (see Statement), by value.
  struct FileReference {
    std::uint32_t line = 0;            // 0 for a structure statement: its line is not kept
    NameId name = StringTable::kNone;  // upper case: folded(name)
    NameId inFile = StringTable::kNone;
    ReferenceKind kind = ReferenceKind::kCall;
    HandlerEvent event = HandlerEvent::kNone;
    bool dynamic : 1 = false;
    bool additive : 1 = false;
    bool namesFileOnly : 1 = false;  // the name holds a folder or an extension
    // Another reference of the unit starts on the same line; told of references that name
    // something (a structure statement's is not kept).
    bool sharesLine : 1 = false;
    bool last : 1 = false;           // see Reference::last
    bool systemInclude : 1 = false;  // see Reference::systemInclude
    bool fromMacro : 1 = false;      // see Reference::fromMacro
    bool requested : 1 = false;      // see Reference::requested
    bool send : 1 = false;           // see Reference::send
    bool parent : 1 = false;         // see Reference::parent
  };

  ApplicationFiles(FileSystem& fileSystem, CallGraph& graph, Dialect dialect = Dialect::kDbase);

  // The program file `path` names, read on first use; kNoFile when it names no regular file
  // or reading it failed (then failure() tells).
  FileIndex program(std::string_view path);
  // The node of the file's main body; on the first call the nodes of all its units are
  // added, the main body named `spelling`: the name `spelledBy` with its default extension,
  // when that is how it was made.
  NodeId programNode(FileIndex file, std::string_view spelling,
                     NameId spelledBy = StringTable::kNone);
  // The name whose spelling names the file's main body node (kNone: another spelling).
  NameId spelledBy(FileIndex file) const { return files_[file].spelledBy; }
  // The node of a unit, once programNode has been asked for.
  NodeId unitNode(FileIndex file, std::size_t unit) const {
    return unitNodes_[files_[file].firstUnit + unit];
  }
  NodeId programNode(FileIndex file) const { return files_[file].programNode; }
  // Whether the file's nodes are in the graph.
  bool hasNodes(FileIndex file) const { return programNode(file) != kNoNode; }
  // The unit's place among the units of every file read, in reading order.
  std::size_t unitIndex(FileIndex file, std::size_t unit) const {
    return files_[file].firstUnit + unit;
  }
  std::size_t fileCount() const { return files_.size(); }
  std::size_t unitCount(FileIndex file) const { return files_[file].units; }
  // How many references the unit holds; they follow one another from
  // firstReference(file) + referenceBase(file, unit).
  std::uint32_t referenceCount(FileIndex file, std::size_t unit) const {
    return units_[files_[file].firstUnit + unit].references;
  }
  // Where the unit's references start among the file's, counted over its units in order.
  std::uint32_t referenceBase(FileIndex file, std::size_t unit) const;
  // Where the file's references start among those of every file read, in reading order.
  std::uint32_t firstReference(FileIndex file) const {
    return units_[files_[file].firstUnit].firstReference;
  }
  // The file's references over all its units, in order.
  std::uint32_t referenceCount(FileIndex file) const;
  std::size_t referenceTotal() const { return statements_.size(); }
  // Of those, the ones that name something or say more than their kind (see namedIndex).
  std::size_t namingReferenceTotal() const { return named_.size(); }
  // Where reference `index` stands among those of namingReferenceTotal(); kNotNamed for a
  // structure statement, which has its kind and line alone.
  static constexpr std::uint32_t kNotNamed = (1u << 27) - 1;
  std::uint32_t namedIndex(std::uint32_t index) const { return statements_[index].named; }
  std::size_t unitTotal() const { return units_.size(); }
  // Reference `index` among those of every file read.
  FileReference reference(std::uint32_t index) const;
  // The reference at namedIndex `named`; the one way to a reference once walked().
  FileReference namedReference(std::uint32_t named) const;
  // The unit's name as its heading spells it (empty for the main body).
  NameId unitName(FileIndex file, std::size_t unit) const {
    return units_[files_[file].firstUnit + unit].name;
  }
  // The names of every reference and unit, as spelled, and in upper case. A view of one
  // lasts until the next file is read.
  std::string_view name(NameId id) const { return names_.text(id); }
  // The name in upper case, as procedures are found: for a reference's or a unit's name.
  NameId folded(NameId id) const { return foldedOf_[id]; }
  // The id of a name in upper case, kNone where no name read is it.
  NameId foldedName(std::string_view upper) const { return names_.find(upper); }
  // Whether the name is empty, told without reading it.
  bool emptyName(NameId id) const { return id == emptyName_; }

  // The node of the form, label or format file `path` names (never read as a program);
  // kNoNode when there is none. A FoxPro report's, label's or format's file is the main body of
  // the file formTable reads from it: `*table` is that file (kNoFile for any other form).
  NodeId leaf(std::string_view path, NodeKind kind, std::string_view spelling,
              FileIndex* table = nullptr);
  // The report's or label's table `path` names (FoxPro's .FRX, .LBX), read once: the
  // function-style calls of its expressions are kFunction references of its main body, and a
  // bad table is read as one with no code; in FoxPro a format file (.FMT) too, read as a
  // program. kNoFile for any other form, or no file; `*found` says whether `path` names a file.
  FileIndex formTable(std::string_view path, bool* found);
  Dialect dialect() const { return dialect_; }

  // The unit of the PROCEDURE or FUNCTION named `folded` (a name in upper case, as a
  // FileReference's `folded`) in `file`, the first of that name; none when the file has none.
  std::optional<std::size_t> procedure(FileIndex file, NameId folded) const;
  Storage unitStorage(FileIndex file, std::size_t unit) const {
    return units_[files_[file].firstUnit + unit].storage;
  }
  std::string_view diskPath(FileIndex file) const { return paths_.text(files_[file].diskPath); }
  // The unit's name in upper case.
  NameId unitFoldedName(FileIndex file, std::size_t unit) const {
    return units_[files_[file].firstUnit + unit].folded;
  }

  // The files `file`'s #include statements name and were found, each once, in source order.
  void addInclude(FileIndex file, FileIndex included);
  std::span<const FileIndex> includes(FileIndex file) const {
    return file < includes_.size() ? std::span<const FileIndex>(includes_[file])
                                   : std::span<const FileIndex>();
  }
  // Whether some file includes `file`.
  bool included(FileIndex file) const { return includedBy(file) != kNoFile; }
  // The first file read that includes `file`; kNoFile for none.
  FileIndex includedBy(FileIndex file) const {
    return file < includedBy_.size() ? includedBy_[file] : kNoFile;
  }
  // A reference no statement of a unit holds (what a run does on its own, as calling an INIT
  // procedure): its index among those of every file read.
  std::uint32_t addReference(const FileReference& reference);

  // The screen sets of the application's project: where no `x.SPR` is and a set of several
  // screens makes it, the file read for it is the set's screens as its program holds them
  // (screenSetCode), and its node's path the first of them there.
  void useScreenSets(std::vector<ScreenSetFiles> sets);

  // The folders of every SET PATH TO of the files read, in the order they were read, each
  // once: where a program name finds no file in the start's folder, it is looked for in each
  // (ProgramFiles). They only grow.
  const std::vector<std::string>& searchFolders() const { return searchFolders_; }

  // Program files are taken from `ahead` where it has read them (none: all read here).
  void readAheadFrom(ReadAhead* ahead);

  // Where no generated screen (menu) program `x.SPR` (`x.MPR`) is, the file read for it is
  // its table `x.SCX` (`x.MNX`); a report's file is its table: the table's file name, and why
  // its code could not be read (empty when it was). Both empty for a file read as a program.
  std::string_view tableSource(FileIndex file) const;
  std::string_view tableError(FileIndex file) const;
  // Whether the file is a report's or label's table read for its expressions.
  bool reportTable(FileIndex file) const;

  const std::optional<Failure>& failure() const { return failure_; }

  // Clipper: where an #include is looked for after the including file's folder (the start's
  // folder, includePaths).
  void useIncludePrefix(std::string prefix) { includePrefix_ = std::move(prefix); }
  // Clipper: the user commands in effect at the end of the file (SourceFacts::userCommands).
  std::span<const UserCommand> userCommands(FileIndex file) const {
    return file < userCommands_.size() ? std::span<const UserCommand>(userCommands_[file])
                                       : std::span<const UserCommand>();
  }
  // Lets go of what finding files and procedures needs, once the walk is done: what is left is
  // what writing the graph reads (the names, the references that name something or have a
  // flag, by namedIndex, the files' paths and nodes). The statements of every kind go, and
  // with them reference(), referenceTotal() and namedIndex().
  void walked();
  // Lets go of what the files said once the graph is built.
  void release();

 private:
  struct File {
    std::uint32_t firstUnit = 0;  // into units_ and unitNodes_
    std::uint32_t units = 0;
    StringTable::Id diskPath = StringTable::kNone;  // in paths_
    NodeId programNode = kNoNode;                   // of its main body, once reached
    NameId spelledBy = StringTable::kNone;          // see spelledBy()
    std::uint32_t table = kNoTable;                 // into tables_, for a screen's or menu's
  };
  static constexpr std::uint32_t kNoTable = std::numeric_limits<std::uint32_t>::max();
  struct TableOrigin {
    std::string source;
    std::string error;
    std::vector<TableProgram::Snippet> snippets;
    std::vector<std::string> otherScreens;  // of a screen set: see TableProgram
    std::string code;                       // see TableProgram
  };
  // A reference as kept: 4 bytes, as there are millions, four in five of them structure
  // statements (IF, loops, RETURN) that have no name and whose line no pass reads. One that
  // names something, or has a flag, has its line and the rest in named_.
  struct Statement {
    std::uint32_t named : 27 = kNotNamed;  // into named_
    std::uint32_t kind : 5 = 0;            // a ReferenceKind
  };
  static_assert(sizeof(Statement) == 4);
  static_assert(static_cast<unsigned>(ReferenceKind::kQuit) < 32);
  struct NamedStatement {
    std::uint32_t line = 0;
    NameId name = StringTable::kNone;
    NameId inFile = StringTable::kNone;
    ReferenceKind kind = ReferenceKind::kCall;  // its Statement's too: read once they are gone
    HandlerEvent event = HandlerEvent::kNone;
    bool dynamic : 1 = false;
    bool additive : 1 = false;
    bool namesFileOnly : 1 = false;
    bool sharesLine : 1 = false;
    bool last : 1 = false;
    bool systemInclude : 1 = false;
    bool fromMacro : 1 = false;
    bool requested : 1 = false;
    bool send : 1 = false;
    bool parent : 1 = false;
  };
  static_assert(sizeof(NamedStatement) == 16);
  void keepReference(const FileReference& reference);

  struct FileUnit {
    NameId name = StringTable::kNone;
    NameId folded = StringTable::kNone;
    std::uint32_t firstLine = 1;
    std::uint32_t lastLine = 0;
    std::uint32_t firstReference = 0;  // into statements_
    std::uint32_t references = 0;
    Storage storage = Storage::kGlobal;
  };
  // What a path, as looked for or on disk, is known to be.
  struct PathState {
    static constexpr StringTable::Id kUnknown = StringTable::kNone - 1;
    StringTable::Id onDisk = kUnknown;  // the path on disk it names; kNone for no file
    FileIndex file = kNoFile;           // for a path on disk: the program file read from it
    NodeId leaf = kNoNode;              // for a path on disk: its form, label or format node
  };

  StringTable::Id onDisk(std::string_view path);
  FileIndex read(std::string_view path, StringTable::Id diskPath);
  // The screen's or menu's table read for the generated program `path` names, where the
  // program is not there; kNoFile when `path` names no such program or its table isn't there.
  FileIndex readFromTable(std::string_view path);
  enum class TableKind { kScreen, kMenu, kReport };
  // The table at `disk` read for its code and kept as a file (see tableProgramFacts).
  FileIndex readTable(StringTable::Id disk, TableKind kind);
  // The screens of screenSets_[set] read as one file; kNoFile when none of them is there.
  FileIndex readScreenSet(std::size_t set);
  // The code read from tables kept as the file at `disk`, its origin noted.
  FileIndex keepTableCode(StringTable::Id disk, TableCode code, std::string error, bool menu,
                          std::vector<std::string> otherScreens = {});
  // The graph's record of the file's table, its program node made.
  void noteTableProgram(FileIndex file);
  void dropAheadRead();
  // Opens and reads the file into packed_.
  FsError readHere(StringTable::Id diskPath,
                   const std::vector<DbaseReader::IncludedCommands>* included = nullptr);
  // Clipper: the user commands the files `facts` #includes bring, each file read first (one
  // being read is not read again); empty when none brings any.
  std::vector<DbaseReader::IncludedCommands> includedCommands(const PackedFacts& facts,
                                                              StringTable::Id diskPath);
  void keep(const PackedFacts& facts, StringTable::Id diskPath);
  void noteFolder(std::string_view diskPath);
  PathState& state(StringTable::Id path);
  NameId nameId(std::string_view name);
  // `name` (interned as `spelled`) in upper case, noted in foldedOf_.
  NameId foldedId(std::string_view name, NameId spelled);

  FileSystem& fileSystem_;
  CallGraph& graph_;
  Dialect dialect_;
  std::vector<File> files_;
  std::vector<FileUnit> units_;
  std::vector<NodeId> unitNodes_;  // per unit of every file; kNoNode until reached
  GrowingArray<Statement> statements_;
  GrowingArray<NamedStatement> named_;
  std::vector<TableOrigin> tables_;
  std::vector<ScreenSetFiles> screenSets_;
  std::vector<FileIndex> screenSetFiles_;  // by set: the file read for it; kNoFile until read
  StringTable names_;
  std::vector<NameId> foldedOf_;  // by name: the name in upper case; kNone until known
  NameId emptyName_ = StringTable::kNone;
  FlatIndex<std::uint64_t, IntegerHash> procedures_;  // (file, folded name) -> unit
  // Paths as looked for and as found on disk: the graph's strings, so that a node's path is
  // its file's id.
  StringTable& paths_;
  std::vector<PathState> pathStates_;
  StringTable folders_;
  std::string scratch_;   // a path or a name being made
  std::string lookFor_;   // a path being resolved, as the file system takes it
  std::string spelling_;  // a program node's name, copied out of paths_ before it is added
  SourceFacts facts_;     // what the file being read says, before it is kept compact
  PackedFacts packed_;    // the same, packed as the read-ahead hands files over
  std::vector<std::uint64_t> nameHashes_;  // of the names of the file being kept
  std::vector<char> buffer_;
  std::string includePrefix_;                           // see useIncludePrefix
  std::vector<std::vector<UserCommand>> userCommands_;  // by file: see userCommands
  std::vector<StringTable::Id> reading_;  // Clipper: the files being read for their includes
  ReadAhead* ahead_ = nullptr;
  std::optional<ReadAhead::Read> aheadRead_;  // what ahead_ read for the path being looked for
  std::optional<Failure> failure_;
  std::vector<std::vector<FileIndex>> includes_;  // by file
  std::vector<FileIndex> includedBy_;             // by file
  std::vector<std::string> searchFolders_;
};

}  // namespace kaltor
