/*
 * Builds indented JSON text in a buffer and passes it to the output stream in chunks. Every value
 * goes through beforeValue(), which alone decides on the comma, line break and indent, using a
 * stack with one flag per open object or array. The begin and end calls must pair up, as the end
 * calls pop that stack unchecked, and finish() must come last or the tail of the document is lost.
 */
#include "render/json_writer.h"

#include <array>
#include <charconv>

#include "console/cp437.h"
#include "render/utf8_name.h"

namespace kaltor {

namespace {

// A threshold and not a limit: the size is checked only before an element, so one long string can
// take the buffer past it.
constexpr std::size_t kChunkBytes = 64 * 1024;

// What a byte of a string needs.
enum class ByteClass : unsigned char { kPlain, kEscape, kScript, kHigh };

constexpr std::array<ByteClass, 256> byteClasses() {
  std::array<ByteClass, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    if (c < 0x20 || c == '"' || c == '\\') {
      classes[c] = ByteClass::kEscape;
    } else if (c == '<' || c == '>' || c == '&') {
      classes[c] = ByteClass::kScript;
    } else if (c >= 0x80) {
      classes[c] = ByteClass::kHigh;
    }
  }
  return classes;
}

// Built at compile time, so that string() needs a single lookup per byte. Bytes that match no case
// keep the zero value, kPlain.
constexpr std::array<ByteClass, 256> kByteClasses = byteClasses();

// A control byte, quote or backslash as JSON writes it: the short escapes where there is one,
// else \u with four lower-case hex digits.
void appendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out.append("\\\"");
      return;
    case '\\':
      out.append("\\\\");
      return;
    case '\b':
      out.append("\\b");
      return;
    case '\t':
      out.append("\\t");
      return;
    case '\n':
      out.append("\\n");
      return;
    case '\f':
      out.append("\\f");
      return;
    case '\r':
      out.append("\\r");
      return;
    default:
      break;
  }
  constexpr char kHex[] = "0123456789abcdef";
  const char code[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
  out.append(code, sizeof code);
}

}  // namespace

JsonWriter::JsonWriter(OutputStream& out, bool scriptSafe) : out_(out), scriptSafe_(scriptSafe) {
  // The extra room lets an ordinary element cross the threshold without a reallocation.
  held_.reserve(kChunkBytes + 4096);
}

void JsonWriter::sendIfFull() {
  if (held_.size() >= kChunkBytes) finish();
}

// The held text is cleared even if the output has failed, so memory does not grow while a caller
// carries on.
void JsonWriter::finish() {
  if (!held_.empty() && !out_.failed()) out_.write(held_);
  held_.clear();
}

void JsonWriter::newLine() {
  held_.push_back('\n');
  held_.append(2 * hasElements_.size(), ' ');
}

// A value after a key stays on the key's line, and the root value gets nothing before it.
// Otherwise a comma is added if the container already has an element, then a new line. The
// elements 1 and 2 of an array thus end up on two lines, with the comma after the 1.
void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (hasElements_.empty()) return;
  sendIfFull();
  if (hasElements_.back()) held_.push_back(',');
  hasElements_.back() = true;
  newLine();
}

void JsonWriter::key(std::string_view name) {
  // The key counts as the element and takes the comma and indent; afterKey_ then keeps its value
  // from taking them again.
  beforeValue();
  held_.push_back('"');
  held_.append(name).append("\": ");
  afterKey_ = true;
}

void JsonWriter::beginObject() {
  beforeValue();
  held_.push_back('{');
  hasElements_.push_back(false);
}

void JsonWriter::beginArray() {
  beforeValue();
  held_.push_back('[');
  hasElements_.push_back(false);
}

void JsonWriter::endObject() {
  const bool any = hasElements_.back();
  // Popped before newLine(), so the closing brace is indented one level less than the members. An
  // empty object gets no line break and stays `{}`.
  hasElements_.pop_back();
  if (any) newLine();
  held_.push_back('}');
}

void JsonWriter::endArray() {
  const bool any = hasElements_.back();
  hasElements_.pop_back();
  if (any) newLine();
  held_.push_back(']');
}

void JsonWriter::string(std::string_view bytes, bool fromCodePage) {
  beforeValue();
  held_.push_back('"');
  // Whether bytes from 0x80 up stay as they are: asked only once one is met.
  enum class High { kUnknown, kKeep, kConvert } high = fromCodePage ? High::kUnknown : High::kKeep;
  // Start of the bytes not yet copied. `continue` leaves a byte in the run, while `break` follows
  // after the run and the byte's replacement have been appended, and the run restarts behind it.
  // For a"b the quote at index 1 sends `a` and the escape, run becomes 2, and `b` is appended
  // after the loop.
  std::size_t run = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    switch (kByteClasses[c]) {
      case ByteClass::kPlain:
        continue;
      case ByteClass::kHigh:
        // Validity is judged on the whole string and once only, so a string is never partly kept
        // and partly converted.
        if (high == High::kUnknown) high = isValidUtf8(bytes) ? High::kKeep : High::kConvert;
        if (high == High::kKeep) continue;
        held_.append(bytes, run, i - run).append(cp437Glyph(c));
        break;
      case ByteClass::kScript:
        if (!scriptSafe_) continue;
        held_.append(bytes, run, i - run);
        appendEscape(held_, c);
        break;
      case ByteClass::kEscape:
        held_.append(bytes, run, i - run);
        appendEscape(held_, c);
        break;
    }
    run = i + 1;
  }
  held_.append(bytes, run).push_back('"');
}

void JsonWriter::text(std::string_view utf8) {
  string(utf8, false);
}

void JsonWriter::name(std::string_view bytes) {
  string(bytes, true);
}

void JsonWriter::number(std::uint64_t value) {
  beforeValue();
  // The largest 64-bit value has 20 digits, so the conversion always fits and its error code needs
  // no check.
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  held_.append(digits, written.ptr);
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  held_.append(value ? "true" : "false");
}

void JsonWriter::null() {
  beforeValue();
  held_.append("null");
}

void JsonWriter::raw(std::string_view bytes) {
  held_.append(bytes);
}

}  // namespace kaltor
