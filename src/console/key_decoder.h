#pragma once

#include <optional>

#include "console/key.h"

namespace kaltor {

// Turns the bytes a terminal sends into keys. Sequences understood (ESC is 0x1B):
//
//   Left   ESC [ D   ESC O D   (also with modifiers, ESC [ 1 ; 5 D)
//   Right  ESC [ C   ESC O C
//   Home   ESC [ H   ESC O H   ESC [ 1 ~   ESC [ 7 ~
//   End    ESC [ F   ESC O F   ESC [ 4 ~   ESC [ 8 ~
//   Delete ESC [ 3 ~
//
// xterm sends the CSI or SS3 forms, the Linux console and tmux ESC [ 1 ~ and ESC [ 4 ~,
// rxvt ESC [ 7 ~ and ESC [ 8 ~. Every other sequence (arrows up and down, function keys,
// ESC [ [ A of the Linux console, ESC and a printable byte as Alt sends it) is ignored. A
// control byte inside a sequence drops it and counts as itself. An ESC that no byte follows
// within a short wait is the Esc key: the reader then calls timeout().
class KeyDecoder {
 public:
  // The key that this byte completes, if any.
  std::optional<Key> feed(unsigned char byte);
  // No byte came within the wait: a lone ESC is the Esc key, a cut sequence is dropped.
  std::optional<Key> timeout();
  // A sequence has begun, so the reader should wait only briefly for its next byte.
  bool pending() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi, kCsiBracket, kSs3, kDiscard };
  std::optional<Key> finishCsi(unsigned char final);
  void reset();

  State state_ = State::kGround;
  int firstParameter_ = -1;
  bool secondParameter_ = false;
  int length_ = 0;
};

}  // namespace kaltor
