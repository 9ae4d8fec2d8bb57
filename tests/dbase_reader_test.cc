#include "graph/dbase_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bytes/stop_bytes.h"
#include "bytes/stop_bytes_portable.h"
#include "graph/dbase_statement.h"

namespace kaltor {
namespace {

// Hands out its bytes in reads of at most `chunk` bytes and counts what it is asked for.
class ChunkedSource : public SourceFile {
 public:
  ChunkedSource(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}

  ReadResult read(char* buffer, std::size_t capacity) override {
    ++reads;
    if (failAtRead == reads) return {0, FsError::kMedia};
    if (pos_ == bytes_.size()) ++readsAtEnd;
    const std::size_t n = std::min({capacity, chunk_, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return {n, FsError::kNone};
  }
  FsError close() override { return FsError::kNone; }

  std::size_t handedOut() const { return pos_; }
  int reads = 0;
  int readsAtEnd = 0;  // reads made when nothing was left
  int failAtRead = 0;  // the read (from 1) that fails; 0: none

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

SourceFacts readBytes(const std::string& bytes, std::size_t chunk,
                      Dialect dialect = Dialect::kDbase) {
  ChunkedSource file(bytes, chunk);
  SourceFacts facts;
  EXPECT_EQ(readDbaseSource(file, &facts, dialect), FsError::kNone);
  EXPECT_LE(file.readsAtEnd, 1);
  return facts;
}

std::string kindName(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::kCall:
      return "DO";
    case ReferenceKind::kCallIn:
      return "DO-IN";
    case ReferenceKind::kSetProcedure:
      return "SETPROC";
    case ReferenceKind::kCloseProcedure:
      return "CLOSEPROC";
    case ReferenceKind::kReportForm:
      return "REPORT";
    case ReferenceKind::kLabelForm:
      return "LABEL";
    case ReferenceKind::kFormat:
      return "FORMAT";
    case ReferenceKind::kHandler:
      return "HANDLER";
    case ReferenceKind::kInclude:
      return "INCLUDE";
    case ReferenceKind::kFunction:
      return "CALL";
    case ReferenceKind::kIf:
      return "IF";
    case ReferenceKind::kElse:
      return "ELSE";
    case ReferenceKind::kElseIf:
      return "ELSEIF";
    case ReferenceKind::kEndIf:
      return "ENDIF";
    case ReferenceKind::kDoCase:
      return "DOCASE";
    case ReferenceKind::kCase:
      return "CASE";
    case ReferenceKind::kOtherwise:
      return "OTHERWISE";
    case ReferenceKind::kEndCase:
      return "ENDCASE";
    case ReferenceKind::kLoopStart:
      return "LOOP{";
    case ReferenceKind::kLoopEnd:
      return "}LOOP";
    case ReferenceKind::kLoop:
      return "LOOP";
    case ReferenceKind::kExit:
      return "EXIT";
    case ReferenceKind::kReturn:
      return "RETURN";
    case ReferenceKind::kQuit:
      return "QUIT";
  }
  return "?";
}

// Every reference as `LINE KIND NAME`, a `?` after the kind of a dynamic one, then ` IN file`,
// ` ADDITIVE`, a handler's ` ON event`, ` (send)` for a message to Self or Super and ` (parent)`
// for a class's parent where they apply; joined by ` | `. The structure statements only with
// `structure`.
std::string describeReferences(const SourceFacts& facts, bool structure = false) {
  std::string out;
  for (const Unit& unit : facts.units) {
    for (const Reference& ref : unit.references) {
      if (!structure && !namesSomething(ref.kind)) continue;
      if (!out.empty()) out += " | ";
      out += std::to_string(ref.line) + " " + kindName(ref.kind) + (ref.dynamic ? "?" : "");
      if (!ref.name.empty()) out += " " + ref.name;
      if (!ref.inFile.empty()) out += " IN " + ref.inFile;
      if (ref.additive) out += " ADDITIVE";
      if (ref.systemInclude) out += " SYSTEM";
      if (ref.event != HandlerEvent::kNone)
        out += std::string(" ON ") + handlerEventWord(ref.event);
      if (ref.fromMacro) out += " (macro)";
      if (ref.send) out += " (send)";
      if (ref.parent) out += " (parent)";
    }
  }
  return out;
}

// Every unit as `NAME FIRST-LAST` (`main` for the main body), joined by ` | `.
std::string describeUnits(const SourceFacts& facts) {
  std::string out;
  for (const Unit& unit : facts.units) {
    if (!out.empty()) out += " | ";
    out += (unit.name.empty() ? std::string("main") : unit.name) + " " +
           std::to_string(unit.firstLine) + "-" + std::to_string(unit.lastLine);
  }
  return out;
}

struct ReadingCase {
  std::string text;
  std::string references;
  std::string units = "";  // empty: the main body alone, over every line
};

// The result must not depend on how the bytes are split: every case is read whole and in
// small reads, so that every boundary falls inside a line, a line end and a continuation.
void expectReading(const ReadingCase& c, Dialect dialect = Dialect::kDbase) {
  SCOPED_TRACE(::testing::PrintToString(c.text));
  const SourceFacts whole = readBytes(c.text, 1 << 16, dialect);
  EXPECT_EQ(describeReferences(whole), c.references);
  const std::string units = c.units.empty() ? "main 1-" + std::to_string(whole.lines) : c.units;
  EXPECT_EQ(describeUnits(whole), units);
  for (std::size_t chunk = 1; chunk <= 5; ++chunk) {
    const SourceFacts split = readBytes(c.text, chunk, dialect);
    EXPECT_EQ(describeReferences(split), c.references) << "reads of " << chunk;
    EXPECT_EQ(describeUnits(split), units) << "reads of " << chunk;
    EXPECT_EQ(split.lines, whole.lines) << "reads of " << chunk;
    EXPECT_EQ(split.bytes, whole.bytes) << "reads of " << chunk;
  }
}

TEST(DbaseReader, Calls) {
  const ReadingCase cases[] = {
      {"DO MENU", "1 DO MENU"},
      {"do menu", "1 DO menu"},
      {"  \tDo Menu WITH a, b", "1 DO Menu"},
      {"DO\tMENU", "1 DO MENU"},
      {"DO X.PRG", "1 DO X.PRG"},
      {"DO app\\sub\\X", "1 DO app\\sub\\X"},
      // A keyword ends at a blank, a tab or the end.
      {"DONE", ""},
      {"DOCUMENT = 1", ""},
      {"DOSIDLE()", ""},
      {"DO", ""},
      // Loops and cases are blocks, also abbreviated; three letters are no abbreviation.
      {"DO WHILE .T.", ""},
      {"do whil .not. eof()", ""},
      {"DO WHILE(n > 1)", ""},
      {"DO\tWHILE .T.", ""},
      {"DO CASE", ""},
      {"DO WHI", "1 DO WHI"},
      {"DO WHILEX", "1 DO WHILEX"},
      // The condition may follow without a blank; a name goes on with letters, digits, `_`.
      {"DO WHILE.T.", ""},
      {"do while!eof()", ""},
      {"DO WHILE.NOT.EOF()", ""},
      {"DO CASE&&x", ""},
      {"DO WHILE_X", "1 DO WHILE_X"},
      {"DO WHILE1", "1 DO WHILE1"},
      {"DO WHILE&n", "1 DO? WHILE&n"},
      // DO FORM is no dBase III statement; a program named FORM is called.
      {"DO FORM entry", ""},
      {"DO FORM", "1 DO FORM"},
      {"DO FORM WITH 1", "1 DO FORM"},
      // IN right after the name names the file of the procedure.
      {"DO ADDREC IN LIB", "1 DO-IN ADDREC IN LIB"},
      {"do addrec in lib.prg with 1", "1 DO-IN addrec IN lib.prg"},
      {"DO ADDREC WITH x IN LIB", "1 DO ADDREC"},
      {"DO ADDREC IN", "1 DO ADDREC"},
      // An assignment to a variable named like a command.
      {"do = 1", ""},
      {"DO =2", ""},
  };
  for (const ReadingCase& c : cases) expectReading(c);
}

// The statements that give a unit its structure, and handlers; structure shown with the rest.
TEST(DbaseReader, StructureAndHandlers) {
  struct Case {
    std::string text;
    std::string statements;
  };
  const Case cases[] = {
      {"IF x\nRETURN\nELSE\nENDIF", "1 IF | 2 RETURN | 3 ELSE | 4 ENDIF"},
      {"if(x)\nquit\nelseif y\nendi", "1 IF | 2 QUIT | 3 ELSEIF | 4 ENDIF"},
      {"IF!x\nDO A\nIFX = 1\nIF = 1\nENDIF", "1 IF | 2 DO A | 5 ENDIF"},
      {"DO CASE\ncase a\nCLOSE ALL\nOTHE\nENDCASE",
       "1 DOCASE | 2 CASE | 3 CLOSEPROC | 4 OTHERWISE | 5 ENDCASE"},
      {"do whil .t.\nloop\nexit\nenddo", "1 LOOP{ | 2 LOOP | 3 EXIT | 4 }LOOP"},
      {"FOR i = 1 TO 3\nDO A\nNEXT\nSCAN\nDO B\nENDSCAN\nFOR x\nDO C\nENDFOR",
       "1 LOOP{ | 2 DO A | 3 }LOOP | 4 LOOP{ | 5 DO B | 6 }LOOP | 7 LOOP{ | 8 DO C | 9 }LOOP"},
      {"RETURN\nretu .T.\nRETURN TO MASTER\nQUIT\nCANCEL\nRETURN(x)",
       "1 RETURN | 2 RETURN | 3 RETURN | 4 QUIT | 5 QUIT | 6 RETURN"},
      // A block that can't change what runs after it keeps what it names, not its structure.
      {"IF x\nREPORT FORM R\nELSE\nSET PROC TO L\nENDIF\nDO WHILE y\nSKIP\nENDDO",
       "1 IF | 2 REPORT R | 3 ELSE | 4 SETPROC L | 5 ENDIF"},
      {"IF a\n  DO CASE\n  CASE b\n    REPORT FORM R\n  ENDCASE\nENDIF", "4 REPORT R"},
      {"IF a\n  IF b\n    DO X\n  ENDIF\nENDIF", "1 IF | 2 IF | 3 DO X | 4 ENDIF | 5 ENDIF"},
      // Before its first CASE nothing runs, so a name there keeps the block.
      {"DO CASE\nREPORT FORM R\nCASE a\nENDCASE", "1 DOCASE | 2 REPORT R | 3 CASE | 4 ENDCASE"},
      // A closer that fits no open block keeps the rest of the unit as written.
      {"ENDIF\nIF x\nENDIF\nPROCEDURE P\nIF y\nENDIF", "1 ENDIF | 2 IF | 3 ENDIF"},
      {"IF x\nENDDO\nENDIF", "1 IF | 2 }LOOP | 3 ENDIF"},
      {"ON KEY LABEL F2 DO clientes\nON KEY = 315 DO ayuda WITH 1",
       "1 HANDLER clientes ON key | 2 HANDLER ayuda ON key"},
      {"ON ERROR DO errh WITH ERROR()\nON ESCAPE DO esc\nON READERROR DO re",
       "1 HANDLER errh ON error | 2 HANDLER esc ON escape | 3 HANDLER re ON readerror"},
      {"ON SHUTDOWN DO bye\nON PAGE AT LINE 60 DO foot\nON SELECTION PAD a OF m DO &p",
       "1 HANDLER bye ON shutdown | 2 HANDLER foot ON page | 3 HANDLER? &p ON selection"},
      {"SET KEY -1 TO help\nset key 28 to\nON KEY\nON ERROR ?? CHR(7)\non = 1",
       "1 HANDLER help ON set key"},
      // SET KEY TO with no key limits the index's keys: nothing runs.
      {"SET KEY TO m.custno\nSET KEY TO RANGE \"A\", \"C\"\nset key to\nSET KEY 28 TO m",
       "4 HANDLER m ON set key"},
      // The command is a DO as any other: DO ... IN names its file; a DO WHILE is no command.
      {"ON SELECTION BAR 2 OF p do informes in reports\nON KEY LABEL F3 DO WHILE .T.",
       "1 DO-IN informes IN reports ON selection"},
      // So is a report or a label printed: the key's LABEL is no form.
      {"ON KEY LABEL F5 REPORT FORM stock PREVIEW\non key label f6 labe form vend\n"
       "ON KEY LABEL F7 REPORT\nON KEY LABEL F8 WAIT",
       "1 REPORT stock ON key | 2 LABEL vend ON key"},
      // The menu generator's pads: the procedure in the file LOCFILE's literal names; any
      // other function's value names it at run time.
      {"ON SELECTION PAD q OF _MSYSMENU ;\n\tDO _r1 ;\n\tIN LOCFILE(\"APP\\MAIN\" "
       ",\"MPX;MPR|FXP;PRG\" ,"
       "\"WHERE is MAIN?\")\nDO x IN LOCFILE(cFile, \"PRG\")\nDO y IN Lib() WITH 1",
       "1 DO-IN _r1 IN APP\\MAIN.MPR ON selection | 4 DO-IN? x IN LOCFILE(cFile, \"PRG\") | "
       "5 DO-IN? y IN Lib()"},
      {"TEXT\nIF x\nENDTEXT\n* IF y\nNOTE ENDIF\nQUIT", "6 QUIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(describeReferences(readBytes(c.text, 1 << 16), true), c.statements);
    EXPECT_EQ(describeReferences(readBytes(c.text, 3), true), c.statements);
  }
}

// The quick test derived from the keyword table lets every statement through that commandOf
// reads as a command: every keyword and abbreviation, in any case, followed by any byte.
TEST(DbaseReader, QuickTestNeverTurnsAwayACommand) {
  for (std::size_t i = 1; i < std::size(kKeywords); ++i) {
    EXPECT_LT(kKeywords[i - 1].word, kKeywords[i].word) << "the table is in alphabetical order";
  }
  std::string text;
  for (const Keyword& keyword : kKeywords) {
    for (std::size_t length = std::min<std::size_t>(4, keyword.word.size());
         length <= keyword.word.size(); ++length) {
      for (int next = 0; next < 256; ++next) {
        for (const bool lower : {false, true}) {
          text.assign(keyword.word.substr(0, length));
          if (lower) {
            for (char& c : text) c = static_cast<char>(c | 0x20);
          }
          if (next != 0) text.push_back(static_cast<char>(next));
          text += " x";
          if (commandOf(text) != Command::kNone) {
            EXPECT_TRUE(canBeginCommand(text)) << text;
          }
        }
      }
    }
  }
}

TEST(DbaseReader, DynamicNames) {
  const ReadingCase cases[] = {
      {"DO &prog", "1 DO? &prog"},
      {"DO &prog. WITH 1", "1 DO? &prog."},
      {"DO MENU&n", "1 DO? MENU&n"},
      {"DO (cProg + \"X\") WITH 1", "1 DO? (cProg + \"X\")"},
      {"DO (\"A)\" + (b)) WITH 1", "1 DO? (\"A)\" + (b))"},
      {"DO ( left open  ", "1 DO? ( left open"},
      {"DO ADDREC IN &lib", "1 DO-IN? ADDREC IN &lib"},
      {"DO &proc IN LIB", "1 DO-IN? &proc IN LIB"},
      {"DO ADDREC IN (cLib + \".PRG\")", "1 DO-IN? ADDREC IN (cLib + \".PRG\")"},
      {"SET PROCEDURE TO (cLib) ADDITIVE", "1 SETPROC? (cLib) ADDITIVE"},
      {"SET PROCEDURE TO &lib", "1 SETPROC? &lib"},
      {"REPORT FORM &rep TO PRINT", "1 REPORT? &rep"},
      {"REPORT FORM ?", "1 REPORT? ?"},
      {"LABEL FORM (cLabel)", "1 LABEL? (cLabel)"},
      {"SET FORMAT TO &fmt", "1 FORMAT? &fmt"},
      // A statement made by a macro can't be known.
      {"&cmd", ""},
  };
  for (const ReadingCase& c : cases) expectReading(c);
}

// A dynamic name that is one variable runs the names its unit's string literals give it, and
// only those: read whole and a byte at a time.
TEST(DbaseReader, MacroNamesFromTheUnitsLiterals) {
  const struct {
    Dialect dialect;
    std::string text;
    std::string references;
  } cases[] = {
      {Dialect::kDbase, "prog = \"MENU1\"\r\nDO &prog\r\n", "2 DO? &prog | 2 DO MENU1 (macro)"},
      {Dialect::kDbase,
       "IF x = 1\r\n  PROG = 'MENU1'\r\nELSE\r\n  STORE [MENU2] TO a, prog\r\nENDIF\r\n"
       "DO &prog. WITH 1\r\n",
       "6 DO? &prog. | 6 DO MENU1 (macro) | 6 DO MENU2 (macro)"},
      {Dialect::kDbase, "prog = 'MENU1'\r\nprog = cName\r\nDO &prog\r\n", "3 DO? &prog"},
      {Dialect::kDbase, "DO &prog\r\n", "1 DO? &prog"},
      {Dialect::kDbase,
       "PARAMETERS prog\r\nIF EMPTY(prog)\r\n  prog = 'MENU1'\r\nENDIF\r\nDO &prog", "5 DO? &prog"},
      {Dialect::kDbase, "DO (prog)\r\nprog = 'LATER'\r\nDO (prog + 'X')\r\n",
       "1 DO? (prog) | 1 DO LATER (macro) | 3 DO? (prog + 'X')"},
      // The unit's own assignments: not the main body's, nor a TEXT block's lines.
      {Dialect::kDbase, "prog = 'MENU1'\r\nPROCEDURE P\r\nDO &prog\r\n", "3 DO? &prog"},
      {Dialect::kDbase, "TEXT\r\nprog = 'X'\r\nENDTEXT\r\nDO &prog\r\n", "4 DO? &prog"},
      {Dialect::kDbase, "prog = ;\r\n  'MENU1'\r\nON KEY LABEL F2 DO &prog\r\n",
       "3 HANDLER? &prog ON key | 3 HANDLER MENU1 ON key (macro)"},
      {Dialect::kDbase, "prog = 'A'\r\nprog = ''\r\nDO &prog\r\n", "3 DO? &prog | 3 DO A (macro)"},
      {Dialect::kDbase, "prog = 'PROC1'\r\nDO &prog IN LIB\r\n", "2 DO-IN? &prog IN LIB"},
      // A procedure file is one file: a variable of several values names none of them.
      {Dialect::kFoxPro, "lib = 'UTILS'\r\nSET PROC TO (lib) ADDITIVE\r\n",
       "2 SETPROC? (lib) ADDITIVE | 2 SETPROC UTILS ADDITIVE (macro)"},
      {Dialect::kDbase, "lib = 'A'\r\nlib = 'B'\r\nSET PROCEDURE TO &lib\r\n", "3 SETPROC? &lib"},
      // Function-style calls: a name the runtime takes first makes none.
      {Dialect::kFoxPro, "f = 'Calcula'\r\nx = &f()\r\nf = 'UPPER'\r\n",
       "2 CALL? &f | 2 CALL Calcula (macro)"},
      {Dialect::kClipper,
       "FUNCTION Run(cProg)\r\nIF Empty(cProg)\r\n  cProg := 'X'\r\nENDIF\r\n&cProg()\r\n",
       "2 CALL Empty | 5 CALL? &cProg"},
      {Dialect::kClipper, "LOCAL cProg := 'ONE'\r\n&cProg()\r\n",
       "2 CALL? &cProg | 2 CALL ONE (macro)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{1} << 16}) {
      ChunkedSource file(c.text, chunk);
      SourceFacts facts;
      EXPECT_EQ(readDbaseSource(file, &facts, c.dialect), FsError::kNone);
      EXPECT_EQ(describeReferences(facts), c.references) << "reads of " << chunk;
    }
  }
}

// The calls in the command an ON statement installs run when its event comes: they are the
// event's, its WITH arguments' too. An assignment to `on` installs nothing, and dBase III has
// no function calls.
TEST(DbaseReader, CallsOfAHandlersCommandAreTheEvents) {
  const struct {
    Dialect dialect;
    std::string text;
    std::string references;
  } cases[] = {
      {Dialect::kFoxPro, "ON KEY LABEL F9 =ShowCalc()\r\n", "1 CALL ShowCalc ON key"},
      {Dialect::kFoxPro, "ON ERROR DO errh WITH Where(LINENO())\r\n",
       "1 CALL Where ON error | 1 HANDLER errh ON error"},
      {Dialect::kFoxPro, "on = Calc()\r\nON PAD p OF m ACTIVATE POPUP Pick()\r\n",
       "1 CALL Calc | 2 CALL Pick"},
      {Dialect::kDbase, "ON KEY LABEL F9 =ShowCalc()\r\n", ""},
      // Clipper's SetKey installs the code block it is given: its calls are the key's.
      {Dialect::kClipper, "SetKey( K_F1, {|| HelpMe() } ) ; Show()\r\n",
       "1 CALL SetKey | 1 CALL HelpMe ON set key | 1 CALL Show"},
      {Dialect::kClipper, "bOld := SetKey(-1, {|p, l, v| Foo(p, l, v)})\r\n",
       "1 CALL SetKey | 1 CALL Foo ON set key"},
      {Dialect::kClipper, "bOld := SetKey(K_F1)\r\nSetKey(K_F1, NIL)\r\nSetKey(K_F1, bOld)\r\n",
       "1 CALL SetKey | 2 CALL SetKey | 3 CALL SetKey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    ChunkedSource file(c.text, std::size_t{1} << 16);
    SourceFacts facts;
    EXPECT_EQ(readDbaseSource(file, &facts, c.dialect), FsError::kNone);
    EXPECT_EQ(describeReferences(facts), c.references);
  }
}

// A file longer than the read buffer is kept for the macros too.
TEST(DbaseReader, MacroNamesOfALongFile) {
  const std::string padding(2 * kReadBufferSize, '*');
  const std::string text = "prog = 'MENU1'\r\n" + padding + "\r\nDO &prog\r\n";
  EXPECT_EQ(describeReferences(readBytes(text, 1 << 20)), "3 DO? &prog | 3 DO MENU1 (macro)");
  EXPECT_EQ(describeReferences(readBytes(text, 1000)), "3 DO? &prog | 3 DO MENU1 (macro)");
}

TEST(DbaseReader, ProcedureFilesFormsAndFormats) {
  const ReadingCase cases[] = {
      {"SET PROCEDURE TO LIB", "1 SETPROC LIB"},
      {"set proc to lib additive", "1 SETPROC lib ADDITIVE"},
      {"Set Procedure To Lib.Prg Addi", "1 SETPROC Lib.Prg ADDITIVE"},
      {"SET PROCEDURE TO", "1 SETPROC"},
      {"SET PROC LIB", ""},
      {"SET PRO TO LIB", ""},
      {"SET PROCEDURES TO LIB", ""},
      {"CLOSE PROCEDURE", "1 CLOSEPROC"},
      {"clos proc", "1 CLOSEPROC"},
      {"CLOSE ALL", "1 CLOSEPROC"},
      {"close all  && and the databases", "1 CLOSEPROC"},
      {"CLOSE ALTERNATE", ""},
      {"CLOSE DATABASES", ""},
      {"CLO PROC", ""},
      {"REPORT FORM STOCK TO PRINT", "1 REPORT STOCK"},
      {"repo form stock for qty < 5", "1 REPORT stock"},
      {"REPORT FORM STOCK.FRM", "1 REPORT STOCK.FRM"},
      {"REPORT FORM", ""},
      {"REPORTS FORM STOCK", ""},
      {"LABEL FORM ADDR TO PRINT SAMPLE", "1 LABEL ADDR"},
      {"labe form addr.lbl", "1 LABEL addr.lbl"},
      {"SET FORMAT TO ITEMS", "1 FORMAT ITEMS"},
      {"set form to items", "1 FORMAT items"},
      {"SET FORMAT TO", ""},
      {"SET TALK OFF", ""},
  };
  for (const ReadingCase& c : cases) expectReading(c);
}

TEST(DbaseReader, Comments) {
  const ReadingCase cases[] = {
      {"* DO MENU", ""},
      {"*DO MENU", ""},
      {"   * DO MENU", ""},
      {"NOTE DO MENU", ""},
      {"note do menu", ""},
      {"&& DO MENU", ""},
      {"DO MENU && the main menu", "1 DO MENU"},
      {"DO MENU&&x", "1 DO MENU"},
      {"DO && nothing", ""},
      {"REPORT FORM && STOCK", ""},
      {"SET PROC TO LIB&&x", "1 SETPROC LIB"},
      {"DO&&x", ""},
      // A && inside a string literal is part of it.
      {"DO (\"&&\" + x)", "1 DO? (\"&&\" + x)"},
      {"DO ('&&' + [&&]) && x", "1 DO? ('&&' + [&&])"},
  };
  for (const ReadingCase& c : cases) expectReading(c);
}

// Clipper's comments are blanked before a line is read: one opened by /* hides every line up to
// its */, whatever the lines hold, and the lines after it keep their numbers.
TEST(DbaseReader, ClipperComments) {
  const ReadingCase cases[] = {
      {"/* DO A\nDO B\nFoo() */ DO C\nDO D", "3 DO C | 4 DO D"},
      {"x := 1 /* starts here\n   ShowIt()\n   DO MENU\n*/\nDO D", "5 DO D"},
      {"/*\r\n DO A\r\n*/\r\n\r\nBar()", "5 CALL Bar"},
      // A /* inside a string or after // opens nothing.
      {"? \"/*\"\nDO A", "2 DO A"},
      {"x := 1 // no /* here\nDO A", "2 DO A"},
      // Closed on its line, or closed and opened again.
      {"/* a */ DO A /* b\nDO B */ DO C", "1 DO A | 2 DO C"},
      // What continues is what the code says: a `;` before a comment continues, one in it not.
      {"DO ; // why\nMENU\nDO B", "1 DO MENU | 3 DO B"},
      {"x := 1 // why ;\nDO MENU", "2 DO MENU"},
      {"DO A /* ;\n*/\nDO B", "1 DO A | 3 DO B"},
      // In a TEXT block nothing is a comment.
      {"TEXT\n/*\nENDTEXT\nDO A", "4 DO A"},
      // A heading after a comment closed on its line still begins a unit.
      {"DO A\n/* x\n*/ FUNCTION F\nDO B", "1 DO A | 4 DO B", "main 1-2 | F 3-4"},
      // Left open, it takes the rest of the file.
      {"/* DO A\nDO B", ""},
  };
  for (const ReadingCase& c : cases) expectReading(c, Dialect::kClipper);
  // Read as dBase III, none of it is a comment.
  expectReading({"/*\nDO A\n*/", "2 DO A"});
}

TEST(DbaseReader, ClipperIncludes) {
  const ReadingCase cases[] = {
      {"#include \"app.ch\"\nDO A", "1 INCLUDE app.ch | 2 DO A"},
      {"  #  INCLUDE <inkey.ch>", "1 INCLUDE inkey.ch SYSTEM"},
      {"#include 'util.prg'", "1 INCLUDE util.prg"},
      {"FUNCTION F\n#include \"a.ch\"", "2 INCLUDE a.ch", "main 1-0 | F 1-2"},
      // Commented out, or no name: none.
      {"// #include \"a.ch\"\n/*\n#include \"b.ch\"\n*/", ""},
      {"#include \"\"\n#include x.ch", ""},
      // A directive calls nothing.
      {"#include \"Foo(x).ch\"", "1 INCLUDE Foo(x).ch"},
  };
  for (const ReadingCase& c : cases) expectReading(c, Dialect::kClipper);
  // dBase III reads no directive.
  expectReading({"#include \"app.ch\"", ""});
}

// Harbour's classes: the declaration is the class function's unit and each method's body a
// unit `Class:method`; what they reference, with the lines that say it.
TEST(DbaseReader, HarbourClasses) {
  const ReadingCase cases[] = {
      {"CLASS TA FROM TB\n DATA x INIT Foo()\n METHOD New( n ) INLINE ::Init( Bar( n ) )\n"
       " METHOD Init\n MESSAGE Out METHOD Init\nENDCLASS\nMETHOD Init\n Super:Init()\n"
       " ::Gone( self:Init() )\n o:Show( Baz() )\nRETURN Self\n",
       "1 CALL TB (parent) | 3 CALL TA:Init (send) | 3 CALL Bar | 4 CALL TA:Init | "
       "5 CALL TA:Init | 8 CALL TB:Init (send) | 9 CALL TA:Gone (send) | 9 CALL TA:Init (send) | "
       "10 CALL Baz",
       "main 1-0 | TA 1-6 | TA:Init 7-11"},
      // A method's heading names its class; the declaration's statements are no structure.
      {"FUNCTION Main\n TA():New()\nRETURN\ncreate class TA\n if x\n method New\nend class\n"
       "method New() class TA\n ::New()\n",
       "2 CALL TA | 6 CALL TA:New | 9 CALL TA:New (send)",
       "main 1-0 | Main 1-3 | TA 4-7 | TA:New 8-9"},
      // ACCESS and ASSIGN declare the methods they name (ASSIGN's message is `_x`), and with
      // CLASS begin their bodies; METHOD FUNCTION and METHOD PROCEDURE are METHOD's headings.
      {"CLASS TA\n ACCESS Total\n ASSIGN Total( n )\n ACCESS Sum INLINE Add()\nENDCLASS\n"
       "ACCESS Total CLASS TA\n RETURN Count()\nASSIGN Total( n ) CLASS TA\n Put( n )\n"
       "METHOD FUNCTION Area( n ) CLASS TA\n Calc()\nmethod procedure Draw CLASS TB\n Paint()\n",
       "2 CALL TA:Total | 3 CALL TA:_Total | 4 CALL Add | 7 CALL Count | 9 CALL Put | "
       "11 CALL Calc | 13 CALL Paint",
       "main 1-0 | TA 1-5 | TA:Total 6-7 | TA:_Total 8-9 | TA:Area 10-11 | TB:Draw 12-13"},
      // A code block SetKey installs is the key's handler, in a method too.
      {"CLASS TA\nENDCLASS\nMETHOD Go CLASS TA\n SetKey( K_F1, {|| ::Help(), Hint() } )\n",
       "4 CALL SetKey | 4 CALL TA:Help ON set key (send) | 4 CALL Hint ON set key",
       "main 1-0 | TA 1-2 | TA:Go 3-4"},
      // Outside a class's units a message to Self names nothing; a METHOD of no class begins
      // nothing, and a declaration left open ends at a heading.
      {"::Show()\nMETHOD Show( Foo() )\nCLASS TA\n METHOD Go\nFUNCTION F\n ::Go()\n",
       "4 CALL TA:Go", "main 1-2 | TA 3-4 | F 5-6"},
  };
  for (const ReadingCase& c : cases) expectReading(c, Dialect::kClipper);
  // FoxPro and dBase read no class.
  expectReading({"CLASS TA\nMETHOD New CLASS TA\n", ""}, Dialect::kFoxPro);
}

TEST(DbaseReader, Continuations) {
  const ReadingCase cases[] = {
      {"DO MENU;\n WITH x", "1 DO MENU"},
      {"DO ;\nMENU", "1 DO MENU"},
      {"REPORT ;\r\nFORM ;\r\nSTOCK\r\nDO B", "1 REPORT STOCK | 4 DO B"},
      {"DO MENU ;  \t\nWITH a\nDO B", "1 DO MENU | 3 DO B"},
      {"\n\nDO A;\nB\nDO C", "3 DO A | 5 DO C"},
      // The `;` and the line end read as a blank.
      {"DO MEN;\nU", "1 DO MEN"},
      // An empty line ends a continued statement.
      {"DO ;\n\nMENU", ""},
      // Decided on the line as written: comments continue too.
      {"* note ;\nDO MENU\nDO B", "3 DO B"},
      {"x = 1 && see ;\nDO MENU\nDO B", "3 DO B"},
      {"NOTE ;\nDO MENU", ""},
      // A continuation at the end of the file ends there.
      {"DO MENU;", "1 DO MENU"},
      {"DO MENU;\n", "1 DO MENU"},
      {"   ;\n  DO MENU", "1 DO MENU"},
      {"PROCEDURE ;\nADDREC\nDO X", "3 DO X", "main 1-0 | ADDREC 1-3"},
  };
  for (const ReadingCase& c : cases) expectReading(c);
}

// Clipper and Harbour separate statements on one line by `;`: each is read for itself, at
// the line's number; a `;` in a string or a directive separates nothing.
TEST(DbaseReader, ClipperStatementsOnOneLine) {
  const ReadingCase cases[] = {
      {"IF lX ; DO Foo ; ENDIF\nnX := 1 ; DO Bar", "1 DO Foo | 2 DO Bar"},
      // The block is closed on its line: what follows is outside it.
      {"IF lY ; RETURN ; ENDIF\nBaz()", "2 CALL Baz"},
      {"x := 1 ; FUNCTION F ; DO A", "1 DO A", "main 1-0 | F 1-1"},
      {"? 'a ; DO X' ; DO Y", "1 DO Y"},
      {"#command CLS => Scroll() ; DO Foo", ""},
      {"x := 1 ; TEXT ; DO X\nDO A\nENDTEXT\nDO B", "4 DO B"},
  };
  for (const ReadingCase& c : cases) expectReading(c, Dialect::kClipper);
  // A macro's variable assigned before it on the same line.
  SourceFacts facts = readBytes("cP := 'ONE' ; &cP()\n", 1 << 16, Dialect::kClipper);
  EXPECT_EQ(describeReferences(facts), "1 CALL? &cP | 1 CALL ONE (macro)");
  // dBase III has no such separator.
  expectReading({"x = 1 ; DO Foo\nDO Bar", "2 DO Bar"});
}

// Clipper's conditional compilation: a branch is left out where the file itself makes it
// certain (a name it #defines or #undefs, `#if 0`, an #else after a branch taken); one that
// may be compiled (a name from elsewhere) is read. Lines keep their numbers.
TEST(DbaseReader, ClipperConditionalsLeaveOutWhatIsCertainlyNotCompiled) {
  const ReadingCase cases[] = {
      {"#define LIVE\n#ifdef LIVE\nDO A\n#else\nDO B\n#endif", "3 DO A"},
      {"#ifdef X\nDO A\n#else\nDO B\n#endif", "2 DO A | 4 DO B"},
      {"#if 0\nDO A\nFUNCTION F\n#endif\nDO B", "5 DO B"},
      {"#define X\n#undef X\n#ifdef X\nDO A\n#elif 1\nDO B\n#else\nDO C\n#endif", "6 DO B"},
      {"#ifdef Y\nDO A\n#elif 0\nDO B\n#else\nDO C\n#endif", "2 DO A | 6 DO C"},
      // Nested in a branch left out, a block is left out whole.
      {"#if 0\n#ifdef Y\nDO A\n#else\nDO B\n#endif\n#endif\nDO C", "8 DO C"},
      // A name defined in a branch that may not be compiled is not known.
      {"#ifdef Y\n#define Z\n#endif\n#ifndef Z\nDO A\n#endif", "5 DO A"},
      {"#ifdef Y\n#elif 1\n#define Z\n#endif\n#ifndef Z\nDO A\n#endif", "6 DO A"},
      {"#define G 1\n#IFNDEF G\nDO A\n#ENDIF\nDO B", "5 DO B"},
      // An included file may define or undefine anything.
      {"#define X\n#include \"a.ch\"\n#ifndef X\nDO A\n#endif", "2 INCLUDE a.ch | 4 DO A"},
  };
  for (const ReadingCase& c : cases) expectReading(c, Dialect::kClipper);
  // A file's names are its own: the next file read knows none of them.
  DbaseReader reader(Dialect::kClipper);
  reader.feed("#define LIVE\n");
  reader.finish();
  reader.feed("#ifndef LIVE\nDO A\n#endif\n");
  EXPECT_EQ(describeReferences(reader.finish()), "2 DO A");
  // dBase III has no preprocessor.
  expectReading({"#if 0\nDO A\n#endif", "2 DO A"});
}

// FoxPro's #IF takes a number or a logical: a literal one is certain, and its names are in any
// case; an expression it evaluates when compiling may be either.
TEST(DbaseReader, FoxProConditionalsLeaveOutWhatIsCertainlyNotCompiled) {
  const ReadingCase cases[] = {
      {"#IF .F.\nDO A\n#ELSE\nDO B\n#ENDIF", "4 DO B"},
      {"#if .t.\nDO A\n#elif 1\nDO B\n#endif", "2 DO A"},
      {"#IF 0 && \"off\"\nDO A\n#ENDIF\nDO C", "4 DO C"},
      {"#IF \"2.6\" $ VERSION()\nDO A\n#ELSE\nDO B\n#ENDIF", "2 DO A | 4 DO B"},
      {"#DEFINE live .T.\n#IFNDEF LIVE\nDO A\n#ENDIF\nDO B", "5 DO B"},
  };
  for (const ReadingCase& c : cases) expectReading(c, Dialect::kFoxPro);
}

TEST(DbaseReader, Units) {
  const ReadingCase cases[] = {
      {"DO A\nPROCEDURE A\nDO B\nPROC b\nRETURN", "1 DO A | 3 DO B", "main 1-1 | A 2-3 | b 4-5"},
      {"PROCEDURE A\nDO B\n", "2 DO B", "main 1-0 | A 1-2"},
      {"FUNCTION f(x)\nRETURN x", "", "main 1-0 | f 1-2"},
      {"x = 1\n\tfunc Total && sums\n", "", "main 1-1 | Total 2-2"},
      {"procedure AddRec\r\nprocedure AddRec\r\n", "", "main 1-0 | AddRec 1-1 | AddRec 2-2"},
      {"PROCEDURE", ""},
      {"PROCESSED = .T.", ""},
      {"PROCESS X", ""},
      {"PROCEDURES X", ""},
      {"procedure = 1", ""},
      {"", "", "main 1-0"},
  };
  for (const ReadingCase& c : cases) expectReading(c);
}

TEST(DbaseReader, TextBlocks) {
  const ReadingCase cases[] = {
      {"TEXT\nDO MENU\nENDTEXT\nDO MAIN", "4 DO MAIN"},
      {"  text && menu\n do menu\n  endt\nDO X", "4 DO X"},
      // Inside the block a `;` joins nothing: ENDTEXT still ends it.
      {"TEXT\nfoo ;\nENDTEXT\nDO X", "4 DO X"},
      {"TEXT\nPROCEDURE X\nENDTEXT\nPROCEDURE Y", "", "main 1-3 | Y 4-4"},
      {"TEXT\nDO MENU", ""},
      {"text = \"abc\"\nDO MENU", "2 DO MENU"},
      {"ENDTEXT\nDO X", "2 DO X"},
      {"TEXTS\nDO X", "2 DO X"},
  };
  for (const ReadingCase& c : cases) expectReading(c);
}

struct FileCase {
  const char* name;
  std::string bytes;
  std::string references;
  std::uint32_t lines;
  std::uint64_t bytesRead;
};

TEST(DbaseReader, LineEndsAndFileEnds) {
  const FileCase cases[] = {
      {"lf", "DO A\nDO B\n", "1 DO A | 2 DO B", 2, 10},
      {"cr lf", "DO A\r\nDO B\r\n", "1 DO A | 2 DO B", 2, 12},
      {"lone cr", "DO A\rDO B\r", "1 DO A | 2 DO B", 2, 10},
      {"mixed", "DO A\r\nDO B\nDO C\rDO D", "1 DO A | 2 DO B | 3 DO C | 4 DO D", 4, 20},
      {"lf cr is two line ends", "DO A\n\rDO B", "1 DO A | 3 DO B", 3, 10},
      {"cr cr lf", "DO A\r\r\nDO B", "1 DO A | 3 DO B", 3, 11},
      {"nul between cr and lf", std::string("DO A\r\0\nDO B", 11), "1 DO A | 2 DO B", 2, 11},
      {"nul inside words", std::string("D\0O M\0ENU\0", 10),
       "1 DO M"
       "ENU",
       1, 10},
      {"nul only after the last line end", std::string("DO A\n\0\0", 7), "1 DO A", 1, 7},
      {"empty", "", "", 0, 0},
      {"one line end", "\n", "", 1, 1},
      {"blanks only", "   ", "", 1, 3},
      {"ctrl-z ends the file",
       "DO A\r\n\x1a"
       "DO B\r\n",
       "1 DO A", 1, 6},
      {"ctrl-z inside a line",
       "DO A\x1a"
       "DO B",
       "1 DO A", 1, 4},
      {"ctrl-z after a cr", "DO A\r\x1a\nDO B", "1 DO A", 1, 5},
      {"ctrl-z first",
       "\x1a"
       "DO A",
       "", 0, 0},
      {"ctrl-z ends a continuation", "DO ;\r\nA\x1a;\nB", "1 DO A", 2, 7},
      {"a byte order mark first",
       "\xEF\xBB\xBF"
       "DO A\n",
       "1 DO A", 1, 8},
      {"the mark's start alone",
       "\xEF\xBB"
       "DO A\n",
       "", 1, 7},
      {"the mark after the start",
       "DO A\n\xEF\xBB\xBF"
       "DO B\n",
       "1 DO A", 2, 13},
      {"bytes 0x80 and up in names",
       "DO \x8e"
       "B\xff\r\n",
       "1 DO \x8e"
       "B\xff",
       1, 8},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1 << 16}}) {
      const SourceFacts facts = readBytes(c.bytes, chunk);
      EXPECT_EQ(describeReferences(facts), c.references) << "reads of " << chunk;
      EXPECT_EQ(facts.lines, c.lines) << "reads of " << chunk;
      EXPECT_EQ(facts.bytes, c.bytesRead) << "reads of " << chunk;
      EXPECT_EQ(describeUnits(facts), "main 1-" + std::to_string(c.lines));
    }
  }
}

// A line of any length is read in constant memory: only its start is kept.
TEST(DbaseReader, LongLines) {
  const std::string blanks(100 * 1024, ' ');
  const std::string letters(100 * 1024, 'a');
  const FileCase cases[] = {
      {"call before a long tail", "DO MENU" + blanks + "x\r\nDO B", "1 DO MENU | 2 DO B", 2, 0},
      {"long indent", blanks + "DO MENU\r\nDO B", "1 DO MENU | 2 DO B", 2, 0},
      {"long tab indent", std::string(100 * 1024, '\t') + "DO MENU", "1 DO MENU", 1, 0},
      // The `;` far past the kept start still continues the statement.
      {"continued past the kept start", "x = " + letters + ";\nDO MENU\nDO B", "3 DO B", 3, 0},
      {"call continued past the kept start", "DO MENU " + letters + " ;\nDO X\nDO B",
       "1 DO MENU | 3 DO B", 3, 0},
      {"name cut at the kept start", "DO " + letters,
       "1 DO " + letters.substr(0, kStatementKeep - 3), 1, 0},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::size_t chunk : {std::size_t{7}, std::size_t{4096}, std::size_t{1 << 20}}) {
      const SourceFacts facts = readBytes(c.bytes, chunk);
      EXPECT_EQ(describeReferences(facts), c.references) << "reads of " << chunk;
      EXPECT_EQ(facts.lines, c.lines) << "reads of " << chunk;
      EXPECT_EQ(facts.bytes, c.bytes.size()) << "reads of " << chunk;
    }
  }
}

// A small program in the style of real code, read in reads of every size from 1 to 40 bytes:
// the same facts every time.
TEST(DbaseReader, SameFactsWhateverTheReads) {
  const std::string program =
      "* MAIN.PRG  main menu\r\n"
      "set talk off\r\n"
      "SET PROCEDURE TO Lib\r\n"
      "do while .t.\r\n"
      "   do case\r\n"
      "      case choice = 1\r\n"
      "         DO AddRec WITH ;\r\n"
      "            nId, 'new'\r\n"
      "      case choice = 2\r\n"
      "         REPORT FORM Stock ;\r\n"
      "            TO PRINT  && paper\r\n"
      "      otherwise\r\n"
      "         do &prog\r\n"
      "   endcase\r\n"
      "enddo\r\n"
      "close procedure\r\n"
      "RETURN\r\n"
      "PROCEDURE AddRec\r\n"
      "   TEXT\r\n"
      "   DO NOTHING\r\n"
      "   ENDTEXT\r\n"
      "   DO Save IN Lib\r\n"
      "RETURN\r\n";
  const SourceFacts whole = readBytes(program, 1 << 16);
  EXPECT_EQ(describeReferences(whole),
            "3 SETPROC Lib | 7 DO AddRec | 10 REPORT Stock | 13 DO? &prog | 16 CLOSEPROC | "
            "22 DO-IN Save IN Lib");
  EXPECT_EQ(describeUnits(whole), "main 1-17 | AddRec 18-23");
  EXPECT_EQ(whole.lines, 23u);
  EXPECT_EQ(whole.bytes, program.size());
  for (std::size_t chunk = 1; chunk <= 40; ++chunk) {
    const SourceFacts split = readBytes(program, chunk);
    EXPECT_EQ(describeReferences(split), describeReferences(whole)) << "reads of " << chunk;
    EXPECT_EQ(describeUnits(split), describeUnits(whole)) << "reads of " << chunk;
  }
}

TEST(DbaseReader, AsksForEachByteOnceAndStopsAtCtrlZ) {
  ChunkedSource file("DO A\r\n\x1a" + std::string(1000, 'x'), 4);
  SourceFacts facts;
  ASSERT_EQ(readDbaseSource(file, &facts), FsError::kNone);
  EXPECT_EQ(file.reads, 2);  // the Ctrl-Z is in the second read: no more are made
  EXPECT_EQ(file.handedOut(), 8u);
  EXPECT_EQ(facts.bytes, 6u);

  ChunkedSource plain("DO A\r\nDO B\r\n", 5);
  ASSERT_EQ(readDbaseSource(plain, &facts), FsError::kNone);
  EXPECT_EQ(plain.reads, 4);  // three with bytes, one that finds the end
  EXPECT_EQ(plain.readsAtEnd, 1);
}

TEST(DbaseReader, ReadFailureKeepsWhatWasRead) {
  ChunkedSource file("DO A\r\nDO B\r\nDO C\r\n", 6);
  file.failAtRead = 2;
  SourceFacts facts;
  EXPECT_EQ(readDbaseSource(file, &facts), FsError::kMedia);
  EXPECT_EQ(describeReferences(facts), "1 DO A");
  EXPECT_EQ(facts.lines, 1u);
  EXPECT_EQ(facts.bytes, 6u);
}

TEST(DbaseReader, ReaderServesOneFileAfterAnother) {
  DbaseReader reader;
  EXPECT_FALSE(reader.feed("PROCEDURE X\r\nTEXT\r\nDO A;\x1a"));
  EXPECT_FALSE(reader.feed("DO B\r\n"));  // after the Ctrl-Z: not read
  const SourceFacts first = reader.finish();
  EXPECT_EQ(describeUnits(first), "main 1-0 | X 1-3");
  EXPECT_EQ(first.bytes, 24u);
  EXPECT_TRUE(reader.feed("DO C\r"));
  EXPECT_TRUE(reader.feed("\nDO D"));
  const SourceFacts second = reader.finish();
  EXPECT_EQ(describeReferences(second), "1 DO C | 2 DO D");
  EXPECT_EQ(describeUnits(second), "main 1-2");
}

// The build's stop-byte mask (SSE2 on x86-64) says what the portable one says, for every
// byte value at every place of a block, and for blocks cut short by the end of a chunk.
TEST(DbaseReader, StopByteMaskOfTheBuildIsThePortableOne) {
  std::string bytes(64 + 256, 'x');
  for (int i = 0; i < 256; ++i) bytes[64 + static_cast<std::size_t>(i)] = static_cast<char>(i);
  const char* const end = bytes.data() + bytes.size();
  for (std::size_t at = 0; at + 1 < bytes.size(); ++at) {
    const char* const p = bytes.data() + at;
    EXPECT_EQ(stopByteMask(p, end), stopByteMaskPortable(p, end)) << at;
    const char* const shortEnd = std::min(p + 5, end);
    EXPECT_EQ(stopByteMask(p, shortEnd), stopByteMaskPortable(p, shortEnd)) << at;
  }
  const std::string lineEnds = std::string("a\r\nb") + '\0' + "c\x1a\n";
  EXPECT_EQ(stopByteMask(lineEnds.data(), lineEnds.data() + lineEnds.size()), 0b11010110u);
}

}  // namespace
}  // namespace kaltor
