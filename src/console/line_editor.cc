#include "console/line_editor.h"

namespace kaltor {

namespace {

constexpr unsigned char ctrl(char letter) {
  return static_cast<unsigned char>(letter & 0x1F);
}

struct ByteBinding {
  unsigned char byte;
  EditAction action;
};

constexpr ByteBinding kControlBytes[] = {
    {'\r', EditAction::Finish},
    {'\n', EditAction::Finish},
    {ctrl('C'), EditAction::Break},
    {0x7F, EditAction::DeleteBefore},
    {ctrl('H'), EditAction::DeleteBefore},
    {ctrl('D'), EditAction::DeleteAt},
    {ctrl('B'), EditAction::MoveLeft},
    {ctrl('F'), EditAction::MoveRight},
    {ctrl('A'), EditAction::MoveHome},
    {ctrl('E'), EditAction::MoveEnd},
    {ctrl('K'), EditAction::DeleteToEnd},
    {ctrl('U'), EditAction::ClearAll},
};

struct NameBinding {
  KeyName name;
  EditAction action;
};

constexpr NameBinding kNamedKeys[] = {
    {KeyName::Left, EditAction::MoveLeft},   {KeyName::Right, EditAction::MoveRight},
    {KeyName::Home, EditAction::MoveHome},   {KeyName::End, EditAction::MoveEnd},
    {KeyName::Delete, EditAction::DeleteAt}, {KeyName::Escape, EditAction::ClearAll},
};

void appendNumberedSequence(std::string& out, int count, char final) {
  if (count <= 0) return;
  out += "\x1b[";
  out += std::to_string(count);
  out.push_back(final);
}

}  // namespace

EditAction actionFor(Key key) {
  if (key.name == KeyName::Byte) {
    for (const auto& binding : kControlBytes) {
      if (binding.byte == key.byte) return binding.action;
    }
    // Other control bytes have no meaning here; bytes from 0x80 up are characters.
    return key.byte < 0x20 ? EditAction::Ignore : EditAction::Insert;
  }
  for (const auto& binding : kNamedKeys) {
    if (binding.name == key.name) return binding.action;
  }
  return EditAction::Ignore;
}

EditResult LineEditor::press(Key key) {
  switch (actionFor(key)) {
    case EditAction::Insert:
      if (text_.size() >= limit_) return EditResult::Refused;
      text_.insert(cursor_, 1, static_cast<char>(key.byte));
      ++cursor_;
      break;
    case EditAction::Finish:
      return EditResult::Finished;
    case EditAction::Break:
      return EditResult::Broken;
    case EditAction::DeleteBefore:
      if (cursor_ > 0) text_.erase(--cursor_, 1);
      break;
    case EditAction::DeleteAt:
      if (cursor_ < text_.size()) text_.erase(cursor_, 1);
      break;
    case EditAction::MoveLeft:
      if (cursor_ > 0) --cursor_;
      break;
    case EditAction::MoveRight:
      if (cursor_ < text_.size()) ++cursor_;
      break;
    case EditAction::MoveHome:
      cursor_ = 0;
      break;
    case EditAction::MoveEnd:
      cursor_ = text_.size();
      break;
    case EditAction::DeleteToEnd:
      text_.erase(cursor_);
      break;
    case EditAction::ClearAll:
      text_.clear();
      cursor_ = 0;
      break;
    case EditAction::Ignore:
      break;
  }
  return EditResult::Continue;
}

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
