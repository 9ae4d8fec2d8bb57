// Whole source files in the style of real applications, read statement by statement with the
// dialect's rules as the graph reads them: comments blanked line by line, `;` continuations
// joined (in Clipper, split at the `;`s between statements), then each statement's heading,
// include, requests and function-style calls.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialect/clipper_comments.h"
#include "dialect/clipper_statement.h"
#include "dialect/function_calls.h"
#include "dialect/heading.h"
#include "dialect/lexical.h"

namespace kaltor {
namespace {

// What the file says, one entry per finding: `3 include inkey.ch`, `7 call Calc`.
std::vector<std::string> readFile(Dialect dialect, std::string_view text) {
  std::vector<std::string> found;
  // Kept across the lines of a file, because a block comment opened on one line blanks the
  // following ones until it closes.
  ClipperCommentFilter filter;
  std::string filtered;
  std::string statement;
  std::size_t statementLine = 0;
  std::size_t lineNumber = 0;
  std::vector<FunctionCall> calls;
  ClipperStatement clipper;
  std::vector<std::string_view> parts;
  // Findings of one statement come in a fixed order: include, request or format, then heading,
  // then calls. The expected lists are compared in order, so moving a step here changes the
  // results.
  const auto read = [&](std::string_view code) {
    const std::string where = std::to_string(statementLine) + " ";
    if (dialect == Dialect::kClipper) {
      // Only Clipper code gets this reading, so the SET PROCEDURE in the FoxPro sample leaves no
      // finding.
      switch (readClipperStatement(code, clipper)) {
        case ClipperStatement::Kind::kInclude:
          found.push_back(where + "include " + std::string(clipper.includeName));
          break;
        case ClipperStatement::Kind::kRequest:
          for (const std::string_view name : clipper.names) {
            found.push_back(where + "request " + std::string(name));
          }
          break;
        case ClipperStatement::Kind::kSetFormat:
          found.push_back(where + "format " + std::string(clipper.formatName));
          break;
        default:
          break;
      }
    }
    if (const auto heading = readHeading(dialect, code)) {
      found.push_back(where + (heading->storage == Storage::kStatic ? "static " : "unit ") +
                      std::string(heading->name));
    }
    // The vector is reused without being cleared here, so findFunctionCalls has to replace its
    // contents; otherwise calls of an earlier statement would be reported again under the new
    // line.
    findFunctionCalls(dialect, code, calls);
    for (const FunctionCall& call : calls) {
      const char* kind = call.kind == FunctionCall::Kind::kCallback  ? "callback "
                         : call.kind == FunctionCall::Kind::kDynamic ? "dynamic "
                         : call.kind == FunctionCall::Kind::kName    ? "call "
                                                                     : "send ";
      found.push_back(where + kind + std::string(call.name));
    }
  };
  // Reads the collected statement and empties the buffer for the next one. Clipper text may yield
  // several parts, which share the line number of the statement's start.
  const auto take = [&]() {
    if (dialect == Dialect::kClipper) {
      splitClipperStatements(statement, parts);
      for (const std::string_view part : parts) read(part);
    } else {
      read(trimmed(statement));
    }
    // Cleared only after the reading, since the code handed to read is a view into this buffer;
    // the findings are already copies.
    statement.clear();
  };
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    // A last line without a newline runs to the end of the text; begin then passes the size and
    // ends the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    // Both line ends are accepted: the Clipper sample uses \r\n, the FoxPro one \n alone.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    begin = end + 1;
    ++lineNumber;
    // Blanking comes before the test for a final `;`, so that one inside a comment can't join two
    // lines. It also runs on continuation lines, which keeps the filter's state in step with the
    // text.
    if (dialect == Dialect::kClipper) line = filter.filter(line, filtered);
    if (statement.empty()) statementLine = lineNumber;
    const std::string_view code = trimmed(line);
    if (!code.empty() && code.back() == ';') {
      statement.append(code.substr(0, code.size() - 1));
      // The space replaces the dropped `;`, so the last word of this line and the first of the
      // next don't run together.
      statement += ' ';
      continue;
    }
    statement.append(line);
    take();
  }
  // A text whose last line ends in `;` leaves a statement waiting, which is read here rather than
  // lost.
  if (!statement.empty()) take();
  return found;
}

TEST(RealisticSources, AClipperProgram) {
  const std::string_view vendas =
      "/*\r\n"
      " * VENDAS.PRG - Sistema de Vendas\r\n"
      " * FUNCTION Velha() was here\r\n"
      " */\r\n"
      "#include \"inkey.ch\"\r\n"
      "#include \"comum.ch\"\r\n"
      "EXTERNAL Cli_Valid, Prod_Valid\r\n"
      "\r\n"
      "FUNCTION Main()\r\n"
      "   LOCAL nOpc := 1, aOpc := { \"Clientes\", \"Produtos\", \"Fim\" }\r\n"
      "   CLS ; SET FORMAT TO TelaVenda\r\n"
      "   DO WHILE nOpc != 0\r\n"
      "      nOpc := ACHOICE( 5, 10, 20, 40, aOpc, .T., \"MenuFunc\" )  // the menu\r\n"
      "      IF nOpc == 1 .AND. ;\r\n"
      "         PodeEntrar( \"CLI\" )\r\n"
      "         Clientes()\r\n"
      "      ELSEIF nOpc == 2\r\n"
      "         produtos( @nOpc )   && no comment of dBase either\r\n"
      "      ENDIF\r\n"
      "   ENDDO\r\n"
      "   oTb:RefreshAll()\r\n"
      "   AEval( aOpc, {|c| Mostra( c ) } )\r\n"
      "RETURN NIL\r\n"
      "\r\n"
      "STATIC FUNCTION MenuFunc( nMode, nCur, nRow )\r\n"
      "   /* keys */ IF LASTKEY() == K_ESC ; RETURN 0 ; ENDIF\r\n"
      "RETURN 2\r\n"
      "\r\n"
      "static function PodeEntrar(cQuem)\r\n"
      "   * Senha(cQuem)\r\n"
      "return ( VerSenha( cQuem ) )\r\n";
  // Missing entries matter as much as listed ones: Velha and Senha stand in comments, and
  // oTb:RefreshAll() is a method. Runtime functions such as ACHOICE and LASTKEY do appear, as
  // readFile doesn't filter by runtime names. "MenuFunc" is a string, yet counts as a callback
  // because ACHOICE takes it.
  const std::vector<std::string> expected = {
      "5 include inkey.ch", "6 include comum.ch",  "7 request Cli_Valid", "7 request Prod_Valid",
      "9 unit Main",        "11 format TelaVenda", "13 call ACHOICE",     "13 callback MenuFunc",
      "14 call PodeEntrar", "16 call Clientes",    "18 call produtos",    "22 call AEval",
      "22 call Mostra",     "25 static MenuFunc",  "26 call LASTKEY",     "29 static PodeEntrar",
      "31 call VerSenha",
  };
  EXPECT_EQ(readFile(Dialect::kClipper, vendas), expected);
}

TEST(RealisticSources, AFoxProProgram) {
  const std::string_view clientes =
      "* CLIENTES.PRG\n"
      "PARAMETERS cModo\n"
      "SET PROCEDURE TO Utils\n"
      "DIMENSION aCampos(5)\n"
      "IF !Abre_Dbf('CLIENTES')\n"
      "   RETURN\n"
      "ENDIF\n"
      "@ 5,10 GET m.codigo PICTURE '@!' VALID _vldCodigo() ;\n"
      "       WHEN PodeEditar(cModo)\n"
      "READ VALID Confirma() && confirm\n"
      "BROWSE FIELDS nome :H = [Nome()] :V = ChkNome(nome) :F, ;\n"
      "   fone :W = Editavel()\n"
      "WAIT WINDOW [Gravado: ] + Dtoc(Date()) NOWAIT\n"
      "x = aCampos[Ind()]\n"
      "=&cFunc()\n"
      "PROCEDURE _vldCodigo\n"
      "RETURN !EMPTY(m.codigo)\n";
  const std::vector<std::string> expected = {
      "5 call Abre_Dbf", "8 call _vldCodigo", "8 call PodeEditar",  "10 call Confirma",
      "11 call ChkNome", "11 call Editavel",  "13 call Dtoc",       "13 call Date",
      "14 call Ind",     "15 dynamic &cFunc", "16 unit _vldCodigo", "17 call EMPTY",
  };
  EXPECT_EQ(readFile(Dialect::kFoxPro, clientes), expected);
}

}  // namespace
}  // namespace kaltor
