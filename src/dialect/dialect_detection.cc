#include "dialect/dialect_detection.h"

#include <array>
#include <cstddef>

#include "dialect/lexical.h"

namespace kaltor {

namespace {

constexpr std::array<std::string_view, 8> kFoxProExtensions = {
    ".PJX", ".PJT", ".SCX", ".SPR", ".MNX", ".MPR", ".FRX", ".FXP",
};
constexpr std::array<std::string_view, 6> kClipperExtensions = {
    ".RMK", ".LNK", ".CLP", ".HBP", ".HBM", ".CH",
};

std::string_view extensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view extension = name.substr(dot);
  return extension.find_first_of("/\\") == std::string_view::npos ? extension : std::string_view{};
}

// The files of the kinds of `extensions`, kind by kind: one by its name, more by their count.
template <std::size_t N>
std::string filesEvidence(const std::vector<std::string>& names,
                          const std::array<std::string_view, N>& extensions) {
  std::string evidence;
  for (const std::string_view extension : extensions) {
    std::size_t count = 0;
    std::string_view one;
    for (const std::string& name : names) {
      if (equalsFolded(extensionOf(name), extension)) {
        ++count;
        one = name;
      }
    }
    if (count == 0) continue;
    if (!evidence.empty()) evidence += ", ";
    if (count == 1) {
      evidence += one;
    } else {
      evidence += std::to_string(count) + " " + std::string(extension);
    }
  }
  return evidence;
}

// What in one line of START is Clipper's, if anything.
std::string_view clipperSign(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || isCommentStatement(line)) return {};
  if (line.front() == '#') {
    std::size_t pos = 1;
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    std::size_t end = pos;
    while (end < line.size() && isNameByte(line[end])) ++end;
    if (equalsFolded(line.substr(pos, end - pos), "INCLUDE")) return "#include";
  }
  std::size_t end = 0;
  while (end < line.size() && !isBlank(line[end])) ++end;
  const std::string_view first = line.substr(0, end);
  const std::string_view rest = trimmed(line.substr(end));
  if (isKeyword(first, "STATIC")) {
    std::size_t secondEnd = 0;
    while (secondEnd < rest.size() && isNameByte(rest[secondEnd])) ++secondEnd;
    const std::string_view second = rest.substr(0, secondEnd);
    if (isKeyword(second, "FUNCTION")) return "STATIC FUNCTION";
    if (isKeyword(second, "PROCEDURE")) return "STATIC PROCEDURE";
  }
  if (equalsFolded(first, "LOCAL") && !rest.empty() && rest.front() != '=' &&
      !rest.starts_with(":=")) {
    return "LOCAL";
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"' || c == '\'' || c == '[') {
      i = endOfString(line, i) - 1;
    } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
      break;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      return "// comment";
    }
  }
  return {};
}

// The first Clipper sign in START's text, with its line: `LOCAL on line 4 of MAIN.PRG`.
std::string startEvidence(std::string_view startName, std::string_view text) {
  std::size_t lineNumber = 1;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view sign = clipperSign(text.substr(begin, end - begin));
    if (!sign.empty()) {
      return std::string(sign) + " on line " + std::to_string(lineNumber) + " of " +
             std::string(startName);
    }
    if (end == text.size()) break;
    // CR LF is one line end; a lone CR or LF is one too.
    begin = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    ++lineNumber;
  }
  return {};
}

}  // namespace

DialectChoice detectDialect(const std::vector<std::string>& folderNames, std::string_view startName,
                            std::string_view startText) {
  std::string foxpro = filesEvidence(folderNames, kFoxProExtensions);
  if (!foxpro.empty()) return {Dialect::kFoxPro, std::move(foxpro)};
  std::string clipper = filesEvidence(folderNames, kClipperExtensions);
  const std::string inStart = startEvidence(startName, startText);
  if (!inStart.empty()) {
    if (!clipper.empty()) clipper += ", ";
    clipper += inStart;
  }
  if (!clipper.empty()) return {Dialect::kClipper, std::move(clipper)};
  return {Dialect::kDbase, "no FoxPro or Clipper file or statement"};
}

std::string describeChoice(const DialectChoice& choice) {
  return std::string(dialectName(choice.dialect)) + " (" + choice.evidence + ")";
}

}  // namespace kaltor
