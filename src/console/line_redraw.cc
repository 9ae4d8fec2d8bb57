#include "console/line_redraw.h"

#include <algorithm>

namespace kaltor {

namespace {

void appendNumberedSequence(std::string& out, int count, char final) {
  if (count <= 0) return;
  out += "\x1b[";
  out += std::to_string(count);
  out.push_back(final);
}

}  // namespace

Redraw redrawLine(std::string_view prompt, std::string_view text, std::size_t cursor, int width,
                  int cursorRow, const ShowBytes& show) {
  if (width < 1) width = 1;
  const auto w = static_cast<std::size_t>(width);
  Redraw redraw;
  std::string& out = redraw.bytes;
  appendNumberedSequence(out, cursorRow, 'A');
  out += "\r\x1b[J";

  // Each row is written whole and followed by an explicit line end, also when the text ends
  // exactly at a row's end: the cursor then stands on the next row, not in the terminal's
  // pending wrap, and the next redraw can count its rows.
  const std::size_t cells = prompt.size() + text.size();
  for (std::size_t start = 0; start < cells || start == 0; start += w) {
    const std::size_t end = std::min(cells, start + w);
    if (start < prompt.size())
      show(out, prompt.substr(start, std::min(end, prompt.size()) - start));
    if (end > prompt.size()) {
      const std::size_t from = std::max(start, prompt.size()) - prompt.size();
      show(out, text.substr(from, end - prompt.size() - from));
    }
    if (end - start == w) out += "\r\n";
    if (end == cells) break;
  }

  const int endRow = static_cast<int>(cells / w);
  const std::size_t at = prompt.size() + cursor;
  const int row = static_cast<int>(at / w);
  const int column = static_cast<int>(at % w);
  appendNumberedSequence(out, endRow - row, 'A');
  out.push_back('\r');
  appendNumberedSequence(out, column, 'C');
  redraw.cursorRow = row;
  return redraw;
}

int rowAfterPrompt(std::size_t promptLength, int width, int lineWidth) {
  if (width < 1 || promptLength == 0) return 0;
  const auto w = static_cast<std::size_t>(width);
  // The screen breaks its line right after its last column; a terminal narrower than that
  // keeps the cursor in its last column until the next character.
  if (width == lineWidth) return static_cast<int>(promptLength / w);
  return static_cast<int>((promptLength - 1) / w);
}

}  // namespace kaltor
