#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kaltor {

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
