/*
 * Works on names by their characters alone and never asks the disk. Both `/` and `\` count as
 * separators throughout. Scans for a folder or an extension run from the end of the name, and
 * appendUnderPrefix builds a whole path from the absolute test and the extension rule.
 */
#include "graph/reference_name.h"

namespace kaltor {

namespace {

// Plain loops: find_first_of and find_last_of look each byte up in the set with a call.
bool isSeparator(char c) {
  return c == '/' || c == '\\';
}

}  // namespace

std::string_view folderPart(std::string_view path) {
  for (std::size_t end = path.size(); end > 0; --end) {
    if (isSeparator(path[end - 1])) return path.substr(0, end);
  }
  return {};
}

void appendWithDefaultExtension(std::string& out, std::string_view name,
                                std::string_view extension) {
  out.append(name);
  // Its last part has a `.` when one comes, from the end, before any separator.
  for (std::size_t end = name.size(); end > 0; --end) {
    // `APP.V1/MENU` meets the `/` first and gets the extension, while `MENU.` already ends in a
    // dot and is kept as it is.
    if (name[end - 1] == '.') return;
    if (isSeparator(name[end - 1])) break;
  }
  out.append(extension);
}

std::string withDefaultExtension(std::string_view name, std::string_view extension) {
  std::string out;
  appendWithDefaultExtension(out, name, extension);
  return out;
}

bool namesMethod(std::string_view name) {
  const std::size_t colon = name.find(':');
  // The first colon decides: at 0 or 1 (`:X`, `C:MENU`) the answer is no, even when another colon
  // follows.
  return colon != std::string_view::npos && colon > 1;
}

bool namesFileOnly(std::string_view name) {
  for (const char c : name) {
    if (c == '.' || isSeparator(c)) return true;
  }
  return false;
}

std::string foldedName(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace kaltor

namespace kaltor {

bool isAbsolutePath(std::string_view name) {
  if (!name.empty() && isSeparator(name.front())) return true;
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

void appendUnderPrefix(std::string& out, std::string_view prefix, std::string_view name,
                       std::string_view extension) {
  // The prefix goes in as it stands, so it must bring its own separator or drive colon.
  if (!isAbsolutePath(name)) out.append(prefix);
  appendWithDefaultExtension(out, name, extension);
}

}  // namespace kaltor
