/*
 * Turns the text in kFailureTableText into message rows and errno rows and answers lookups from
 * them. The text is parsed once, at the first call of a public function, and the rows then live
 * until the program ends, so the references handed out stay valid. A line or name that is not
 * known throws std::invalid_argument out of that first call.
 */
#include "failure_table.h"

#include <array>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "failure_table_text.h"

namespace kaltor::testing {

namespace {

struct Tables {
  std::vector<MessageRow> messages;
  std::vector<ErrnoRow> errnos;
};

// N is deduced from the array, so one loop serves both name tables. Names must match whole and in
// the same case.
template <typename T, std::size_t N>
T lookUp(const std::array<std::pair<std::string_view, T>, N>& names, const std::string& name) {
  for (const auto& [text, value] : names) {
    if (text == name) return value;
  }
  throw std::invalid_argument("failure_messages.txt: unknown name " + name);
}

Failure::Operation operationNamed(const std::string& name) {
  static constexpr std::array<std::pair<std::string_view, Failure::Operation>, 3> kNames = {{
      {"create", Failure::Operation::kCreateReport},
      {"write", Failure::Operation::kWriteReport},
      {"read", Failure::Operation::kReadSource},
  }};
  return lookUp(kNames, name);
}

FsError errorNamed(const std::string& name) {
  // The count must equal the number of entries. With fewer, the rest would be pairs with an empty
  // name, and the empty word left by a line that is too short would match one of them instead of
  // throwing.
  static constexpr std::array<std::pair<std::string_view, FsError>, 15> kNames = {{
      {"not-found", FsError::kNotFound},
      {"not-ready", FsError::kNotReady},
      {"write-protected", FsError::kWriteProtected},
      {"disk-full", FsError::kDiskFull},
      {"media", FsError::kMedia},
      {"other", FsError::kOther},
      {"permission", FsError::kPermission},
      {"too-many-files", FsError::kTooManyFiles},
      {"is-folder", FsError::kIsFolder},
      {"not-open", FsError::kNotOpen},
      {"broken-pipe", FsError::kBrokenPipe},
      {"too-many-links", FsError::kTooManyLinks},
      {"out-of-memory", FsError::kOutOfMemory},
      {"not-regular", FsError::kNotRegular},
      {"no-reader", FsError::kNoReader},
  }};
  return lookUp(kNames, name);
}

Tables parse() {
  Tables tables;
  std::istringstream text{std::string(kFailureTableText)};
  std::string line;
  while (std::getline(text, line)) {
    std::istringstream fields(line);
    std::string kind;
    // The extraction skips leading blanks, so an indented # line is a comment too, and a line of
    // blanks yields no word and is passed over.
    if (!(fields >> kind) || kind.starts_with('#')) continue;
    if (kind == "message") {
      std::string operation, error, message;
      // std::ws takes the blanks before the message, and getline then keeps the rest with its
      // inner blanks: "message write media Bad disk" gives "Bad disk".
      fields >> operation >> error >> std::ws;
      std::getline(fields, message);
      tables.messages.push_back({operationNamed(operation), errorNamed(error), message});
    } else if (kind == "errno") {
      std::string name, error;
      fields >> name >> error;
      tables.errnos.push_back({name, errorNamed(error)});
    } else {
      throw std::invalid_argument("failure_messages.txt: unknown line " + line);
    }
  }
  return tables;
}

const Tables& tables() {
  // Set up on first use. If parse() throws, the static stays unset and the next call parses again.
  static const Tables parsed = parse();
  return parsed;
}

}  // namespace

const std::vector<MessageRow>& messageRows() {
  return tables().messages;
}

const std::vector<ErrnoRow>& errnoRows() {
  return tables().errnos;
}

std::string tableMessage(Failure::Operation operation, FsError error) {
  // The first row for the pair wins. A row with an empty message gives the same result as no row.
  for (const MessageRow& row : messageRows()) {
    if (row.operation == operation && row.error == error) return row.message;
  }
  return {};
}

}  // namespace kaltor::testing
