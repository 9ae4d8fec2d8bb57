#include "graph/dbase_reader.h"

#include <string>
#include <string_view>
#include <vector>

namespace kaltor {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

void handle(std::string_view line, std::uint32_t number, SourceFacts* facts) {
  const auto w = words(line);
  if (w.empty()) return;
  const std::string first = upper(w[0]);
  Reference ref;
  ref.line = number;
  auto name = [&](std::size_t at) { return at < w.size() ? std::string(w[at]) : std::string(); };
  if (first == "PROCEDURE" || first == "PROC" || first == "FUNCTION" || first == "FUNC") {
    if (w.size() < 2) return;
    facts->units.back().lastLine = number - 1;
    facts->units.push_back(Unit{name(1), number, number, {}});
    return;
  }
  if (first == "DO" && w.size() >= 2) {
    const std::string second = upper(w[1]);
    if (second == "WHILE" || second == "CASE") return;
    ref.kind = ReferenceKind::kCall;
    ref.name = name(1);
    if (w.size() >= 4 && upper(w[2]) == "IN") {
      ref.kind = ReferenceKind::kCallIn;
      ref.inFile = name(3);
    }
  } else if (first == "SET" && w.size() >= 3 && upper(w[1]).starts_with("PROC")) {
    ref.kind = ReferenceKind::kSetProcedure;
    ref.name = name(3);
    ref.additive = w.size() >= 5 && upper(w[4]) == "ADDITIVE";
  } else if (first == "SET" && w.size() >= 4 && upper(w[1]).starts_with("FORM")) {
    ref.kind = ReferenceKind::kFormat;
    ref.name = name(3);
  } else if (first.starts_with("CLOS") && w.size() >= 2 && upper(w[1]).starts_with("PROC")) {
    ref.kind = ReferenceKind::kCloseProcedure;
  } else if (first.starts_with("REPO") && w.size() >= 3) {
    ref.kind = ReferenceKind::kReportForm;
    ref.name = name(2);
  } else if (first.starts_with("LABE") && w.size() >= 3) {
    ref.kind = ReferenceKind::kLabelForm;
    ref.name = name(2);
  } else {
    return;
  }
  ref.dynamic = ref.name.find('&') != std::string::npos || ref.name.starts_with("(");
  facts->units.back().references.push_back(std::move(ref));
}

}  // namespace

FsError readDbaseSource(SourceFile& file, std::span<char> buffer, SourceFacts* facts) {
  std::string all;
  for (;;) {
    const auto result = file.read(buffer.data(), buffer.size());
    if (result.error != FsError::kNone) return result.error;
    if (result.bytes == 0) break;
    all.append(buffer.data(), result.bytes);
  }
  facts->bytes = all.size();
  facts->units.assign(1, Unit{});
  std::uint32_t number = 0;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find_first_of("\r\n", start);
    if (end == std::string::npos) end = all.size();
    handle(std::string_view(all).substr(start, end - start), ++number, facts);
    start = end + 1;
    if (end < all.size() && all[end] == '\r' && start < all.size() && all[start] == '\n') ++start;
  }
  facts->lines = number;
  facts->units.back().lastLine = number;
  return FsError::kNone;
}

}  // namespace kaltor
