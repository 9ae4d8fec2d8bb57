/*
 * Builds the unit names of class methods and resolves messages to Self and Super against the
 * classes seen so far in a file. Classes are referred to by index into a list that only grows
 * until startFile(), so an index handed out by method() stays good for enter(). method() leaves
 * the current class alone; the caller sets it with enter() once the unit has begun, because
 * otherUnit() clears it.
 */
#include "graph/clipper_classes.h"

#include <utility>

#include "dialect/lexical.h"

namespace kaltor {

namespace {

// `Account` and `balance` give `Account:balance`, or `Account:_balance` for a setter. `unit` is
// overwritten first, so neither view may point into it.
void methodName(std::string_view ofClass, std::string_view method, std::string& unit,
                bool setter = false) {
  unit.assign(ofClass);
  unit.push_back(':');
  if (setter) unit.push_back('_');
  unit.append(method);
}

}  // namespace

void ClipperClasses::startFile() {
  classes_.clear();
  current_ = kNoClass;
  declaring_ = false;
}

std::optional<std::size_t> ClipperClasses::find(std::string_view name) const {
  // Searched from the back, so of two classes with the same name the later one is found.
  for (std::size_t i = classes_.size(); i > 0; --i) {
    if (equalsFolded(classes_[i - 1].name, name)) return i - 1;
  }
  return std::nullopt;
}

void ClipperClasses::declare(const ClassStatement& statement) {
  Declared declared;
  declared.name.assign(statement.name);
  if (!statement.parents.empty()) declared.parent.assign(statement.parents.front());
  declared.storage = statement.isStatic ? Storage::kStatic : Storage::kGlobal;
  classes_.push_back(std::move(declared));
  current_ = classes_.size() - 1;
  declaring_ = true;
}

std::optional<ClipperClasses::MethodUnit> ClipperClasses::method(const ClassStatement& statement) {
  std::optional<std::size_t> ofClass;
  if (!statement.ofClass.empty()) {
    ofClass = find(statement.ofClass);
    if (!ofClass) {  // a class declared elsewhere: known by its name alone
      // Being appended, this entry also becomes the class that a following METHOD without a CLASS
      // clause belongs to. It has no parent, so a Super message from its methods names nothing.
      classes_.push_back(Declared{std::string(statement.ofClass), {}, Storage::kGlobal});
      ofClass = classes_.size() - 1;
    }
  } else if (!classes_.empty()) {
    ofClass = classes_.size() - 1;
  }
  if (!ofClass || statement.methods.empty()) return std::nullopt;
  MethodUnit unit;
  methodName(classes_[*ofClass].name, statement.methods.front(), unit.name, statement.setter);
  unit.storage = classes_[*ofClass].storage;
  unit.ofClass = *ofClass;
  return unit;
}

bool ClipperClasses::ownMethod(std::string_view method, std::string& unit, bool setter) const {
  if (current_ == kNoClass) return false;
  methodName(classes_[current_].name, method, unit, setter);
  return true;
}

bool ClipperClasses::sendTarget(FunctionCall::Kind kind, std::string_view method,
                                std::string& unit) const {
  if (current_ == kNoClass) return false;
  if (kind == FunctionCall::Kind::kSuperSend) {
    // The parent is used by name alone and need not be among the classes declared in this file.
    const std::string& parent = classes_[current_].parent;
    if (parent.empty()) return false;
    methodName(parent, method, unit);
    return true;
  }
  return ownMethod(method, unit);
}

}  // namespace kaltor
