#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graph/application_files.h"

namespace kaltor {

// The paths an #include of `file` is looked for at, in order: the including file's folder,
// then the start's folder (`prefix`); a system include (`<x.ch>`) in the start's folder only.
// A name without an extension is a header's: `.CH` is added.
std::vector<std::string> includePaths(const ApplicationFiles& files,
                                      ApplicationFiles::FileIndex file,
                                      const ApplicationFiles::FileReference& reference,
                                      std::string_view prefix);

// The same for an #include of `name` in a file of `folder`.
std::vector<std::string> includePaths(std::string_view folder, std::string_view name,
                                      bool systemInclude, std::string_view prefix);

// The file at the first of those paths, read; kNoFile when none names one or a read failed
// (the files tell).
ApplicationFiles::FileIndex includedFile(ApplicationFiles& files, ApplicationFiles::FileIndex file,
                                         const ApplicationFiles::FileReference& reference,
                                         std::string_view prefix);

// What is compiled as one with `file`: the file, then the files it includes and theirs, each
// once, depth first in source order (an include that comes back is cut).
std::vector<ApplicationFiles::FileIndex> compiledWith(const ApplicationFiles& files,
                                                      ApplicationFiles::FileIndex file);

}  // namespace kaltor
