#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace kaltor {

// The keys of the line editor, as a keyboard decoder delivers them: a byte typed (a printable
// character or a control key), or a key that the terminal sends as a sequence of bytes.
enum class KeyName { Byte, Left, Right, Home, End, Delete, Escape, Ignored };

struct Key {
  KeyName name = KeyName::Ignored;
  unsigned char byte = 0;  // the byte typed, for KeyName::Byte only

  static constexpr Key typed(unsigned char byte) { return {KeyName::Byte, byte}; }
  static constexpr Key named(KeyName name) { return {name, 0}; }
  friend bool operator==(const Key&, const Key&) = default;
};

enum class EditAction {
  Insert,        // the byte at the cursor
  Finish,        // Enter: the answer is the whole line
  Break,         // the break key
  DeleteBefore,  // Backspace
  DeleteAt,      // Delete, Ctrl-D
  MoveLeft,
  MoveRight,
  MoveHome,
  MoveEnd,
  DeleteToEnd,  // Ctrl-K
  ClearAll,     // Ctrl-U, a lone Esc
  Ignore,
};

// What each key does; the one table of keys.
EditAction actionFor(Key key);

enum class EditResult { Continue, Refused, Finished, Broken };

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

// Turns bytes of the prompt or the answer into what the terminal shows for them, one column
// for each byte, appended to `out`.
using ShowBytes = std::function<void(std::string& out, std::string_view bytes)>;

// One redraw of the prompt and the answer, which run over as many rows of `width` columns as
// they need. Rows are counted from the prompt's first row.
struct Redraw {
  std::string bytes;  // terminal output, to be sent in one write
  int cursorRow = 0;  // where the cursor stands afterwards
};

// Redraws the line in place when the cursor stands on row `cursorRow`, leaving the cursor
// at `cursor` in the answer. Uses CR, LF, CSI n A (up), CSI n C (right) and CSI J.
Redraw redrawLine(std::string_view prompt, std::string_view text, std::size_t cursor, int width,
                  int cursorRow, const ShowBytes& show);

// The row the cursor stands on right after the prompt was written by a screen that breaks
// its lines after `lineWidth` columns, on a terminal of `width` columns.
int rowAfterPrompt(std::size_t promptLength, int width, int lineWidth);

}  // namespace kaltor
