#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaltor {

// Where a snippet runs in the program made of its table: the table's setup code first, its
// cleanup code last, the rest (clauses, pads and bars, fields) between.
enum class SnippetPart : std::uint8_t { kSetup, kBody, kCleanup };

// A piece of code a table holds (a screen's VALID clause, a menu bar's command, a report
// field's expression), as the program generated from the table would hold it.
struct CodeSnippet {
  std::string text;  // as stored: statements, or one expression
  // Where it is kept, for file:line answers: `CUST.SCX:record 4 (VALID of field m.code)`.
  std::string place;
  // The line of its first line in the table's code: the snippets of one TableCode read one
  // after the other, each followed by a line end unless it ends with one, number their lines
  // 1, 2, ... So line L of the code is line L - firstLine + 1 of the snippet.
  std::uint32_t firstLine = 1;
  // An expression clause (VALID expr, SKIP FOR expr, a report field), not statements.
  bool expression = false;
  SnippetPart part = SnippetPart::kBody;
  bool operator==(const CodeSnippet&) const = default;
};

// The code of one table, in the order the generated program holds it.
struct TableCode {
  std::string source;  // the table's file name, as the snippets' places give it
  std::vector<CodeSnippet> snippets;
  bool operator==(const TableCode&) const = default;
};

// What kind of file a project names, by its TYPE letter.
enum class ProjectFileType {
  kProgram,      // P
  kScreenSet,    // S: the generated screen program, its screens are the `s` records
  kScreen,       // s: a screen of a set
  kMenu,         // M
  kReport,       // R
  kLabel,        // B
  kQuery,        // Q
  kFormat,       // F
  kLibrary,      // L
  kTable,        // D
  kIndex,        // I
  kApplication,  // Z
  kOther,        // any other letter
};

// A file a project names.
struct ProjectFile {
  std::string name;  // as the project spells it, relative to the project's folder
  char typeLetter = 'P';
  ProjectFileType type = ProjectFileType::kOther;
  bool excluded = false;
  bool main = false;
  bool operator==(const ProjectFile&) const = default;
};

// The screens of one generated screen program, in the order it runs them.
struct ProjectScreenSet {
  std::string output;                // the generated program (.SPR), as the project names it
  std::vector<std::string> screens;  // the .SCX files
  bool operator==(const ProjectScreenSet&) const = default;
};

// The files a project names (its header record left out), the main program, and its screen
// sets.
struct ProjectContents {
  std::vector<ProjectFile> files;
  std::string mainProgram;  // empty where no file is marked main
  std::vector<ProjectScreenSet> screenSets;
  bool operator==(const ProjectContents&) const = default;
};

}  // namespace kaltor
