#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32_console.h"
#include "temp_folder.h"

namespace kaltor {
namespace {

using testing::TempFolder;

// A plain screen (a pipe or a redirected file) is an exact transcript: every byte as it was
// shown, CR LF for a line end, 0x07 for a beep, nothing for a clear.
TEST(Win32PlainScreen, WritesAnExactTranscriptWithCrLfLineEnds) {
  TempFolder folder;
  const HANDLE file = CreateFileW(L"screen.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  {
    Win32Console screen(file, false);
    EXPECT_EQ(screen.lineWidth(), 80);
    screen.clearScreen();
    screen.show("Enter :");
    screen.beep();
    screen.newLine();
    screen.show(all);
    screen.newLine();
    screen.showUtf8(all);
  }  // the screen is flushed when it goes
  CloseHandle(file);
  EXPECT_EQ(TempFolder::read("screen.txt"), "Enter :\a\r\n" + all + "\r\n" + all);
}

}  // namespace
}  // namespace kaltor
