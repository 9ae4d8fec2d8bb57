#pragma once

namespace kaltor {

// The keys of the line editor, as a keyboard decoder delivers them: a byte typed (a printable
// character or a control key), or a key that the terminal sends as a sequence of bytes.
enum class KeyName { kByte, kLeft, kRight, kHome, kEnd, kDelete, kEscape, kIgnored };

struct Key {
  KeyName name = KeyName::kIgnored;
  unsigned char byte = 0;  // the byte typed, for KeyName::kByte only

  static constexpr Key typed(unsigned char byte) { return {KeyName::kByte, byte}; }
  static constexpr Key named(KeyName name) { return {name, 0}; }
  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace kaltor
