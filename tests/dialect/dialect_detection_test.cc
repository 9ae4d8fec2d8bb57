/*
 * Covers the guess of a program's dialect from its folder's file names and the text of the start
 * file. The expected text holds both the dialect and its reasons, so a right answer for a wrong
 * reason fails too. FoxPro files decide first, whatever the text says; otherwise Clipper's files
 * and statements count, then FoxPro's statements, and dBase is what remains when nothing is found.
 * The second test covers dialects given by name.
 */
#include "dialect/dialect_detection.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kaltor {
namespace {

TEST(DialectDetection, FilesFirstThenStartText) {
  struct Case {
    std::vector<std::string> folder;
    std::string_view startText;
    std::string_view choice;
  };
  // Extensions count in any case. One file of a kind is named and several are counted, so
  // `cli.scx` and `FORN.SCX` become `2 .SCX`. `OLD.RMK`, whose extension is a Clipper sign in
  // another row, is not mentioned, since FoxPro's files settle it.
  const std::vector<std::string> fox = {"MAIN.PRG", "main.pjx", "MAIN.PJT", "cli.scx",
                                        "CLI.SCT",  "FORN.SCX", "menu.mpr", "OLD.RMK"};
  // Nothing here points to a dialect, so the rows with this folder rest on the start text alone.
  const std::vector<std::string> plain = {"MAIN.PRG", "SUB.PRG", "CLIENTES.DBF", "notes"};
  const std::vector<Case> cases = {
      {fox, "", "foxpro (main.pjx, MAIN.PJT, 2 .SCX, menu.mpr)"},
      {{"APP.FXP"}, "#include \"x.ch\"", "foxpro (APP.FXP)"},
      {{"MAIN.PRG", "Inkey.ch", "app.RMK", "box.CH"}, "", "clipper (app.RMK, 2 .CH)"},
      {{"MAIN.PRG", "APP.HBP"}, "LOCAL x\r\n", "clipper (APP.HBP, LOCAL on line 1 of MAIN.PRG)"},
      {plain, "* main\r\n  #  include \"inkey.ch\"\r\n",
       "clipper (#include on line 2 of MAIN.PRG)"},
      {plain, "\xEF\xBB\xBF#include \"inkey.ch\"\n", "clipper (#include on line 1 of MAIN.PRG)"},
      {plain, "\nstat func Calc()\n", "clipper (STATIC FUNCTION on line 2 of MAIN.PRG)"},
      {plain, "\r\rStatic Procedure Init\r", "clipper (STATIC PROCEDURE on line 3 of MAIN.PRG)"},
      {plain, "clear\r\nx = 1 // half\r\n", "clipper (// comment on line 2 of MAIN.PRG)"},
      {plain, "? 1\r\n  class TCust FROM TBase\r\n", "clipper (CLASS on line 2 of MAIN.PRG)"},
      {plain, "Create Class TCust\r\n", "clipper (CREATE CLASS on line 1 of MAIN.PRG)"},
      {plain, "x = 1\r\nENDCLASS\r\n", "clipper (ENDCLASS on line 2 of MAIN.PRG)"},
      // FoxPro's statements, when no FoxPro file is there; Clipper's come first.
      {plain, "* main\r\nSET TALK OFF\r\n  =inkey(0)\r\n",
       "foxpro (= statement on line 3 of MAIN.PRG)"},
      {plain, "clear\nwait 'Un momento' window nowait\n",
       "foxpro (WAIT WINDOW on line 2 of MAIN.PRG)"},
      {plain, "WAIT 'Pulse una tecla' TO x\n", "dbase (no FoxPro or Clipper file or statement)"},
      {plain, "SCAT MEMVAR\n", "foxpro (SCATTER on line 1 of MAIN.PRG)"},
      {plain, "push key clear\n", "foxpro (PUSH on line 1 of MAIN.PRG)"},
      {plain, "ON SELECTION BAR 1 OF p DO x\n", "foxpro (ON SELECTION on line 1 of MAIN.PRG)"},
      {plain, "Do informes IN reports\n", "foxpro (DO ... IN on line 1 of MAIN.PRG)"},
      {plain, "DO menu\r\nRETURN\r\nFunc Confirm\r\n", "foxpro (FUNCTION on line 3 of MAIN.PRG)"},
      {plain, "function = 1\nPROCEDURE Calc\nFUNCTION\n",
       "dbase (no FoxPro or Clipper file or statement)"},
      {plain, "FUNCTION Calc\nLOCAL x\n", "clipper (LOCAL on line 2 of MAIN.PRG)"},
      {plain, "ON SHUTDOWN DO salir\nLOCAL x\n", "clipper (LOCAL on line 2 of MAIN.PRG)"},
      {plain, "wait = 1\nscatter := 2\nscan = 3\nDO WHILE a IN b\nON KEY\nON ERROR DO e\n",
       "dbase (no FoxPro or Clipper file or statement)"},
      // dBase IV's statements, which FoxPro runs as they are.
      {plain, "SET TALK OFF\nDEFINE MENU mMain\n", "foxpro (DEFINE on line 2 of MAIN.PRG)"},
      {plain, "ON SELECTION PAD p OF m DO x\n", "foxpro (ON SELECTION on line 1 of MAIN.PRG)"},
      {plain, "on key label F1 do help\n", "foxpro (ON KEY LABEL on line 1 of MAIN.PRG)"},
      {plain, "SCAN FOR Overdue()\n", "foxpro (SCAN on line 1 of MAIN.PRG)"},
      {plain, "define wind w from 1,1 to 5,5\n", "foxpro (DEFINE on line 1 of MAIN.PRG)"},
      // What looks like them and is not.
      {plain, "local = 1\r\nlocal := 2\r\n* // old\r\nNOTE #include\r\n",
       "dbase (no FoxPro or Clipper file or statement)"},
      {plain, "? \"http://x\" + [a//b] + 'c//' && see //\r\nstatic = 1\r\n",
       "dbase (no FoxPro or Clipper file or statement)"},
      {plain,
       "DEFINE CLASS TCust AS Custom\r\nENDDEFINE\r\nclass = 1\r\nclass := 2\r\n"
       "x = Class(1)\r\nCLASS\r\n",
       "dbase (no FoxPro or Clipper file or statement)"},
      {{"V1.0/MAIN", "README.TXT"},
       "DO MENU\r\n",
       "dbase (no FoxPro or Clipper file or statement)"},
      {{}, "", "dbase (no FoxPro or Clipper file or statement)"},
  };
  for (const Case& c : cases) {
    // The start file's name goes in separately and appears in the reasons; it need not be in the
    // folder list, which is empty in the last row.
    EXPECT_EQ(describeChoice(detectDialect(c.folder, "MAIN.PRG", c.startText)), c.choice)
        << c.startText;
  }
}

TEST(DialectDetection, NamesOnTheCommandLine) {
  EXPECT_EQ(dialectNamed("FoxPro"), Dialect::kFoxPro);
  EXPECT_EQ(dialectNamed("clipper"), Dialect::kClipper);
  EXPECT_EQ(dialectNamed("dbase"), Dialect::kDbase);
  // `auto` gives nothing, just as an unknown name does, so a caller that accepts it must look for
  // it itself.
  EXPECT_EQ(dialectNamed("auto"), std::nullopt);
  EXPECT_EQ(dialectNamed("harbour"), std::nullopt);
  EXPECT_EQ(dialectName(Dialect::kFoxPro), "foxpro");
}

}  // namespace
}  // namespace kaltor
