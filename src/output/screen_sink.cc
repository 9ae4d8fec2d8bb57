#include "output/screen_sink.h"

#include "output/control_bytes.h"

namespace kaltor {

namespace {
constexpr int kTabWidth = 8;
constexpr std::string_view kBlanks =
    "                                                                                ";
}  // namespace

ScreenSink::ScreenSink(Console& console) : console_(console), width_(console.lineWidth()) {}

void ScreenSink::writeText(std::string_view text) {
  if (text.empty()) return;
  if (fits(text.size()) && !hasControlByte(text)) return showRun(text);
  const int left = width_ - column_ + 1;
  if (column_ != 1 && text.size() > static_cast<std::size_t>(left)) endLine();
  // Runs of plain characters go to the console in one piece, cut at the line's end.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    const std::size_t room = static_cast<std::size_t>(width_ - column_ + 1);
    while (end < text.size() && end - start < room) {
      const char c = text[end];
      if (c == '\r' || c == '\n' || c == '\t') break;
      ++end;
    }
    if (end > start) {
      showRun(text.substr(start, end - start));
      start = end;
      continue;
    }
    put(text[start]);
    ++start;
  }
}

void ScreenSink::put(char byte) {
  switch (byte) {
    case '\r':
    case '\n':
      endLine();
      return;
    case '\t':
      // At least one blank, then on to the next stop; past the last stop, the line wraps.
      do {
        console_.show(" ");
        advance();
      } while (column_ != 1 && (column_ - 1) % kTabWidth != 0);
      return;
    default:
      console_.show(std::string_view(&byte, 1));
      advance();
  }
}

void ScreenSink::advance() {
  if (++column_ > width_) {
    console_.newLine();
    column_ = 1;
  }
}

void ScreenSink::moveToColumn(int target) {
  target = (target - 1) % width_ + 1;
  if (column_ > target) endLine();
  // The target lies within the line, so the blanks never reach its end.
  if (target > column_)
    console_.show(kBlanks.substr(0, static_cast<std::size_t>(target - column_)));
  column_ = target;
}

}  // namespace kaltor
