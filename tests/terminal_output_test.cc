// An analysis run's output on a pseudo-terminal: names read as code page 437 bytes are shown as
// their glyphs in the tree; DOT and JSON hold UTF-8 already and show their own characters,
// encoded once. Nothing but printable text and line ends reaches the terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "pty_run.h"

namespace kaltor {
namespace {

using testing::PtyRun;

// MENU is spelled with a code page 437 byte (é), ETAT with é in UTF-8, and the third name is
// UTF-8 for the C1 control CSI, which some terminals take as the start of a sequence.
const std::map<std::string, std::string> kApplication = {
    {"MAIN.PRG", "DO M\x82NU\r\nDO \xC3\xA9TAT\r\nDO \xC2\x9B\r\n"},
    {"M\x82NU.PRG", "* the menu\r\n"},
    {"\xC3\xA9TAT.PRG", "* the state\r\n"},
};

constexpr const char* kCodePage437Menu = "M\xC3\xA9NU.PRG";                   // é, once
constexpr const char* kUtf8Etat = "\xC3\xA9TAT.PRG";                          // é, once
constexpr const char* kUtf8EtatAsGlyphs = "\xE2\x94\x9C\xE2\x8C\x90TAT.PRG";  // ├⌐
constexpr const char* kCsiAsGlyphs = "\xE2\x94\xAC\xC2\xA2.PRG";              // ┬¢

std::string runOnTerminal(std::vector<std::string> arguments, const char* locale) {
  PtyRun run(kApplication, {.locale = locale, .arguments = std::move(arguments)});
  const int status = run.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return run.terminalOutput();
}

void expectOnlyPrintableTextAndLineEnds(const std::string& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == '\r' || byte == '\n') continue;
    ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << int{byte} << " at " << i;
    if (byte == 0xC2 && i + 1 < out.size()) {
      ASSERT_GE(static_cast<unsigned char>(out[i + 1]), 0xA0) << "a C1 control at " << i;
    }
  }
}

TEST(TerminalOutput, TreeShowsGlyphsAndDotAndJsonTheirOwnCharacters) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* locale;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
  };
  const Case cases[] = {
      {"tree",
       {"MAIN"},
       "C.UTF-8",
       {kCodePage437Menu, kUtf8EtatAsGlyphs, kCsiAsGlyphs},
       {kUtf8Etat}},
      {"json",
       {"--format", "json", "MAIN"},
       "C.UTF-8",
       {kCodePage437Menu, kUtf8Etat, kCsiAsGlyphs, "\"kind\": \"program\""},
       {kUtf8EtatAsGlyphs, "\xE2\x94\x9C\xE2\x8C\x90NU"}},
      {"dot",
       {"--format", "dot", "MAIN"},
       "C.UTF-8",
       {kCodePage437Menu, kUtf8Etat, kCsiAsGlyphs, "digraph"},
       {kUtf8EtatAsGlyphs}},
      {"json without UTF-8", {"--format", "json", "MAIN"}, "C", {"M?NU.PRG", "?TAT.PRG"}, {}},
      {"json with a question",
       {"--format", "json", "--xref", "MAIN"},
       "C.UTF-8",
       {kCodePage437Menu, kUtf8Etat, kCsiAsGlyphs},
       {kUtf8EtatAsGlyphs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = runOnTerminal(c.arguments, c.locale);
    for (const std::string& text : c.shown) {
      EXPECT_NE(out.find(text), std::string::npos) << text << " in\n" << out;
    }
    for (const std::string& text : c.notShown) {
      EXPECT_EQ(out.find(text), std::string::npos) << text << " in\n" << out;
    }
    expectOnlyPrintableTextAndLineEnds(out);
  }
}

TEST(TerminalOutput, JsonToAPipeKeepsItsBytes) {
  PtyRun run(kApplication, {.screenOnPipe = true, .arguments = {"--format", "json", "MAIN"}});
  const int status = run.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string& out = run.pipeOutput();
  EXPECT_NE(out.find(std::string("\"") + kCodePage437Menu + "\""), std::string::npos) << out;
  EXPECT_NE(out.find(std::string("\"") + kUtf8Etat + "\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"\xC2\x9B.PRG\""), std::string::npos) << out;
  EXPECT_EQ(out.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace kaltor
