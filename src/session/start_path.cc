/*
 * Turns the two typed answers into the drive prefix and the start file name.
 */
#include "session/start_path.h"

namespace kaltor {

std::string drivePrefixFrom(std::string_view answer) {
  std::string prefix(answer);
  if (prefix.size() == 1) prefix.push_back(':');
  return prefix;
}

std::string startFileNameFrom(std::string_view answer) {
  const std::size_t dot = answer.find('.');
  if (dot == std::string_view::npos) return std::string(answer) + ".PRG";
  // The part kept includes the dot: "MAIN.TXT" becomes "MAIN.PRG".
  return std::string(answer.substr(0, dot + 1)) + "PRG";
}

}  // namespace kaltor
