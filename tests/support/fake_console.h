#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace kaltor::testing {

// A screen that records what a plain screen would show: "\n" for a line end, 0x07 for a
// beep, "<CLEAR>" where the screen is cleared.
class FakeConsole : public Console {
 public:
  explicit FakeConsole(int width = 80) : width_(width) {}
  int lineWidth() const override { return width_; }
  void clearScreen() override { text += "<CLEAR>"; }
  void show(std::string_view bytes) override { text.append(bytes); }
  void showUtf8(std::string_view utf8) override {
    text.append(utf8);
    utf8Shown += utf8.size();
  }
  void newLine() override { text.push_back('\n'); }
  void beep() override { text.push_back('\a'); }
  void flush() override {
    ++flushes;
    flushedAt = text.size();
  }

  std::string text;
  std::size_t utf8Shown = 0;  // how many of its bytes came as UTF-8 text
  int flushes = 0;
  std::size_t flushedAt = 0;  // how much of `text` had been shown at the last flush

 private:
  int width_;
};

// Answers given in advance; an answer of "\x03" stands for the break key.
class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard(std::initializer_list<std::string> answers) : answers_(answers) {}
  explicit ScriptedKeyboard(const std::vector<std::string>& answers)
      : answers_(answers.begin(), answers.end()) {}
  Answer readAnswer(std::string_view, AnswerEcho& echo) override {
    Answer answer;
    if (answers_.empty()) return answer;
    const std::string typed = answers_.front();
    answers_.pop_front();
    if (typed == "\x03") {
      answer.broken = true;
      return answer;
    }
    for (const char c : typed) {
      if (answer.text.size() >= kMaxAnswer) {
        echo.beep();
        continue;
      }
      answer.text.push_back(c);
      echo.echo(c);
    }
    return answer;
  }

 private:
  std::deque<std::string> answers_;
};

}  // namespace kaltor::testing
