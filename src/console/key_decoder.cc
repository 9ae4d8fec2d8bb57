/*
 * Runs a state machine that takes terminal input one byte at a time and yields a key when a byte
 * completes one. Outside a sequence a byte passes straight through; ESC opens a sequence, the byte
 * after it picks the branch, and parameters gather until a final byte selects the key. Completing
 * a sequence resets the state, so no parameter leaks into the next one. When the bytes stop early
 * the caller must report the timeout, which is the only way a lone Esc key comes out.
 */
#include "console/key_decoder.h"

namespace kaltor {

namespace {

constexpr unsigned char kEscape = 0x1B;
// Longer parameter strings are not sent for any key; such input is dropped as it comes.
constexpr int kMaxSequence = 16;

constexpr bool isFinalByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

std::optional<Key> letterKey(unsigned char final) {
  switch (final) {
    case 'C':
      return Key::named(KeyName::kRight);
    case 'D':
      return Key::named(KeyName::kLeft);
    case 'H':
      return Key::named(KeyName::kHome);
    case 'F':
      return Key::named(KeyName::kEnd);
    default:
      return Key::named(KeyName::kIgnored);
  }
}

std::optional<Key> tildeKey(int parameter) {
  switch (parameter) {
    case 1:
    case 7:
      return Key::named(KeyName::kHome);
    case 4:
    case 8:
      return Key::named(KeyName::kEnd);
    case 3:
      return Key::named(KeyName::kDelete);
    default:
      return Key::named(KeyName::kIgnored);
  }
}

}  // namespace

void KeyDecoder::reset() {
  state_ = State::kGround;
  firstParameter_ = -1;
  secondParameter_ = false;
  length_ = 0;
}

std::optional<Key> KeyDecoder::finishCsi(unsigned char final) {
  // Copied first, because reset() puts the field back to -1.
  const int parameter = firstParameter_;
  reset();
  if (final == '~') return tildeKey(parameter);
  // Letters disregard the parameters, so ESC [ 1 ; 5 D is still Left.
  return letterKey(final);
}

std::optional<Key> KeyDecoder::feed(unsigned char byte) {
  // No sequence holds a control byte: one that comes (Enter, the break key, another ESC)
  // drops the sequence begun and counts for itself.
  if (state_ != State::kGround && byte < 0x20) reset();
  switch (state_) {
    case State::kGround:
      if (byte == kEscape) {
        state_ = State::kEscape;
        return std::nullopt;
      }
      return Key::typed(byte);
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        return std::nullopt;
      }
      if (byte == 'O') {
        state_ = State::kSs3;
        return std::nullopt;
      }
      reset();
      return Key::named(KeyName::kIgnored);
    case State::kSs3:
      reset();
      return letterKey(byte);
    case State::kCsiBracket:
      reset();
      return Key::named(KeyName::kIgnored);
    case State::kDiscard:
      if (!isFinalByte(byte)) return std::nullopt;
      reset();
      return Key::named(KeyName::kIgnored);
    case State::kCsi:
      // `[` is itself in the range of final bytes, so this test must precede the next one.
      // Otherwise ESC [ [ A would end at the second `[`, and the `A` would come out as typed text.
      if (byte == '[' && length_ == 0) {
        state_ = State::kCsiBracket;
        return std::nullopt;
      }
      if (isFinalByte(byte)) return finishCsi(byte);
      if (++length_ > kMaxSequence || byte > 0x3F) {
        // No key sends this: the rest of it is dropped up to its final byte.
        state_ = State::kDiscard;
        return std::nullopt;
      }
      if (byte >= '0' && byte <= '9') {
        // Only digits before the first other byte count: ESC [ 3 ; 5 ~ keeps 3 and is Delete.
        if (!secondParameter_) {
          const int digit = byte - '0';
          firstParameter_ = firstParameter_ < 0 ? digit : firstParameter_ * 10 + digit;
          // Capped at each digit, since sixteen digits would overflow an int.
          if (firstParameter_ > 999) firstParameter_ = 999;
        }
      } else {
        secondParameter_ = true;
      }
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::timeout() {
  if (state_ == State::kGround) return std::nullopt;
  const bool lone = state_ == State::kEscape;
  reset();
  return Key::named(lone ? KeyName::kEscape : KeyName::kIgnored);
}

}  // namespace kaltor
