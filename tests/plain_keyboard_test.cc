#include "console/plain_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fd_byte_input.h"

namespace kaltor {
namespace {

class RecordingEcho : public AnswerEcho {
 public:
  void echo(char byte) override { shown.push_back(byte); }
  void beep() override { shown.push_back('\a'); }
  std::string shown;
};

// A pipe whose write end stays open until the test closes it.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    closeWriter();
  }
  void write(const std::string& bytes) {
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriter() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

struct Case {
  std::string input;
  std::vector<std::string> answers;  // "\x03" marks an answer ended by the break key
};

TEST(PlainKeyboard, LineEndsBreakAndEndOfInput) {
  const std::string longest(kMaxAnswer, 'x');
  const std::vector<Case> cases = {
      {"C\nMAIN\n", {"C", "MAIN"}},  {"C\r\nMAIN\r\n", {"C", "MAIN"}},
      {"C\rMAIN\r", {"C", "MAIN"}},  {"\r\r\n", {"", ""}},
      {"\n\r\nB", {"", "", "B"}},    {" A \n", {" A ", ""}},
      {"AB\x03", {"\x03"}},          {"A", {"A", "", ""}},
      {longest + "yz\n", {longest}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Pipe pipe;
    pipe.write(c.input);
    pipe.closeWriter();
    PlainKeyboard keyboard(std::make_unique<FdByteInput>(pipe.fds[0]));
    for (const std::string& expected : c.answers) {
      RecordingEcho echo;
      const Answer answer = keyboard.readAnswer("", echo);
      if (expected == "\x03") {
        EXPECT_TRUE(answer.broken);
      } else {
        EXPECT_FALSE(answer.broken);
        EXPECT_EQ(answer.text, expected);
      }
    }
  }
}

TEST(PlainKeyboard, RefusedCharactersBeep) {
  Pipe pipe;
  pipe.write(std::string(kMaxAnswer, 'x') + "yz\n");
  pipe.closeWriter();
  PlainKeyboard keyboard(std::make_unique<FdByteInput>(pipe.fds[0]));
  RecordingEcho echo;
  EXPECT_EQ(keyboard.readAnswer("", echo).text.size(), kMaxAnswer);
  EXPECT_EQ(echo.shown, std::string(kMaxAnswer, 'x') + "\a\a");
}

// A script that waits for the next prompt before it answers must not be kept waiting by a
// look for the LF after a CR: the answer ends at the CR, and the LF is dropped later.
TEST(PlainKeyboard, AnswerEndedByCarriageReturnNeedsNoFurtherByte) {
  Pipe pipe;
  ASSERT_EQ(::fcntl(pipe.fds[0], F_SETFL, O_NONBLOCK), 0);
  PlainKeyboard keyboard(std::make_unique<FdByteInput>(pipe.fds[0]));
  RecordingEcho echo;
  pipe.write("C\r");
  EXPECT_EQ(keyboard.readAnswer("", echo).text, "C");
  pipe.write("\nMAIN\n");
  EXPECT_EQ(keyboard.readAnswer("", echo).text, "MAIN");
}

}  // namespace
}  // namespace kaltor
