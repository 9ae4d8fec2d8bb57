#pragma once

#include <cstddef>
#include <string>

#include "console/key.h"
#include "platform/keyboard.h"

namespace kaltor {

enum class EditAction {
  kInsert,        // the byte at the cursor
  kFinish,        // Enter: the answer is the whole line
  kBreak,         // the break key
  kDeleteBefore,  // Backspace
  kDeleteAt,      // Delete, Ctrl-D
  kMoveLeft,
  kMoveRight,
  kMoveHome,
  kMoveEnd,
  kDeleteToEnd,  // Ctrl-K
  kClearAll,     // Ctrl-U, a lone Esc
  kIgnore,
};

// What each key does; the one table of keys.
EditAction actionFor(Key key);

enum class EditResult { kContinue, kRefused, kFinished, kBroken };

// The answer being typed and the cursor within it.
class LineEditor {
 public:
  explicit LineEditor(std::size_t limit = kMaxAnswer) : limit_(limit) {}

  // Refused: a character over the limit, which the caller answers with a beep.
  EditResult press(Key key);

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }

 private:
  std::size_t limit_;
  std::string text_;
  std::size_t cursor_ = 0;
};

}  // namespace kaltor
