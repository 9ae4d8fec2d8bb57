/*
 * Cuts names out of statement lines by counting single spaces, so two in a row enclose an empty
 * word. DO lines are cut at a fixed position, the others at their first, second or third space.
 * Names given an extension come back as new strings; the other names are views into the caller's
 * line and last only as long as its text.
 */
#include "scanner/names.h"

namespace kaltor {

namespace {

constexpr char kBlank = ' ';

// The position of the n-th blank (1-based), or npos when the line holds fewer.
std::size_t nthBlank(std::string_view line, int n) {
  std::size_t pos = std::string_view::npos;
  for (int i = 0; i < n; ++i) {
    pos = line.find(kBlank, pos == std::string_view::npos ? 0 : pos + 1);
    // Without this stop the next pass would search from the beginning again, because npos also
    // stands for "not started".
    if (pos == std::string_view::npos) break;
  }
  return pos;
}

std::string withExtension(std::string_view name, std::string_view extension) {
  std::string fileName;
  fileName.reserve(name.size() + extension.size());
  fileName.append(name).append(extension);
  return fileName;
}

}  // namespace

namespace {
// What follows "DO" and the character after it, whatever it is.
std::string_view afterDo(std::string_view line) {
  return line.size() > 3 ? line.substr(3) : std::string_view();
}
}  // namespace

bool startsDoLoopOrCase(std::string_view line) {
  const std::string_view rest = afterDo(line);
  return rest.starts_with("WHIL") || rest.starts_with("CASE");
}

std::optional<std::string> programCallFileName(std::string_view line) {
  if (startsDoLoopOrCase(line)) return std::nullopt;
  const std::string_view rest = afterDo(line);
  // "DO MENU WITH X" leaves "MENU WITH X" and yields "MENU.PRG"; with no further space the whole
  // rest is the name.
  return withExtension(rest.substr(0, rest.find(kBlank)), ".PRG");
}

std::string reportFormFileName(std::string_view line) {
  const std::size_t second = nthBlank(line, 2);
  const std::size_t begin = second == std::string_view::npos ? 0 : second + 1;
  // "REPORT FORM CUST TO PRINT" has spaces at 6, 11 and 16, so the four characters from 12 give
  // "CUST.FRM".
  const std::size_t third =
      second == std::string_view::npos ? std::string_view::npos : line.find(kBlank, begin);
  return withExtension(
      line.substr(begin, third == std::string_view::npos ? line.npos : third - begin), ".FRM");
}

std::string_view afterThirdBlank(std::string_view line) {
  const std::size_t third = nthBlank(line, 3);
  return third == std::string_view::npos ? std::string_view() : line.substr(third + 1);
}

std::optional<std::string_view> procedureHeadingName(std::string_view line) {
  const std::size_t blank = line.find(kBlank);
  if (blank == std::string_view::npos) return std::nullopt;
  return line.substr(blank + 1);
}

bool closesProcedures(std::string_view line) {
  const std::size_t blank = line.find(kBlank);
  return blank != std::string_view::npos && line.substr(blank + 1).starts_with("PROC");
}

}  // namespace kaltor
