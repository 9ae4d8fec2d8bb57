#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "graph/application_files.h"
#include "graph/included_file.h"
#include "graph/program_name.h"

namespace kaltor {

// Whether a reference is looked for among procedures: a DO, a handler or a function-style
// call by a plain name. A name with a folder or an extension only names a file.
inline bool looksForProcedure(const ApplicationFiles::FileReference& reference) {
  if (reference.namesFileOnly) return false;
  return reference.kind == ReferenceKind::kCall || reference.kind == ReferenceKind::kHandler ||
         reference.kind == ReferenceKind::kFunction;
}

// The file `file` is compiled as part of: the file that includes it, and so on up (an include
// that comes back is cut); `file` itself when nothing includes it.
inline ApplicationFiles::FileIndex compilingFile(const ApplicationFiles& files,
                                                 ApplicationFiles::FileIndex file) {
  ApplicationFiles::FileIndex root = file;
  for (std::size_t steps = 0; steps < files.fileCount() && files.included(root); ++steps) {
    root = files.includedBy(root);
    if (root == file) break;
  }
  return root;
}

// The first rule of what a DO (or a handler) runs, before any procedure file: a procedure of
// the file that holds the statement, or of a file it includes (compiled as one with it, the
// file's own first); in an included file, of the file that includes it and what that one
// includes (for a file included by several, the first read). A name with a folder or an
// extension only names a file.
inline std::optional<std::pair<ApplicationFiles::FileIndex, std::size_t>> ownProcedure(
    const ApplicationFiles& files, ApplicationFiles::FileIndex file,
    const ApplicationFiles::FileReference& reference) {
  if (!looksForProcedure(reference)) return std::nullopt;
  if (const auto unit = files.procedure(file, files.folded(reference.name)))
    return std::pair(file, *unit);
  if (files.includes(file).empty() && !files.included(file)) return std::nullopt;
  for (const ApplicationFiles::FileIndex with : compiledWith(files, compilingFile(files, file))) {
    if (const auto unit = files.procedure(with, files.folded(reference.name)))
      return std::pair(with, *unit);
  }
  return std::nullopt;
}

// The name a reference looks a program file up by, when it looks one up at all (none for a
// procedure of its own file, which always wins).
inline std::optional<ApplicationFiles::NameId> programFileName(
    const ApplicationFiles& files, ApplicationFiles::FileIndex file,
    const ApplicationFiles::FileReference& reference) {
  switch (programNameOf(reference.kind, reference.dynamic, files.emptyName(reference.name))) {
    case ProgramName::kName:
      if (ownProcedure(files, file, reference)) return std::nullopt;
      return reference.name;
    case ProgramName::kInFile:
      return reference.inFile;
    case ProgramName::kNone:
      break;
  }
  return std::nullopt;
}

}  // namespace kaltor
