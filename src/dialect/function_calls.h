#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "dialect/dialect.h"

namespace kaltor {

// A function-style call in a statement: what the graph resolves as a call when it names a
// unit or a program of the application (a name that names none is the runtime's or a
// library's, and no reference).
struct FunctionCall {
  enum class Kind {
    kName,      // `Foo(` written in an expression
    kCallback,  // a function named by a string argument of the runtime (`ACHOICE(..., "Foo")`)
    kDynamic,   // `&v(` or `MENU&n(`: a name made by a macro; `name` is the macro as written
    // Clipper: a message to the object a method runs for, `::Foo(` or `Self:Foo(`; `name` is
    // the method's. The reader knows the method's class, this reading does not.
    kSelfSend,
    kSuperSend,  // Clipper: `Super:Foo(` or `::Super:Foo(`: to the method of the parent class
  };
  Kind kind = Kind::kName;
  std::string_view name;   // a view into the statement, as written (a callback's: in its string)
  std::size_t offset = 0;  // where `name` begins in the statement
  // Clipper: the call is in a code block that a SetKey call installs as a key's handler
  // (`SetKey(K_F1, {|| Help()})`): it runs when the key is pressed, not where it stands.
  bool keyHandler = false;

  friend bool operator==(const FunctionCall&, const FunctionCall&) = default;
};

// The function-style calls of one statement (a logical line, continuations joined), in
// order, into `calls` (cleared first; reuse it to keep its room).
//
// - A call is a name followed directly by `(`: `=Foo()`, `IF Foo()`, `x := Foo(1)`,
//   `VALID Foo()`, `WHEN Foo()`, BROWSE's `:V = Foo()` and `:W = Foo()`, a code block
//   `{|x| Foo(x)}`, an argument `Bar(Foo())`. A blank between them makes no call: `USE (cFile)`
//   and `TO (x)` are commands and clauses with an expression.
// - Nothing inside a string literal ("...", '...', and [...] where the dialect reads a bracket
//   as a string: lexical.h) or a comment (`&&`; in Clipper `//` and `/* ... */`; a whole `*`
//   or NOTE statement) is a call.
// - Not calls: a method `obj:Show()` or `::Show()` (a message to an object, which calls no
//   function of the application by that name; in Clipper one to Self or Super is a kSelfSend
//   or kSuperSend); a name after `.` (`m.x(`, `obj.f(`), except
//   after a logical `.AND.`, `.OR.`, `.NOT.`, `.T.`, `.F.`; the statement words that an
//   expression in parentheses follows (`IF(`, `WHILE(`, `CASE(`, `ELSEIF(`, `RETURN(`, `DO(`,
//   `FOR(`, `TO(`, `WITH(`, `IN(`, `UNTIL(`, `VALID(`, `WHEN(`); a PROCEDURE or FUNCTION
//   heading's name and parameters; a directive (`#define MAX(a, b) ...`); the arrays a DIMENSION,
//   DECLARE, PUBLIC, PRIVATE, LOCAL, STATIC or MEMVAR statement declares (`DIMENSION aList(10)`,
//   `LOCAL a[5], b := Foo()` declares `a` and calls `Foo`).
// - A name holding `&` (`&v(`, `&v.(`, `MENU&n(`) is kDynamic. In Clipper so is `&( ... )`
//   (named as written, up to its `)`) where the code it compiles runs there: as the whole
//   statement, or as the block Eval, AEval or dbEval runs (`Eval(&("{||" + cF + "()}"))`); one
//   whose value is kept or read (`x := &(cField)`) calls nothing where it stands.
// - In Clipper, a string literal standing whole as ACHOICE's 7th, DBEDIT's 6th or
//   MEMOEDIT's 7th argument names a function the runtime calls back: kCallback, when the
//   string holds a name (blanks around it ignored).
// - In Clipper, the calls of a code block written as SetKey's 2nd argument are `keyHandler`
//   (a block held in a variable is not followed; `SetKey(k)` and `SetKey(k, NIL)` set none).
// dBase III has no user functions: the graph asks only in the other dialects.
void findFunctionCalls(Dialect dialect, std::string_view statement,
                       std::vector<FunctionCall>& calls);

}  // namespace kaltor
