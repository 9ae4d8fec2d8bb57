/*
 * Finds the build file beside the start program that names it, and turns that file's entries into
 * a list of programs and files looked up on disk. The dialect picks the search; both searches go
 * through the folder's files in byte order and stop at the first match, so file names decide
 * between several candidates. For Clipper, the programs of a build file and of those it reads in
 * turn are gathered into one list before the start program is looked for in it. A FoxPro project
 * is matched by its main program alone. An entry that is kept but not found on disk stays in the
 * result without a path.
 */
#include "graph/build_list_files.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialect/build_list.h"
#include "dialect/lexical.h"
#include "graph/reference_name.h"
#include "graph/table_program.h"
#include "tables/read_table_code.h"

namespace kaltor {

namespace {

// The first build file is depth 0, so a chain of nine files is read and what the ninth names as
// nested is not.
constexpr int kDeepestNesting = 8;  // build files may read each other in a loop

// The result keeps its dot and is a view into `name`, so it must not outlive it. Searching for
// dots and separators together keeps a folder's dot out: `src.old/main` has no extension,
// `src/main.prg` has `.prg`.
std::string_view extensionOf(std::string_view name) {
  const std::size_t dot = name.find_last_of("./\\:");
  if (dot == std::string_view::npos || name[dot] != '.') return {};
  return name.substr(dot);
}

// `name` with its extension replaced by `extension` (upper case), written in the case of the
// extension it had: `main.obj` -> `main.prg`, `MENU.MNX` -> `MENU.MPR`.
std::string withExtension(std::string_view name, std::string_view extension) {
  const std::string_view old = extensionOf(name);
  // The first letter after the old dot alone decides the case. A name without an extension counts
  // as upper case: `main` becomes `main.PRG`.
  const bool lower = old.size() > 1 && old[1] >= 'a' && old[1] <= 'z';
  std::string made(name.substr(0, name.size() - old.size()));
  for (const char c : extension) {
    made.push_back(lower && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return made;
}

std::optional<std::string> readText(FileSystem& fileSystem, const std::string& path) {
  FsError error = FsError::kNone;
  auto file = fileSystem.openForReading(path, &error);
  if (!file) return std::nullopt;
  std::string text;
  const FsError read = readWholeFile(*file, &text);
  // The file is closed before either result is tested, so a failed read closes it too. A failed
  // close discards the text as well.
  const FsError closed = file->close();
  if (read != FsError::kNone || closed != FsError::kNone) return std::nullopt;
  return text;
}

// The entries of `folder` that are regular files, by name in byte order.
std::vector<std::string> filesOf(FileSystem& fileSystem, std::string_view folder) {
  std::string listed(folder);
  // One trailing separator is dropped before listing, but a folder that is just `/` keeps it, as
  // nothing would be left.
  if (listed.size() > 1 && (listed.back() == '/' || listed.back() == '\\')) listed.pop_back();
  std::vector<FolderEntry> entries;
  std::vector<std::string> names;
  // A folder that can't be listed looks the same to the callers as one without files.
  if (!fileSystem.listFolder(listed, &entries)) return names;
  for (FolderEntry& entry : entries) {
    if (entry.regularFile) names.push_back(std::move(entry.name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The default extension of a build file a `kind` of build file reads in turn.
std::string_view nestedExtension(BuildFileKind kind) {
  switch (kind) {
    case BuildFileKind::kRmake:
      return ".RMK";
    case BuildFileKind::kLinkScript:
      return ".LNK";
    case BuildFileKind::kCompileList:
      return ".CLP";
    case BuildFileKind::kHbmk:
      return ".hbm";
  }
  return {};
}

// The files of the folder a pattern names (`src/*.prg`: under `folder`) that it matches, as
// the folder part and the name, in byte order.
std::vector<std::string> patternMatches(FileSystem& fileSystem, std::string_view folder,
                                        std::string_view pattern) {
  const std::size_t slash = pattern.find_last_of("/\\");
  const std::string_view part = slash == std::string_view::npos ? "" : pattern.substr(0, slash + 1);
  std::string listed;
  // `part` still ends in its slash, or is empty for a plain `*.prg`, which lists `folder` itself.
  appendUnderPrefix(listed, folder, part, "");
  std::vector<std::string> matches;
  for (const std::string& name : filesOf(fileSystem, listed)) {
    if (matchesFilePattern(pattern, name)) matches.push_back(std::string(part) + name);
  }
  return matches;
}

// Adds the programs of the build file at `path` and of those it reads in turn to `into`.
void gatherPrograms(FileSystem& fileSystem, std::string_view folder, const std::string& path,
                    BuildFileKind kind, int depth, std::set<std::string>& read, BuildList& into) {
  const std::optional<std::string> diskPath = fileSystem.resolve(path);
  // The set holds resolved disk paths, entered before the file is read. A file that reads itself,
  // directly or through others, therefore ends here, and one named twice adds its programs once.
  if (!diskPath || !read.insert(*diskPath).second) return;
  const std::optional<std::string> text = readText(fileSystem, *diskPath);
  if (!text) return;
  const BuildList list = readBuildList(kind, *text);
  // Entries keep the order in which they are first named; a later repeat, even from a nested file,
  // is dropped.
  const auto add = [&](const std::string& program) {
    if (!buildListNames(into, program)) into.programs.push_back(program);
  };
  for (const std::string& program : list.programs) {
    if (!isFilePattern(program)) {
      add(program);
      continue;
    }
    // Matches come in byte order and pass the same check for repeats; a pattern that matches
    // nothing adds nothing.
    for (const std::string& match : patternMatches(fileSystem, folder, program)) add(match);
  }
  if (depth == kDeepestNesting) return;
  for (const std::string& nested : list.nested) {
    std::string nestedPath;
    // Nested names are taken relative to START's folder, not to the file that names them. The
    // reading file's kind gives the default extension; the finished path then picks the kind to
    // read it as, falling back to the reader's.
    appendUnderPrefix(nestedPath, folder, nested, nestedExtension(kind));
    const BuildFileKind nestedKind = buildFileKindOf(nestedPath).value_or(kind);
    gatherPrograms(fileSystem, folder, nestedPath, nestedKind, depth + 1, read, into);
  }
}

std::optional<std::string> resolved(FileSystem& fileSystem, std::string_view folder,
                                    std::string_view name, std::string_view extension) {
  std::string path;
  appendUnderPrefix(path, folder, name, extension);
  return fileSystem.resolve(path);
}

std::optional<ApplicationBuildList> clipperBuildList(FileSystem& fileSystem,
                                                     std::string_view folder,
                                                     std::string_view startPath) {
  for (const std::string& name : filesOf(fileSystem, folder)) {
    const std::optional<BuildFileKind> kind = buildFileKindOf(name);
    if (!kind) continue;
    // The name is appended as it is, so `folder` must be empty or end in its separator: `app/` and
    // `APP.RMK` give `app/APP.RMK`.
    std::string path(folder);
    path += name;
    // Both collections start empty for each candidate, so what a rejected build file read or named
    // doesn't affect the next one.
    std::set<std::string> read;
    BuildList list;
    gatherPrograms(fileSystem, folder, path, *kind, 0, read, list);
    // Tested only after the nested files are in, as START may be named in one of them alone.
    if (!buildListNames(list, startPath)) continue;
    ApplicationBuildList found{path, {}};
    for (const std::string& program : list.programs) {
      const std::string_view extension = extensionOf(program);
      std::string source;
      if (extension.empty() || equalsFolded(extension, ".PRG")) {
        source = program;
      } else if (equalsFolded(extension, ".OBJ")) {
        source = withExtension(program, ".PRG");
      } else {
        continue;  // no program of ours: a C source, a library
      }
      // The entry keeps the list's own spelling while the path is that of the source: `MENU.OBJ`
      // is listed under that name but looked up as `MENU.PRG`.
      found.files.push_back({program, resolved(fileSystem, folder, source, ".PRG"), true});
    }
    return found;
  }
  return std::nullopt;
}

// The file a screen's or menu's generated program stands for: the program, else its table.
std::optional<std::string> generatedProgram(FileSystem& fileSystem, std::string_view folder,
                                            std::string_view program) {
  std::string path;
  appendUnderPrefix(path, folder, program, "");
  if (auto found = fileSystem.resolve(path)) return found;
  if (const auto table = generatingTableOf(path)) return fileSystem.resolve(table->path);
  return std::nullopt;
}

// The screen set whose S record is named `name`; null where none has an output named.
const ProjectScreenSet* screenSetOf(const ProjectContents& contents, std::string_view name) {
  // The pointer returned is into `contents`, which must outlive its use. Names are compared
  // without regard to case.
  for (const ProjectScreenSet& set : contents.screenSets) {
    if (set.output.empty()) continue;
    for (const std::string& screen : set.screens) {
      if (equalsFolded(screen, name)) return &set;
    }
  }
  return nullptr;
}

// The file a screen set's generated program stands for: the program, else its table, else
// (a set of several screens) the first of its screens there.
std::optional<std::string> screenSetFile(FileSystem& fileSystem, std::string_view folder,
                                         std::string_view program, const ProjectScreenSet* set) {
  if (auto found = generatedProgram(fileSystem, folder, program)) return found;
  // With no set, or a set of one screen, the search ends at the program and its table.
  if (set == nullptr || set->screens.size() < 2) return std::nullopt;
  for (const std::string& screen : set->screens) {
    if (auto found = resolved(fileSystem, folder, screen, "")) return found;
  }
  return std::nullopt;
}

ApplicationBuildList projectFiles(FileSystem& fileSystem, std::string_view folder, std::string path,
                                  const ProjectContents& contents) {
  ApplicationBuildList found{std::move(path), {}};
  for (const ProjectFile& file : contents.files) {
    if (file.excluded || file.name.empty()) continue;
    switch (file.type) {
      case ProjectFileType::kProgram:
        found.files.push_back({file.name, resolved(fileSystem, folder, file.name, ".PRG"), true});
        break;
      case ProjectFileType::kScreenSet: {
        const ProjectScreenSet* set = screenSetOf(contents, file.name);
        // Without a named output the program's name is made from the entry's own: `orders.scx`
        // gives `orders.spr`.
        std::string program = set != nullptr ? set->output : withExtension(file.name, ".SPR");
        // The lookup has to come before the entry is built, because `program` is moved into it.
        std::optional<std::string> disk = screenSetFile(fileSystem, folder, program, set);
        found.files.push_back({std::move(program), std::move(disk), true});
        break;
      }
      case ProjectFileType::kMenu: {
        std::string program = withExtension(file.name, ".MPR");
        std::optional<std::string> disk = generatedProgram(fileSystem, folder, program);
        found.files.push_back({std::move(program), std::move(disk), true});
        break;
      }
      default:
        found.files.push_back({file.name, resolved(fileSystem, folder, file.name, ""), false});
        break;
    }
  }
  return found;
}

// The sets of several screens, under `folder`.
std::vector<ScreenSetFiles> severalScreens(std::string_view folder,
                                           const ProjectContents& contents) {
  std::vector<ScreenSetFiles> sets;
  for (const ProjectScreenSet& set : contents.screenSets) {
    // These are the sets whose generated program draws on more than one table. Their paths are
    // only joined to the folder, not looked up, so they may name files that aren't on disk.
    if (set.output.empty() || set.screens.size() < 2) continue;
    ScreenSetFiles files;
    appendUnderPrefix(files.program, folder, set.output, "");
    for (const std::string& screen : set.screens) {
      appendUnderPrefix(files.screens.emplace_back(), folder, screen, "");
    }
    sets.push_back(std::move(files));
  }
  return sets;
}

std::optional<ApplicationBuildList> foxProProject(FileSystem& fileSystem, std::string_view folder,
                                                  std::string_view startPath,
                                                  std::vector<ScreenSetFiles>* screenSets) {
  for (const std::string& name : filesOf(fileSystem, folder)) {
    if (!equalsFolded(extensionOf(name), ".PJX")) continue;
    std::string path(folder);
    path += name;
    ProjectContents contents;
    // A project that can't be read, or that has no main program, is passed over and the search
    // goes on.
    if (readProject(fileSystem, path, &contents) || contents.mainProgram.empty()) continue;
    // The main program is wrapped in a list of one so that it is compared with START by the same
    // rule as Clipper's entries.
    if (!buildListNames(BuildList{{contents.mainProgram}, {}}, startPath)) continue;
    // Written only once a project has matched, replacing what the vector held; otherwise the
    // caller's vector is left as it was.
    if (screenSets != nullptr) *screenSets = severalScreens(folder, contents);
    return projectFiles(fileSystem, folder, std::move(path), contents);
  }
  return std::nullopt;
}

}  // namespace

// `screenSets` is passed on for FoxPro alone, so the other dialects leave it untouched.
std::optional<ApplicationBuildList> findBuildList(FileSystem& fileSystem,
                                                  std::string_view startPath, Dialect dialect,
                                                  std::vector<ScreenSetFiles>* screenSets) {
  const std::string_view folder = folderPart(startPath);
  switch (dialect) {
    case Dialect::kClipper:
      return clipperBuildList(fileSystem, folder, startPath);
    case Dialect::kFoxPro:
      return foxProProject(fileSystem, folder, startPath, screenSets);
    case Dialect::kDbase:
      break;
  }
  return std::nullopt;
}

}  // namespace kaltor
