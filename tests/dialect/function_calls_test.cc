#include "dialect/function_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialect/lexical.h"

namespace kaltor {
namespace {

// The calls as one text: `Foo@5` for a name at offset 5, `cb:fn@30` for a callback,
// `dyn:&v@3` for a macro, `self:x@2` and `super:x@6` for messages to Self and Super,
// `key:` before any of them in a code block SetKey installs, separated by blanks.
std::string callsOf(Dialect dialect, std::string_view statement) {
  std::vector<FunctionCall> calls;
  findFunctionCalls(dialect, statement, calls);
  std::string text;
  for (const FunctionCall& call : calls) {
    if (!text.empty()) text += ' ';
    if (call.keyHandler) text += "key:";
    if (call.kind == FunctionCall::Kind::kCallback) text += "cb:";
    if (call.kind == FunctionCall::Kind::kDynamic) text += "dyn:";
    if (call.kind == FunctionCall::Kind::kSelfSend) text += "self:";
    if (call.kind == FunctionCall::Kind::kSuperSend) text += "super:";
    text += std::string(call.name) + "@" + std::to_string(call.offset);
    // The offset is where the name stands in the statement.
    EXPECT_EQ(statement.substr(call.offset, call.name.size()), call.name) << statement;
  }
  return text;
}

constexpr Dialect kFox = Dialect::kFoxPro;
constexpr Dialect kClip = Dialect::kClipper;

TEST(FunctionCalls, WhereAnExpressionCallsAFunction) {
  struct Case {
    Dialect dialect;
    std::string_view statement;
    std::string_view calls;
  };
  const std::vector<Case> cases = {
      {kFox, "=Val_Ld()", "Val_Ld@1"},
      {kFox, "IF val_ld() .AND. !Empty(x)", "val_ld@3 Empty@19"},
      {kClip, "x := Foo(1, Bar(2))", "Foo@5 Bar@12"},
      {kFox, "@ 5,10 GET m.cod VALID _vldCodigo() WHEN CanEdit()", "_vldCodigo@23 CanEdit@41"},
      {kFox, "BROWSE FIELDS nome :V = ChkNome() :F, qtd :W = PodeQtd()", "ChkNome@24 PodeQtd@47"},
      {kClip, "AEval(aList, {|x| Show(x)})", "AEval@0 Show@18"},
      {kFox, "RETURN FmtData(dHoje)", "FmtData@7"},
      {kClip, "? x.AND.Ok()", "Ok@8"},
      {kFox, "IF .T..AND.Ok()", "Ok@11"},
      {kFox, "SET FILTER TO Ativo(codigo)", "Ativo@14"},
      {kFox, "DO Grava WITH Cliente()", "Cliente@14"},
      // Statement and clause words before a parenthesis make no call; a blank makes none.
      {kFox, "IF(x > 1)", ""},
      {kClip, "RETURN(.T.)", ""},
      {kFox, "DO WHILE(!EOF())", "EOF@10"},
      {kClip, "ELSEIF(nOpc == 2)", ""},
      {kFox, "CASE(nOpc = 3)", ""},
      {kFox, "USE (cFile) ALIAS cli", ""},
      {kFox, "SELECT Clientes", ""},
      // Strings and comments hold no call.
      {kFox, "WAIT WINDOW \"Foo()\" + 'Bar()' + [Baz()]", ""},
      {kFox, "x = aItems[Idx()]", "Idx@11"},
      {kClip, "? [Foo()] + a[Idx()]", "Idx@14"},
      {kClip, "x := a [Idx()]", "Idx@8"},
      {kClip, "x := {Foo(), 2} [Idx()]", "Foo@6 Idx@17"},
      {kFox, "x = a [Idx()]", ""},
      {kFox, "x = 1  && Foo()", ""},
      {kClip, "x := 1  // Foo()", ""},
      {kClip, "x := /* Foo() */ Bar()", "Bar@17"},
      {kClip, "x := /* Foo() left open", ""},
      {kFox, "x = 1 // Foo()", "Foo@9"},
      {kFox, "* Foo()", ""},
      {kFox, "note Foo()", ""},
      // Methods and members are no calls of the application's functions; a message to the
      // object a method runs for, or to its parent's method, is told apart.
      {kClip, "oBrowse:RefreshAll()", ""},
      {kClip, "::Show()", "self:Show@2"},
      {kClip, "oGet:VarPut(Calc())", "Calc@12"},
      {kClip, "x := Self:Total( ::nA ) + SELF:Sum()", "self:Total@10 self:Sum@31"},
      {kClip, "Super:New( x ):Show()", "super:New@6"},
      {kClip, "::Super:Init()", "super:Init@8"},
      {kClip, "TCust():New( 1 ):Show()", "TCust@0"},
      {kClip, "o:Self:x()", ""},
      {kClip, "a()::x()", "a@0"},
      {kClip, "? \"::Show()\", ::Hide() // ::Gone()", "self:Hide@16"},
      {kFox, "::Show()", ""},
      {kFox, "x = m.total(2)", ""},
      // Headings and declared arrays are no calls; their values are read.
      {kClip, "STATIC FUNCTION Calc(a, b)", ""},
      {kFox, "procedure Grava(x)", ""},
      {kClip, "#define MAX(a, b) Foo(a)", ""},
      {kClip, "  #xcommand CLS => Scroll() ; SetPos(0, 0)", ""},
      {kFox, "DIMENSION aList(10), aCod(Tam())", "Tam@26"},
      {kFox, "PUBLIC ARRAY gaList(10), gaCod(Tam())", "Tam@31"},
      {kFox, "public arra\tlaDias(7)", ""},
      {kClip, "LOCAL a[5], b := Foo(), c", "Foo@17"},
      {kFox, "local = Foo()", "Foo@8"},
      // Macros are dynamic.
      {kClip, "x := &cFunc()", "dyn:&cFunc@5"},
      {kFox, "=&v.()", "dyn:&v.@1"},
      {kFox, "=MENU&n()", "dyn:MENU&n@1"},
      {kFox, "x = 1 && &v()", ""},
      // Clipper's `&( ... )` where the code it compiles is run: alone, or as Eval's block.
      {kClip, "&( cMacro )", "dyn:&( cMacro )@0"},
      {kClip, "Eval( &( \"{||\" + cF + \"()}\" ) )", "Eval@0 dyn:&( \"{||\" + cF + \"()}\" )@6"},
      {kClip, "AEval( a, &(cB) )", "AEval@0 dyn:&(cB)@10"},
      {kClip, "Eval( &(cB), &(cArg) )", "Eval@0 dyn:&(cB)@6"},
      {kClip, "Eval( Foo( &(cB) ) )", "Eval@0 Foo@6"},
      // Its value kept or read, or left unclosed, runs nothing where it stands.
      {kClip, "x := &(cField) + Len(&(\"Foo()\"))", "Len@17"},
      {kClip, "? &(cAlias)->Name", ""},
      {kClip, "&( cMacro", ""},
      {kFox, "=Eval(&(x))", "Eval@1"},
      // Callbacks named in strings (Clipper's runtime).
      {kClip, "n := ACHOICE(5, 10, 20, 40, aOpc, .T., \"MenuFunc\")", "ACHOICE@5 cb:MenuFunc@40"},
      {kClip, "DBEDIT(1, 0, 23, 79, aCampos, 'DbFunc', aPict)", "DBEDIT@0 cb:DbFunc@31"},
      {kClip, "cText := MemoEdit(cText, 1, 1, 20, 70, .T., \" EdFunc \", 60)",
       "MemoEdit@9 cb:EdFunc@46"},
      {kClip, "achoice(1, 1, 9, 9, {\"a\", \"b\"}, Ok(\"x\"), \"fn\")", "achoice@0 Ok@32 cb:fn@42"},
      {kClip, "ACHOICE(5, 10, 20, 40, aOpc, .T., \"MenuFunc\" + cSuf)", "ACHOICE@0"},
      {kClip, "ACHOICE(5, 10, 20, 40, aOpc, .T., cFunc)", "ACHOICE@0"},
      {kClip, "DBEDIT(1, 0, 23, 79, aCampos, \"not a name\")", "DBEDIT@0"},
      {kFox, "ACHOICE(5, 10, 20, 40, aOpc, .T., \"MenuFunc\")", "ACHOICE@0"},
      // A code block SetKey installs runs when the key is pressed; what follows it does not.
      {kClip, "SetKey( K_F1, {|| HelpMe() } )", "SetKey@0 key:HelpMe@18"},
      {kClip, "bOld := SETKEY(-1, {|p, l, v| Foo(p, l, v), ::Redo()}) + Bar()",
       "SETKEY@8 key:Foo@30 key:self:Redo@46 Bar@57"},
      {kClip, "setkey(K_F2, {|| Menu(Pick())}, {|| Ok()})",
       "setkey@0 key:Menu@17 key:Pick@22 Ok@36"},
      {kClip, "SetKey(K_F1, bHelp)", "SetKey@0"},
      {kClip, "SetKey(K_F1, NIL)", "SetKey@0"},
      {kClip, "x := SetKey(K_F1)", "SetKey@5"},
      {kClip, "SetKey({|| Key()}, Act())", "SetKey@0 Key@11 Act@19"},
      {kClip, "SetKey(K_F1, {1, Now()})", "SetKey@0 Now@17"},
      {kClip, "Other(K_F1, {|| Help()})", "Other@0 Help@16"},
      {kFox, "SetKey(K_F1, {|| Help()})", "SetKey@0 Help@17"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(callsOf(c.dialect, c.statement), c.calls)
        << dialectName(c.dialect) << ": " << c.statement;
  }
}

TEST(FunctionCalls, TheVariableOfAMacro) {
  struct Case {
    std::string_view name;
    std::string_view variable;
  };
  const std::vector<Case> cases = {
      {"&prog", "prog"}, {"&prog.", "prog"}, {" &Prog ", "Prog"}, {"&prog.x", ""}, {"MENU&n", ""},
      {"&", ""},         {"&1", ""},         {"(cProg)", ""},     {"&&x", ""},     {"&a&b", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(macroVariable(c.name), c.variable) << c.name;
  }
}

TEST(FunctionCalls, DeepNestingAndOddEndsStayInBounds) {
  std::string deep(100, '(');
  deep += "Foo(1)";
  deep += std::string(140, ')');
  EXPECT_EQ(callsOf(kClip, deep), "Foo@100");
  std::string deepCallback = std::string(40, '{') + "ACHOICE(1,2,3,4,a,.T.,\"fn\")";
  EXPECT_EQ(callsOf(kClip, deepCallback), "ACHOICE@40");
  for (const std::string_view odd : {"(", "Foo(", "\"(", "[", "&(", "&", "a&&(", "x := \"fn"}) {
    callsOf(kClip, odd);
    callsOf(kFox, odd);
  }
  EXPECT_EQ(callsOf(kClip, "Foo("), "Foo@0");
}

}  // namespace
}  // namespace kaltor
