#pragma once

#include <string_view>
#include <vector>

namespace kaltor {

// What one statement of Harbour's classes (the commands of hbclass.ch) says that the call
// graph needs. Names are views into the statement.
struct ClassStatement {
  enum class Kind {
    kNone,
    // CLASS Name [FROM|INHERIT Parent, ...] [STATIC] [FUNCTION FuncName], also CREATE CLASS
    // and STATIC CLASS: a declaration begins, and with it the class function.
    kClass,
    kEndClass,  // ENDCLASS or END CLASS
    // METHOD [FUNCTION|PROCEDURE] a[(...)][, b[(...)]] [clauses]: inside a declaration the
    // methods it declares, after one (or with CLASS Cls) the heading of a method's body. Also
    // ACCESS x CLASS Cls and ASSIGN x[(...)] CLASS Cls, the headings of those methods' bodies.
    kMethod,
    // A declaration's other lines that name a method or hold code: MESSAGE x METHOD y, ACCESS
    // x and ASSIGN x[(...)] (the method x), MESSAGE/ACCESS/ASSIGN x INLINE|BLOCK code, ERROR
    // HANDLER m, ON ERROR m, DESTRUCTOR m.
    kMember,
  };
  Kind kind = Kind::kNone;
  std::string_view name;                  // kClass: the class's name
  std::string_view functionName;          // kClass: the class function's name (Name, or FuncName)
  std::vector<std::string_view> parents;  // kClass: as written, in order
  bool isStatic = false;                  // kClass: its function is its file's own
  // kMethod: the methods declared or defined; kMember: the method the line names, if any.
  std::vector<std::string_view> methods;
  // ASSIGN's: the method sets its member, and its message is the name after `_` (`_x`, sent by
  // `o:x := v`), as the method that reads it keeps the name itself.
  bool setter = false;
  std::string_view ofClass;  // kMethod: the class after CLASS (not AS CLASS), or empty
  std::string_view code;     // kMethod, kMember: what follows INLINE or BLOCK, or empty
};

// Reads `statement` (comments blanked, leading blanks removed) into `out` (its vectors keep
// their room) and says its kind. The keywords are whole words in any case; a statement whose
// first word is assigned (`data := 1`), a CLASS or METHOD with no name, is kNone. Only the
// reader knows whether a declaration is open: outside one a kMember is no statement of classes.
ClassStatement::Kind readClassStatement(std::string_view statement, ClassStatement& out);

}  // namespace kaltor
