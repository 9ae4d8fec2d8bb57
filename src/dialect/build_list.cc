#include "dialect/build_list.h"

#include <algorithm>

#include "dialect/lexical.h"

namespace kaltor {

namespace {

// `app\MAIN.PRG` -> `MAIN`; a name with another extension (`x.c`) -> itself, whole.
std::string_view programStem(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\:");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    const std::string_view extension = name.substr(dot);
    if (equalsFolded(extension, ".PRG") || equalsFolded(extension, ".OBJ")) {
      name = name.substr(0, dot);
    }
  }
  return name;
}

bool hasExtension(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() &&
         equalsFolded(name.substr(name.size() - extension.size()), extension);
}

// The last part of the name has no extension.
bool hasNoExtension(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\:");
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return last.find('.') == std::string_view::npos;
}

void addProgram(BuildList& list, std::string_view name) {
  if (name.empty()) return;
  const std::string_view stem = programStem(name);
  const bool pattern = isFilePattern(name);  // `src/*.prg` and `lib/*.prg` are two
  for (const std::string& known : list.programs) {
    if (pattern ? equalsFolded(known, name) : equalsFolded(programStem(known), stem)) return;
  }
  list.programs.emplace_back(name);
}

// The lines of `text`, each without its line end and its comment.
template <typename Each>
void forEachLine(std::string_view text, bool hashComments, bool slashComments, Each each) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    if (hashComments) line = line.substr(0, line.find('#'));
    if (slashComments) line = line.substr(0, line.find("//"));
    each(line);
    begin = end + 1;
  }
}

bool isSeparator(char c) {
  return isBlank(c) || c == ',' || c == '\x1a';
}

// The words of a line: runs of bytes between blanks and commas.
template <typename Each>
void forEachWord(std::string_view line, Each each) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSeparator(line[i])) ++i;
    const std::size_t begin = i;
    while (i < line.size() && !isSeparator(line[i])) ++i;
    if (i > begin) each(line.substr(begin, i - begin));
  }
}

bool isFileCommand(std::string_view word) {
  return equalsFolded(word, "FI") || equalsFolded(word, "FIL") || equalsFolded(word, "FILE");
}

// Reads a linker's list of names from `pos`: the first, then one after each `,` (the next
// word with no `,` before it is another command). Says whether the text ends just after a
// `,`: the list goes on on the next line.
bool readNameList(std::string_view text, std::size_t pos, BuildList& list) {
  bool expectName = true;
  while (true) {
    while (pos < text.size() && isBlank(text[pos])) ++pos;
    if (pos >= text.size()) return expectName;
    if (!expectName) {
      if (text[pos] != ',') return false;
      ++pos;
      expectName = true;
      continue;
    }
    const std::size_t begin = pos;
    while (pos < text.size() && !isSeparator(text[pos])) ++pos;
    if (pos == begin) return false;  // a `,` with no name before it
    const std::string_view name = text.substr(begin, pos - begin);
    if (name.front() == '@') {
      if (name.size() > 1) list.nested.emplace_back(name.substr(1));
    } else if (name.find('$') == std::string_view::npos) {  // a make file's macro: `$(OBJS)`
      addProgram(list, name);
    }
    expectName = false;
  }
}

// Where the word at `begin` of `line` ends.
std::size_t wordEndAt(std::string_view line, std::size_t begin) {
  while (begin < line.size() && !isSeparator(line[begin])) ++begin;
  return begin;
}

// The programs of `named` in the order `linked` gives, each spelled as `named` first does;
// those `linked` does not name after them, in their order.
std::vector<std::string> inLinkOrder(std::vector<std::string> named,
                                     const std::vector<std::string>& linked) {
  std::vector<std::string> ordered;
  for (const std::string& name : linked) {
    const auto same = std::find_if(named.begin(), named.end(), [&](const std::string& known) {
      return equalsFolded(programStem(known), programStem(name));
    });
    if (same == named.end()) continue;
    ordered.push_back(std::move(*same));
    named.erase(same);
  }
  for (std::string& rest : named) ordered.push_back(std::move(rest));
  return ordered;
}

// The link command's FILE lists give the link order; the dependencies name the programs
// first (and those a macro links, `rtlink fi $(OBJS)`), so each keeps their spelling.
BuildList readRmake(std::string_view text) {
  BuildList list;
  BuildList linked;  // what the FILE lists name, in their order
  forEachLine(text, false, true, [&](std::string_view line) {
    if (!trimmed(line).empty() && trimmed(line).front() == '#') return;  // a directive
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && isSeparator(line[i])) ++i;
      const std::size_t end = wordEndAt(line, i);
      std::string_view word = line.substr(i, end - i);
      i = end;
      if (word.empty()) continue;
      if (isFileCommand(word)) {
        readNameList(line, end, linked);
        for (const std::string& name : linked.programs) addProgram(list, name);
        for (std::string& nested : linked.nested) list.nested.push_back(std::move(nested));
        linked.nested.clear();
        return;
      }
      if (word.front() == '@') {
        if (word.size() > 1) list.nested.emplace_back(word.substr(1));
        continue;
      }
      // A dependency's target ends in `:` (`main.obj:`); `.prg.obj:` is an inference rule.
      if (word.size() > 1 && word.back() == ':') word.remove_suffix(1);
      if (word.front() == '.' || word.find('$') != std::string_view::npos) continue;
      if (hasExtension(word, ".PRG") || hasExtension(word, ".OBJ")) addProgram(list, word);
    }
  });
  list.programs = inLinkOrder(std::move(list.programs), linked.programs);
  return list;
}

BuildList readLinkScript(std::string_view text) {
  BuildList list;
  bool continues = false;  // the last line ended inside a FILE list
  forEachLine(text, true, true, [&](std::string_view line) {
    if (continues) {
      continues = readNameList(line, 0, list);
      return;
    }
    std::size_t i = 0;
    while (i < line.size() && isSeparator(line[i])) ++i;
    const std::size_t end = wordEndAt(line, i);
    const std::string_view word = line.substr(i, end - i);
    if (isFileCommand(word)) {
      continues = readNameList(line, end, list);
      return;
    }
    // Any other command; `@name` words read a nested script.
    forEachWord(line, [&](std::string_view other) {
      if (other.front() == '@' && other.size() > 1) list.nested.emplace_back(other.substr(1));
    });
  });
  return list;
}

BuildList readCompileList(std::string_view text) {
  BuildList list;
  forEachLine(text, false, false, [&](std::string_view line) {
    forEachWord(line, [&](std::string_view word) { addProgram(list, word); });
  });
  return list;
}

BuildList readHbmk(std::string_view text) {
  BuildList list;
  forEachLine(text, true, false, [&](std::string_view line) {
    forEachWord(line, [&](std::string_view word) {
      if (word.front() == '-') return;  // an option
      if (word.front() == '{') {
        const std::size_t close = word.find('}');
        if (close == std::string_view::npos) return;
        word.remove_prefix(close + 1);
      }
      if (word.size() >= 2 && word.front() == '"' && word.back() == '"') {
        word = word.substr(1, word.size() - 2);
      }
      if (word.empty()) return;
      if (word.front() == '@') {
        if (word.size() > 1) list.nested.emplace_back(word.substr(1));
      } else if (hasExtension(word, ".HBP") || hasExtension(word, ".HBM")) {
        list.nested.emplace_back(word);
      } else if (hasExtension(word, ".PRG") || hasNoExtension(word)) {
        addProgram(list, word);
      }
    });
  });
  return list;
}

}  // namespace

bool isFilePattern(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\:");
  return name.find_first_of("*?", slash == std::string_view::npos ? 0 : slash + 1) !=
         std::string_view::npos;
}

bool matchesFilePattern(std::string_view pattern, std::string_view name) {
  const std::size_t slash = pattern.find_last_of("/\\:");
  if (slash != std::string_view::npos) pattern.remove_prefix(slash + 1);
  // The last `*` seen, and where in `name` its run ends so far: a mismatch after it takes
  // one byte more into the run.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t runEnd = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || asciiUpper(pattern[p]) == asciiUpper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      runEnd = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++runEnd;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<BuildFileKind> buildFileKindOf(std::string_view fileName) {
  if (hasExtension(fileName, ".RMK")) return BuildFileKind::kRmake;
  if (hasExtension(fileName, ".LNK")) return BuildFileKind::kLinkScript;
  if (hasExtension(fileName, ".CLP")) return BuildFileKind::kCompileList;
  if (hasExtension(fileName, ".HBP") || hasExtension(fileName, ".HBM")) {
    return BuildFileKind::kHbmk;
  }
  return std::nullopt;
}

BuildList readBuildList(BuildFileKind kind, std::string_view text) {
  switch (kind) {
    case BuildFileKind::kRmake:
      return readRmake(text);
    case BuildFileKind::kLinkScript:
      return readLinkScript(text);
    case BuildFileKind::kCompileList:
      return readCompileList(text);
    case BuildFileKind::kHbmk:
      return readHbmk(text);
  }
  return {};
}

bool buildListNames(const BuildList& list, std::string_view start) {
  const std::string_view stem = programStem(start);
  for (const std::string& program : list.programs) {
    if (equalsFolded(programStem(program), stem)) return true;
  }
  return false;
}

}  // namespace kaltor
