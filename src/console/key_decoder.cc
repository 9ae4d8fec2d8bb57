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
      return Key::named(KeyName::Right);
    case 'D':
      return Key::named(KeyName::Left);
    case 'H':
      return Key::named(KeyName::Home);
    case 'F':
      return Key::named(KeyName::End);
    default:
      return Key::named(KeyName::Ignored);
  }
}

std::optional<Key> tildeKey(int parameter) {
  switch (parameter) {
    case 1:
    case 7:
      return Key::named(KeyName::Home);
    case 4:
    case 8:
      return Key::named(KeyName::End);
    case 3:
      return Key::named(KeyName::Delete);
    default:
      return Key::named(KeyName::Ignored);
  }
}

}  // namespace

void KeyDecoder::reset() {
  state_ = State::Ground;
  firstParameter_ = -1;
  secondParameter_ = false;
  length_ = 0;
}

std::optional<Key> KeyDecoder::finishCsi(unsigned char final) {
  const int parameter = firstParameter_;
  reset();
  if (final == '~') return tildeKey(parameter);
  return letterKey(final);
}

std::optional<Key> KeyDecoder::feed(unsigned char byte) {
  // No sequence holds a control byte: one that comes (Enter, the break key, another ESC)
  // drops the sequence begun and counts for itself.
  if (state_ != State::Ground && byte < 0x20) reset();
  switch (state_) {
    case State::Ground:
      if (byte == kEscape) {
        state_ = State::Escape;
        return std::nullopt;
      }
      return Key::typed(byte);
    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
        return std::nullopt;
      }
      if (byte == 'O') {
        state_ = State::Ss3;
        return std::nullopt;
      }
      reset();
      return Key::named(KeyName::Ignored);
    case State::Ss3:
      reset();
      return letterKey(byte);
    case State::CsiBracket:
      reset();
      return Key::named(KeyName::Ignored);
    case State::Discard:
      if (!isFinalByte(byte)) return std::nullopt;
      reset();
      return Key::named(KeyName::Ignored);
    case State::Csi:
      if (byte == '[' && length_ == 0) {
        state_ = State::CsiBracket;
        return std::nullopt;
      }
      if (isFinalByte(byte)) return finishCsi(byte);
      if (++length_ > kMaxSequence || byte > 0x3F) {
        // No key sends this: the rest of it is dropped up to its final byte.
        state_ = State::Discard;
        return std::nullopt;
      }
      if (byte >= '0' && byte <= '9') {
        if (!secondParameter_) {
          const int digit = byte - '0';
          firstParameter_ = firstParameter_ < 0 ? digit : firstParameter_ * 10 + digit;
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
  if (state_ == State::Ground) return std::nullopt;
  const bool lone = state_ == State::Escape;
  reset();
  return Key::named(lone ? KeyName::Escape : KeyName::Ignored);
}

}  // namespace kaltor
