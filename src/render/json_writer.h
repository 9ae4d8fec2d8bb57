#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/output_stream.h"

namespace kaltor {

// Writes one JSON document to an OutputStream as it is made, laid out as a dump with
// two-space indents lays it out: every member and element on its own line, `[]` and `{}` for
// empty ones. What it writes is held up to a chunk at a time; finish() sends the rest.
// With `scriptSafe`, `<`, `>` and `&` in strings are written as \u escapes (the content of a
// <script type="application/json"> element can then hold no `</script>` or `<!--`).
class JsonWriter {
 public:
  JsonWriter(OutputStream& out, bool scriptSafe);
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The next member's name: plain ASCII, written as it is.
  void key(std::string_view name);

  // A string whose bytes are UTF-8 already (the program's own words).
  void text(std::string_view utf8);
  // A name or path as read: kept where it is valid UTF-8, else every byte from 0x80 up as
  // its code page 437 character (as utf8Name).
  void name(std::string_view bytes);
  void number(std::uint64_t value);
  void boolean(bool value);
  void null();

  // Bytes after the document (its line end).
  void raw(std::string_view bytes);
  // Sends what is held.
  void finish();
  // The output failed: nothing more arrives, so a loop may stop.
  bool failed() const { return out_.failed(); }

 private:
  void beforeValue();
  void newLine();
  void string(std::string_view bytes, bool fromCodePage);
  void sendIfFull();

  OutputStream& out_;
  bool scriptSafe_;
  bool afterKey_ = false;
  std::vector<bool> hasElements_;  // one per open object or array
  std::string held_;
};

}  // namespace kaltor
