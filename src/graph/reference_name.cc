#include "graph/reference_name.h"

namespace kaltor {

namespace {
constexpr std::string_view kSeparators = "/\\";
}

std::string_view folderPart(std::string_view path) {
  const std::size_t last = path.find_last_of(kSeparators);
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

void appendWithDefaultExtension(std::string& out, std::string_view name,
                                std::string_view extension) {
  out.append(name);
  if (name.substr(folderPart(name).size()).find('.') == std::string_view::npos) {
    out.append(extension);
  }
}

std::string withDefaultExtension(std::string_view name, std::string_view extension) {
  std::string out;
  appendWithDefaultExtension(out, name, extension);
  return out;
}

bool namesFileOnly(std::string_view name) {
  return name.find_first_of("/\\.") != std::string_view::npos;
}

std::string foldedName(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace kaltor
