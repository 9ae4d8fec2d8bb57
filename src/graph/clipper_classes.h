#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialect/class_statement.h"
#include "dialect/function_calls.h"
#include "dialect/heading.h"

namespace kaltor {

// Harbour's classes as one file's reading meets them. A class declaration is a unit named
// after the class function, and the body of each method a unit `Class:method` with the
// class's storage; this keeps what the reading needs to name them: the classes declared so
// far, whether a declaration is open, and the class of the unit being read (its declaration's
// or its method's), which `::x()`, `Self:x()` and `Super:x()` are sent to.
class ClipperClasses {
 public:
  struct MethodUnit {
    std::string name;  // `Class:method`
    Storage storage = Storage::kGlobal;
    std::size_t ofClass = 0;  // for enter()
  };

  void startFile();
  bool declaring() const { return declaring_; }
  void endDeclaration() { declaring_ = false; }
  // Another unit begins, no class's.
  void otherUnit() {
    current_ = kNoClass;
    declaring_ = false;
  }
  // A CLASS statement, its unit just begun: the declaration is open and the unit is its.
  void declare(const ClassStatement& statement);
  // The unit a METHOD heading outside a declaration begins: of the class after CLASS, else of
  // the class declared last in the file; none where no class is known.
  std::optional<MethodUnit> method(const ClassStatement& statement);
  // The method's unit has begun.
  void enter(std::size_t ofClass) { current_ = ofClass; }
  // The unit a method of the current class is, by its name (a setter's: `Cls:_x`): false where
  // the unit read is no class's.
  bool ownMethod(std::string_view method, std::string& unit, bool setter = false) const;
  // The unit a message of the unit being read to Self or Super names (false where it is no
  // method's, or Super where the class has no parent).
  bool sendTarget(FunctionCall::Kind kind, std::string_view method, std::string& unit) const;

 private:
  static constexpr std::size_t kNoClass = static_cast<std::size_t>(-1);
  struct Declared {
    std::string name;
    std::string parent;  // the first one, as written; empty for none
    Storage storage = Storage::kGlobal;
  };
  std::optional<std::size_t> find(std::string_view name) const;
  std::vector<Declared> classes_;  // in file order
  std::size_t current_ = kNoClass;
  bool declaring_ = false;
};

}  // namespace kaltor
