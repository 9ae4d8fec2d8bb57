/*
 * Turns a project table into a list of files and a list of screen sets. projectContents first goes
 * through the records once, filling the file list and setting aside screens and set records; only
 * then does it join the two by set number, since a screen may come before or after its set record.
 * Sets that have a record come first in the result, followed by sets known only from their
 * screens.
 */
#include "tables/project_contents.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "tables/snippet_list.h"

namespace kaltor {
namespace {

// A TYPE S record: its SETID, the generated program and the record's own NAME.
struct SetRecord {
  long set = 0;
  std::string output;
  std::string name;
};

// A TYPE s record kept aside until all records are read: `set` ties it to its SetRecord and
// `order` places it among that set's screens.
struct SetScreen {
  long set = 0;
  long order = 0;
  std::string name;
};

}  // namespace

// Letter case matters: 'S' is a screen set while 's' is a single screen.
ProjectFileType projectFileType(char letter) {
  switch (letter) {
    case 'P':
      return ProjectFileType::kProgram;
    case 'S':
      return ProjectFileType::kScreenSet;
    case 's':
      return ProjectFileType::kScreen;
    case 'M':
      return ProjectFileType::kMenu;
    case 'R':
      return ProjectFileType::kReport;
    case 'B':
      return ProjectFileType::kLabel;
    case 'Q':
      return ProjectFileType::kQuery;
    case 'F':
      return ProjectFileType::kFormat;
    case 'L':
      return ProjectFileType::kLibrary;
    case 'D':
      return ProjectFileType::kTable;
    case 'I':
      return ProjectFileType::kIndex;
    case 'Z':
      return ProjectFileType::kApplication;
    default:
      return ProjectFileType::kOther;
  }
}

std::optional<TableError> projectContents(const TableWithMemo& project, ProjectContents* contents) {
  *contents = ProjectContents{};
  const Table& table = project.table;
  std::vector<SetScreen> screens;
  std::vector<SetRecord> sets;
  for (std::size_t record = 0; record < table.recordOffsets.size(); ++record) {
    const std::string type = fieldText(table, record, "TYPE");
    // An empty TYPE becomes a blank, which maps to kOther, so the record is still listed as a
    // file.
    const char letter = type.empty() ? ' ' : type[0];
    if (letter == 'H') continue;
    ProjectFile file;
    if (auto error = nameText(project, record, "NAME", &file.name)) return error;
    file.typeLetter = letter;
    file.type = projectFileType(letter);
    file.excluded = fieldLogical(table, record, "EXCLUDE");
    file.main = fieldLogical(table, record, "MAINPROG");
    // The first main record with a name wins; later ones keep their own `main` flag but do not
    // replace it.
    if (file.main && contents->mainProgram.empty()) contents->mainProgram = file.name;
    const long set = fieldNumber(table, record, "SETID");
    if (file.type == ProjectFileType::kScreen) {
      screens.push_back({set, fieldNumber(table, record, "SCRNORDER"), file.name});
    } else if (file.type == ProjectFileType::kScreenSet) {
      std::string output;
      if (auto error = nameText(project, record, "OUTFILE", &output)) return error;
      sets.push_back({set, output.empty() ? file.name : output, file.name});
    }
    contents->files.push_back(std::move(file));
  }
  // Sorting by set and then order makes each set's screens one unbroken run, which the last loop
  // relies on. The stable sort keeps table order for screens with equal numbers.
  std::stable_sort(screens.begin(), screens.end(), [](const SetScreen& a, const SetScreen& b) {
    return a.set != b.set ? a.set < b.set : a.order < b.order;
  });
  for (const SetRecord& record : sets) {
    ProjectScreenSet screenSet;
    screenSet.output = record.output;
    for (const SetScreen& screen : screens) {
      if (screen.set == record.set) screenSet.screens.push_back(screen.name);
    }
    // A set record with no screen records of its own names its one screen itself.
    if (screenSet.screens.empty() && !record.name.empty()) screenSet.screens.push_back(record.name);
    // A set with neither screens nor a name of its own is dropped, so each set in the result has
    // at least one screen.
    if (!screenSet.screens.empty()) contents->screenSets.push_back(std::move(screenSet));
  }
  // Makes sets for screens that no set record claims. If the sorted screens have sets 2, 2, 5, 5
  // and only 2 has a record, the first two are skipped as named, the third gathers both screens of
  // 5, and the fourth is skipped because its neighbour before it has the same set.
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const long set = screens[i].set;
    const bool named = std::any_of(sets.begin(), sets.end(),
                                   [set](const SetRecord& record) { return record.set == set; });
    if (named || (i > 0 && screens[i - 1].set == set)) continue;
    ProjectScreenSet screenSet;
    for (std::size_t j = i; j < screens.size() && screens[j].set == set; ++j) {
      screenSet.screens.push_back(screens[j].name);
    }
    contents->screenSets.push_back(std::move(screenSet));
  }
  return std::nullopt;
}

}  // namespace kaltor
