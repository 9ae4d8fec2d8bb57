/*
 * Looks each key up in two tables to find its action, then applies that action to a line of bytes
 * and a cursor. Because the lookup is separate from the editing, several keys can share one
 * action. The cursor stays between 0 and the length of the text, and the insertions and erasures
 * rely on that. Finishing and breaking leave the text untouched for the caller to read.
 */
#include "console/line_editor.h"

namespace kaltor {

namespace {

constexpr unsigned char ctrl(char letter) {
  // Keeps the low five bits: `C` is 0x43 and gives 0x03, the byte a terminal sends for Ctrl-C.
  return static_cast<unsigned char>(letter & 0x1F);
}

struct ByteBinding {
  unsigned char byte;
  EditAction action;
};

// Searched before the general rule for bytes in actionFor. 0x7F needs its entry here, as that rule
// would insert it like any character from 0x20 up.
constexpr ByteBinding kControlBytes[] = {
    {'\r', EditAction::kFinish},
    {'\n', EditAction::kFinish},
    {ctrl('C'), EditAction::kBreak},
    {0x7F, EditAction::kDeleteBefore},
    {ctrl('H'), EditAction::kDeleteBefore},
    {ctrl('D'), EditAction::kDeleteAt},
    {ctrl('B'), EditAction::kMoveLeft},
    {ctrl('F'), EditAction::kMoveRight},
    {ctrl('A'), EditAction::kMoveHome},
    {ctrl('E'), EditAction::kMoveEnd},
    {ctrl('K'), EditAction::kDeleteToEnd},
    {ctrl('U'), EditAction::kClearAll},
};

struct NameBinding {
  KeyName name;
  EditAction action;
};

constexpr NameBinding kNamedKeys[] = {
    {KeyName::kLeft, EditAction::kMoveLeft},   {KeyName::kRight, EditAction::kMoveRight},
    {KeyName::kHome, EditAction::kMoveHome},   {KeyName::kEnd, EditAction::kMoveEnd},
    {KeyName::kDelete, EditAction::kDeleteAt}, {KeyName::kEscape, EditAction::kClearAll},
};

}  // namespace

EditAction actionFor(Key key) {
  if (key.name == KeyName::kByte) {
    for (const auto& binding : kControlBytes) {
      if (binding.byte == key.byte) return binding.action;
    }
    // Other control bytes have no meaning here; bytes from 0x80 up are characters.
    return key.byte < 0x20 ? EditAction::kIgnore : EditAction::kInsert;
  }
  for (const auto& binding : kNamedKeys) {
    if (binding.name == key.name) return binding.action;
  }
  return EditAction::kIgnore;
}

EditResult LineEditor::press(Key key) {
  switch (actionFor(key)) {
    case EditAction::kInsert:
      // The limit counts bytes. A refused key changes neither text nor cursor, and moving and
      // deleting still work on a full line.
      if (text_.size() >= limit_) return EditResult::kRefused;
      text_.insert(cursor_, 1, static_cast<char>(key.byte));
      ++cursor_;
      break;
    case EditAction::kFinish:
      return EditResult::kFinished;
    case EditAction::kBreak:
      return EditResult::kBroken;
    case EditAction::kDeleteBefore:
      // The cursor steps back first, so the byte to its left goes: in `abc` with the cursor at 2,
      // `b` is erased and the cursor is at 1.
      if (cursor_ > 0) text_.erase(--cursor_, 1);
      break;
    case EditAction::kDeleteAt:
      if (cursor_ < text_.size()) text_.erase(cursor_, 1);
      break;
    case EditAction::kMoveLeft:
      if (cursor_ > 0) --cursor_;
      break;
    case EditAction::kMoveRight:
      if (cursor_ < text_.size()) ++cursor_;
      break;
    case EditAction::kMoveHome:
      cursor_ = 0;
      break;
    case EditAction::kMoveEnd:
      cursor_ = text_.size();
      break;
    case EditAction::kDeleteToEnd:
      // At the end of the line the position equals the length, which erase accepts, removing
      // nothing.
      text_.erase(cursor_);
      break;
    case EditAction::kClearAll:
      text_.clear();
      cursor_ = 0;
      break;
    case EditAction::kIgnore:
      break;
  }
  return EditResult::kContinue;
}

}  // namespace kaltor
