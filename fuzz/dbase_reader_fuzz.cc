// The dBase reader over any bytes, handed out in reads of sizes the input chooses: the facts
// must hold together (lines, units, references), each byte must be asked for once, and the
// facts must not depend on the read sizes nor on NUL bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "graph/dbase_reader.h"
#include "graph/dbase_statement.h"
#include "bytes/stop_bytes_portable.h"
#include "bytes/control_bytes.h"
#include "bytes/stop_bytes.h"

namespace {

using kaltor::kCr;
using kaltor::kCtrlZ;
using kaltor::kLf;
using kaltor::kNul;

// Hands out its bytes in reads whose sizes follow a small generator (seed 0: reads as large as
// asked for), and checks that it is not asked again once it has said it is at its end.
class CountingSource : public kaltor::SourceFile {
 public:
  CountingSource(std::string_view bytes, std::uint32_t seed) : bytes_(bytes), state_(seed) {}

  ReadResult read(char* buffer, std::size_t capacity) override {
    CHECK(!saidEnd_);
    CHECK(capacity > 0);
    std::size_t want = capacity;
    if (state_ != 0) {
      state_ ^= state_ << 13;
      state_ ^= state_ >> 17;
      state_ ^= state_ << 5;
      want = 1 + state_ % (state_ & 0x100 ? 4096 : 9);
    }
    const std::size_t n = std::min({capacity, want, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    lastRead_ = n;
    saidEnd_ = n == 0;
    return {n, kaltor::FsError::kNone};
  }
  kaltor::FsError close() override { return kaltor::FsError::kNone; }

  std::size_t handedOut() const { return pos_; }
  std::size_t lastRead() const { return lastRead_; }

 private:
  std::string_view bytes_;
  std::uint32_t state_;
  std::size_t pos_ = 0;
  std::size_t lastRead_ = 0;
  bool saidEnd_ = false;
};

kaltor::SourceFacts readAll(std::string_view bytes, std::uint32_t seed, std::size_t buffer) {
  CountingSource file(bytes, seed);
  std::vector<char> space(buffer);
  kaltor::SourceFacts facts;
  CHECK(kaltor::readDbaseSource(file, space, &facts) == kaltor::FsError::kNone);
  // Each byte is asked for once, and none after the Ctrl-Z that ends the file.
  const std::size_t ctrlZ = bytes.find(kCtrlZ);
  if (ctrlZ == std::string_view::npos) {
    CHECK(file.handedOut() == bytes.size());
  } else {
    CHECK(file.handedOut() > ctrlZ && file.handedOut() - file.lastRead() <= ctrlZ);
  }
  return facts;
}

// The lines of the bytes before any Ctrl-Z, NULs left out: every CR LF, LF or CR ends one,
// and a last line without a line end counts.
std::uint32_t modelLines(std::string_view text) {
  std::uint32_t lines = 0;
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kCr || text[i] == kLf) {
      ++lines;
      open = false;
      if (text[i] == kCr && i + 1 < text.size() && text[i + 1] == kLf) ++i;
    } else {
      open = true;
    }
  }
  return lines + (open ? 1 : 0);
}

void checkReference(const kaltor::Reference& ref, const kaltor::Unit& unit) {
  CHECK(ref.line >= unit.firstLine && ref.line <= unit.lastLine);
  CHECK(ref.name.size() <= kaltor::kStatementKeep);
  for (const char c : {kNul, kLf, kCr, kCtrlZ}) {
    CHECK(ref.name.find(c) == std::string::npos && ref.inFile.find(c) == std::string::npos);
  }
  // Structure statements name nothing; of the rest, only CLOSE and SET PROCEDURE TO may not.
  const bool named = kaltor::namesSomething(ref.kind) &&
                     ref.kind != kaltor::ReferenceKind::kCloseProcedure &&
                     ref.kind != kaltor::ReferenceKind::kSetProcedure;
  if (named) CHECK(!ref.name.empty());
  if (!kaltor::namesSomething(ref.kind)) CHECK(ref.name.empty());
  if (ref.kind == kaltor::ReferenceKind::kCloseProcedure) CHECK(ref.name.empty());
  CHECK(ref.inFile.empty() == (ref.kind != kaltor::ReferenceKind::kCallIn));
  CHECK(!ref.additive || ref.kind == kaltor::ReferenceKind::kSetProcedure);
  // Only an expression in parentheses holds a blank or a tab.
  for (const std::string* name : {&ref.name, &ref.inFile}) {
    if (name->find_first_of(" \t") != std::string::npos) CHECK(name->front() == '(');
  }
}

void checkFacts(const kaltor::SourceFacts& facts, std::string_view text) {
  CHECK(facts.lines == modelLines(text));
  CHECK(facts.lines <= facts.bytes);
  CHECK(!facts.units.empty());
  CHECK(facts.units.front().name.empty() && facts.units.front().firstLine == 1);
  std::uint32_t previousLine = 0;
  for (std::size_t i = 0; i < facts.units.size(); ++i) {
    const kaltor::Unit& unit = facts.units[i];
    if (i > 0) {
      // One after the other, none empty but the main body, each begun by its heading.
      CHECK(!unit.name.empty());
      CHECK(unit.firstLine == facts.units[i - 1].lastLine + 1);
      CHECK(unit.lastLine >= unit.firstLine);
    }
    CHECK(unit.lastLine + 1 >= unit.firstLine);
    for (const kaltor::Reference& ref : unit.references) {
      checkReference(ref, unit);
      CHECK(ref.line > previousLine);  // one statement a line at most
      previousLine = ref.line;
    }
  }
  CHECK(facts.units.back().lastLine == facts.lines);
}

// The quick first test of a statement never turns away one that names a command.
void checkQuickTest(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (kaltor::commandOf(line) != kaltor::Command::kNone) CHECK(kaltor::canBeginCommand(line));
    begin = end + 1;
  }
}

// The build's stop-byte mask says what the portable one says, for whole and cut blocks.
void checkStopByteMask(std::string_view bytes) {
  const char* const end = bytes.data() + bytes.size();
  for (std::size_t at = 0; at < bytes.size(); at += 61) {
    const char* const p = bytes.data() + at;
    CHECK(kaltor::stopByteMask(p, end) == kaltor::stopByteMaskPortable(p, end));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t seed = 1 + (data[0] | static_cast<std::uint32_t>(data[1]) << 8);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string_view read = bytes.substr(0, bytes.find(kCtrlZ));
  std::string withoutNuls(read);
  std::erase(withoutNuls, kNul);

  const kaltor::SourceFacts facts = readAll(bytes, seed, 1 + seed % 300);
  CHECK(facts.bytes == read.size());
  checkFacts(facts, withoutNuls);
  checkQuickTest(withoutNuls);
  checkStopByteMask(bytes);

  // The same facts whatever the reads, and with the NULs taken out.
  kaltor::SourceFacts whole = readAll(bytes, 0, bytes.size() + 1);
  CHECK(whole == facts);
  kaltor::SourceFacts clean = readAll(withoutNuls, seed, withoutNuls.size() + 1);
  CHECK(clean.bytes == withoutNuls.size());
  clean.bytes = facts.bytes;
  CHECK(clean == facts);
  return 0;
}
