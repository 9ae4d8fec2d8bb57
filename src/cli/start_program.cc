/*
 * Turns the START argument into the path to open and the prefix for other names, and explains a
 * START that couldn't be read. For a name not found, the explanation first tests whether it was a
 * folder before the extension was added, and otherwise offers near matches from START's own
 * folder. Both answers list the .PRG files of a folder and rank them by edit distance. Names are
 * folded for comparison only, so suggestions keep the spelling of the listing.
 */
#include "cli/start_program.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "cli/run_messages.h"
#include "graph/reference_name.h"
#include "session/start_path.h"

namespace kaltor {

namespace {

// `folder` and `name` joined as a path: a `/` between them unless the folder ends in a
// separator, or names a drive (`C:`).
std::string joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/' && path.back() != '\\' && path.back() != ':') {
    path.push_back('/');
  }
  path.append(name);
  return path;
}

bool hasPrgExtension(std::string_view name) {
  // More than four characters, so a file called just `.PRG` doesn't count and cutting the
  // extension off a listed name leaves something.
  return name.size() > 4 && foldedName(name.substr(name.size() - 4)) == ".PRG";
}

// Levenshtein distance kept in a single row: when pass i begins, row[j] is the cost of turning the
// first i - 1 bytes of `a` into the first j of `b`. `MIAN` against `MAIN` gives 2, as a swap costs
// two substitutions.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Kept before row[j] is overwritten: it is the diagonal of the next column.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The .PRG files of `folder` ("" the current one), their names as listed.
std::vector<std::string> programsIn(FileSystem& fileSystem, const std::string& folder) {
  std::vector<FolderEntry> entries;
  std::vector<std::string> names;
  if (!fileSystem.listFolder(folder, &entries)) return names;
  for (const FolderEntry& entry : entries) {
    if (entry.regularFile && hasPrgExtension(entry.name)) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string listed(const std::vector<std::string>& names, std::string_view folder) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += shownName(joined(folder, name));
  }
  return out;
}

}  // namespace

StartProgram startProgramFrom(std::string_view start, const std::optional<std::string>& folder) {
  const std::string name = withDefaultExtension(start, ".PRG");
  if (folder && !folder->empty()) {
    // Joining an empty name yields the folder with its separator: `../app` becomes `../app/`,
    // while `C:` stays as it is.
    const std::string prefix = joined(*folder, "");
    return StartProgram{prefix + name, prefix};
  }
  return StartProgram{name, std::string(folderPart(name))};
}

std::vector<std::string> closestNames(std::string_view name,
                                      const std::vector<std::string>& candidates,
                                      std::size_t most) {
  const std::string wanted = foldedName(name);
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const std::string& candidate : candidates) {
    ranked.emplace_back(editDistance(wanted, foldedName(candidate)), candidate);
  }
  // Pairs compare by distance, then by name, which settles ties.
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> closest;
  for (std::size_t i = 0; i < ranked.size() && i < most; ++i) closest.push_back(ranked[i].second);
  return closest;
}

std::string unreadableStartMessage(FileSystem& fileSystem, std::string_view given,
                                   const StartProgram& start, FsError error) {
  const std::string folder(folderPart(start.path));
  // START itself a folder (`kaltor app`): its programs are what was meant.
  if (error == FsError::kNotFound && !std::string_view(start.path).ends_with(given)) {
    // The test above matters here: a path that still ends in what was typed had nothing appended,
    // and the cut would take part of the user's own name.
    const std::string asGiven = start.path.substr(0, start.path.size() - 4);  // .PRG added
    if (fileSystem.whyNotReadable(asGiven) == FsError::kIsFolder) {
      const std::vector<std::string> programs = programsIn(fileSystem, asGiven);
      const std::vector<std::string> main = closestNames("MAIN.PRG", programs, 1);
      // The example can drop its extension because START gets .PRG by default; a folder without
      // programs falls back to `MAIN`.
      std::string example = main.empty() ? "MAIN" : main.front().substr(0, main.front().size() - 4);
      return "kaltor: " + shownName(asGiven) + " is a folder: name its start program, e.g. " +
             shownName(joined(asGiven, example)) + "\n";
    }
  }
  std::string message = fileMessage("cannot read", start.path, error);
  if (error != FsError::kNotFound) return message;
  const std::vector<std::string> closest = closestNames(
      start.path.substr(folder.size()), programsIn(fileSystem, folder.empty() ? "" : folder), 3);
  if (!closest.empty()) message += "kaltor: did you mean " + listed(closest, folder) + "?\n";
  return message;
}

}  // namespace kaltor
