#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kaltor::testing {

// Just enough of a VT100-style terminal to see what a line editor leaves on the screen:
// printable characters (a UTF-8 sequence is one cell), CR, LF, BEL, CSI n A, CSI n C,
// CSI J, CSI H, CSI 2 J; any other sequence is counted in `unknown`. A character written in
// the last column leaves the cursor there until the next character (pending wrap), as
// xterm does. The screen grows downwards without limit.
class VtScreen {
 public:
  explicit VtScreen(int width) : width_(width) {}

  void feed(std::string_view bytes) {
    for (const char c : bytes) step(static_cast<unsigned char>(c));
  }

  // Row `r` with trailing blanks removed.
  std::string row(int r) const {
    if (r < 0 || r >= static_cast<int>(cells_.size())) return {};
    std::string text;
    for (const auto& cell : cells_[r]) text += cell.empty() ? " " : cell;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  int rows() const { return static_cast<int>(cells_.size()); }
  // A new width, as xterm takes it: rows are cut or padded, never rewrapped, and the cursor
  // stays on its row, in the last column at most.
  void resize(int width) {
    width_ = width;
    for (auto& line : cells_) line.resize(static_cast<std::size_t>(width));
    column_ = std::min(column_, width_ - 1);
    pendingWrap_ = false;
  }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }

  int bells = 0;
  int unknown = 0;

 private:
  void step(unsigned char byte) {
    if (!pendingUtf8_.empty() || byte >= 0xC0) {
      pendingUtf8_.push_back(static_cast<char>(byte));
      if (byte < 0xC0 && utf8Complete()) put(std::exchange(pendingUtf8_, {}));
      return;
    }
    if (state_ == State::kEscape) {
      state_ = byte == '[' ? State::kCsi : State::kGround;
      if (state_ == State::kGround) ++unknown;
      parameters_.clear();
      return;
    }
    if (state_ == State::kCsi) {
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::kGround;
        csi(static_cast<char>(byte));
      } else {
        parameters_.push_back(static_cast<char>(byte));
      }
      return;
    }
    switch (byte) {
      case 0x1B:
        state_ = State::kEscape;
        return;
      case '\r':
        column_ = 0;
        pendingWrap_ = false;
        return;
      case '\n':
        ++row_;
        pendingWrap_ = false;
        return;
      case '\a':
        ++bells;
        return;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          ++unknown;
          return;
        }
        put(std::string(1, static_cast<char>(byte)));
    }
  }

  bool utf8Complete() const {
    const auto lead = static_cast<unsigned char>(pendingUtf8_[0]);
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return pendingUtf8_.size() == need;
  }

  void put(std::string cell) {
    if (pendingWrap_) {
      ++row_;
      column_ = 0;
      pendingWrap_ = false;
    }
    at(row_, column_) = std::move(cell);
    if (column_ == width_ - 1) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }

  void csi(char final) {
    const int n = parameters_.empty() ? 1 : std::stoi(parameters_);
    pendingWrap_ = false;
    if (final == 'A' && parameters_.find_first_not_of("0123456789") == std::string::npos) {
      row_ = std::max(0, row_ - n);
    } else if (final == 'C' && parameters_.find_first_not_of("0123456789") == std::string::npos) {
      column_ = std::min(width_ - 1, column_ + n);
    } else if (final == 'J' && parameters_.empty()) {
      if (row_ < rows()) {
        auto& line = cells_[row_];
        for (int c = column_; c < width_; ++c) line[c].clear();
        cells_.resize(row_ + 1);
      }
    } else if (final == 'J' && parameters_ == "2") {
      cells_.clear();
    } else if (final == 'H' && parameters_.empty()) {
      row_ = 0;
      column_ = 0;
    } else {
      ++unknown;
    }
  }

  std::string& at(int r, int c) {
    while (rows() <= r) cells_.emplace_back(width_);
    return cells_[r][c];
  }

  enum class State { kGround, kEscape, kCsi };
  int width_;
  std::vector<std::vector<std::string>> cells_;
  int row_ = 0;
  int column_ = 0;
  bool pendingWrap_ = false;
  State state_ = State::kGround;
  std::string parameters_;
  std::string pendingUtf8_;
};

}  // namespace kaltor::testing
