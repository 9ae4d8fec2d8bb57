/*
 * Turns an #include into candidate paths, then into the first file found at one of them, and lists
 * everything compiled together with a file. Building the paths only joins text; includedFile is
 * the step that asks the files for a program. compiledWith follows the include lists the files
 * already hold.
 */
#include "graph/included_file.h"

#include <algorithm>

#include "graph/reference_name.h"

namespace kaltor {

std::vector<std::string> includePaths(std::string_view folder, std::string_view name,
                                      bool systemInclude, std::string_view prefix) {
  std::vector<std::string> paths;
  if (!systemInclude) appendUnderPrefix(paths.emplace_back(), folder, name, ".CH");
  std::string underPrefix;
  appendUnderPrefix(underPrefix, prefix, name, ".CH");
  // For a file in the start's own folder both candidates are the same text: `DEFS` under `app/`
  // gives `app/DEFS.CH` twice, and it is kept once.
  if (std::find(paths.begin(), paths.end(), underPrefix) == paths.end()) {
    paths.push_back(std::move(underPrefix));
  }
  return paths;
}

std::vector<std::string> includePaths(const ApplicationFiles& files,
                                      ApplicationFiles::FileIndex file,
                                      const ApplicationFiles::FileReference& reference,
                                      std::string_view prefix) {
  return includePaths(folderPart(files.diskPath(file)), files.name(reference.name),
                      reference.systemInclude, prefix);
}

ApplicationFiles::FileIndex includedFile(ApplicationFiles& files, ApplicationFiles::FileIndex file,
                                         const ApplicationFiles::FileReference& reference,
                                         std::string_view prefix) {
  for (const std::string& path : includePaths(files, file, reference, prefix)) {
    const ApplicationFiles::FileIndex found = files.program(path);
    // A failure ends the search too, so a later path never stands in for one that could not be
    // read.
    if (found != ApplicationFiles::kNoFile || files.failure()) return found;
  }
  return ApplicationFiles::kNoFile;
}

std::vector<ApplicationFiles::FileIndex> compiledWith(const ApplicationFiles& files,
                                                      ApplicationFiles::FileIndex file) {
  std::vector<ApplicationFiles::FileIndex> order{file};
  std::vector<ApplicationFiles::FileIndex> pending;
  auto push = [&](ApplicationFiles::FileIndex of) {
    const auto list = files.includes(of);
    // Pushed last to first, so the first include is popped first and its own includes come before
    // the second.
    for (auto it = list.rbegin(); it != list.rend(); ++it) pending.push_back(*it);
  };
  push(file);
  while (!pending.empty()) {
    const ApplicationFiles::FileIndex next = pending.back();
    pending.pop_back();
    // Tested when popped, not when pushed: a file can be pending twice, and its first visit in
    // depth-first order fixes its place.
    if (std::find(order.begin(), order.end(), next) != order.end()) continue;
    order.push_back(next);
    push(next);
  }
  return order;
}

}  // namespace kaltor
