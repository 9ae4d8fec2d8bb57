/*
 * Finds which string literals a variable is given across a set of statements, so that a macro on
 * that variable can be resolved to names. literalValuesOf asks effectOf what each statement does
 * to the variable: nothing, a literal, or something else. It gathers the distinct literals, but a
 * single other effect throws them all away, since the list would then be incomplete. The scanning
 * helpers pass over string literals in the same way, so a name or keyword inside quotes does not
 * count.
 */
#include "dialect/macro_values.h"

#include "dialect/heading.h"
#include "dialect/lexical.h"

namespace kaltor {

namespace {

// The statement up to its `&&` (or in Clipper `//`) comment.
std::string_view codeOf(Dialect dialect, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'' || (c == '[' && bracketOpensString(dialect, text, i))) {
      // endOfString gives the index after the closer; one less, because the loop's own increment
      // then lands on the character after the string. The other scans below step the same way.
      i = endOfString(text, i) - 1;
    } else if (startsLineComment(dialect, text, i)) {
      return text.substr(0, i);
    }
  }
  return text;
}

// The variable named at `pos` (after an optional `m.`, `M->` or `MEMVAR->`), and where it
// ends; an empty name when there is none.
std::string_view variableAt(std::string_view text, std::size_t pos, std::size_t* end) {
  // Gives `from` back when no name starts there, which makes the name empty.
  const auto nameFrom = [&](std::size_t from) {
    std::size_t to = from;
    if (to < text.size() && isNameStart(text[to])) {
      while (to < text.size() && isNameByte(text[to])) ++to;
    }
    return to;
  };
  std::size_t to = nameFrom(pos);
  std::string_view name = text.substr(pos, to - pos);
  // Needs a character beyond the one after the name, so that reading text[after + 1] below stays
  // in range. In `m.x`, the name `m` ends at 1, `after` becomes 2 and the result is `x`, ending at
  // 3. An `m` with no such prefix mark after it stays a variable of its own.
  if (to + 1 < text.size() && (equalsFolded(name, "M") || equalsFolded(name, "MEMVAR"))) {
    std::size_t after = to;
    if (text[after] == '.' && equalsFolded(name, "M")) {
      after += 1;
    } else if (text[after] == '-' && text[after + 1] == '>') {
      after += 2;
    }
    if (after != to) {
      const std::size_t prefixed = nameFrom(after);
      if (prefixed > after) {
        name = text.substr(after, prefixed - after);
        to = prefixed;
      }
    }
  }
  *end = to;
  return name;
}

// Whether `value` is one string literal, and its text (blanks around it removed).
bool literalText(Dialect dialect, std::string_view value, std::string_view* text) {
  value = trimmed(value);
  if (value.size() < 2) return false;
  const char open = value.front();
  if (open != '"' && open != '\'' && !(open == '[' && bracketOpensString(dialect, value, 0))) {
    return false;
  }
  // The literal opened at the front must also be the one that ends the value. `"a" + "b"` begins
  // and ends with a quote, but its first string ends at 3 of 9, so it is an expression. The test
  // of the last character rejects a string left open, whose end is also the end of the text.
  if (endOfString(value, 0) != value.size() || value.back() != stringCloser(open)) return false;
  *text = trimmed(value.substr(1, value.size() - 2));
  return true;
}

// Calls `each` with every part of `text` between commas outside strings and brackets.
template <typename Each>
void forEachTopLevelPart(Dialect dialect, std::string_view text, Each each) {
  // Depth keeps the commas of subscripts and calls inside their part: `a, b := f(1, 2)` gives `a`
  // and `b := f(1, 2)`.
  int depth = 0;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'' || (c == '[' && bracketOpensString(dialect, text, i))) {
      i = endOfString(text, i) - 1;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if (c == ',' && depth == 0) {
      each(trimmed(text.substr(begin, i - begin)));
      begin = i + 1;
    }
  }
  // The last part has no comma after it and is passed here, so an empty text still gives one call
  // with an empty part.
  each(trimmed(text.substr(begin)));
}

// Where the word `keyword` (a whole word, any case) stands outside strings, or npos.
std::size_t findWord(Dialect dialect, std::string_view text, std::string_view keyword) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'' || (c == '[' && bracketOpensString(dialect, text, i))) {
      i = endOfString(text, i) - 1;
    } else if (isNameByte(c) && (i == 0 || !isNameByte(text[i - 1]))) {
      // Whole words are compared, so looking for TO does not stop at `TOTAL`.
      std::size_t end = i;
      while (end < text.size() && isNameByte(text[end])) ++end;
      if (equalsFolded(text.substr(i, end - i), keyword)) return i;
      i = end - 1;
    }
  }
  return std::string_view::npos;
}

// Only the name that begins each part is compared, so `m.v` matches `v` and whatever follows the
// name is ignored.
bool listNames(Dialect dialect, std::string_view list, std::string_view variable) {
  bool found = false;
  forEachTopLevelPart(dialect, list, [&](std::string_view part) {
    std::size_t end = 0;
    if (equalsFolded(variableAt(part, 0, &end), variable)) found = true;
  });
  return found;
}

// Whether the variable appears, outside strings, right after `@` (passed by reference) or
// as an inline `v :=` past the statement's start, both of which set it to who knows what.
bool setElsewhere(Dialect dialect, std::string_view text, std::string_view variable) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'' || (c == '[' && bracketOpensString(dialect, text, i))) {
      i = endOfString(text, i) - 1;
      continue;
    }
    // A name after a dot is a member such as `obj.v`, not the variable; `m.v` is still found,
    // because variableAt reads it whole from its `m`.
    if (!isNameStart(c) || (i > 0 && (isNameByte(text[i - 1]) || text[i - 1] == '.'))) continue;
    std::size_t end = 0;
    const std::string_view name = variableAt(text, i, &end);
    if (equalsFolded(name, variable)) {
      std::size_t before = i;
      while (before > 0 && isBlank(text[before - 1])) --before;
      // An `@` at the very start is the screen command, where `@ v, 5 SAY` only reads `v` as a
      // row; further on, as in `Foo(@v)`, it passes a reference.
      if (before > 0 && text[before - 1] == '@' && before - 1 > 0) return true;
      std::size_t after = end;
      while (after < text.size() && isBlank(text[after])) ++after;
      if (i > 0 && text.substr(after).starts_with(":=")) return true;
    }
    i = end > i ? end - 1 : i;
  }
  return false;
}

// The commands, besides STORE, that store a value TO a variable.
bool storesTo(std::string_view command) {
  static constexpr std::string_view kCommands[] = {
      "ACCEPT", "AVERAGE", "CALCULATE", "COUNT", "INPUT", "MENU", "SUM", "WAIT",
  };
  for (const std::string_view keyword : kCommands) {
    if (isKeyword(command, keyword)) return true;
  }
  return false;
}

bool isDeclaration(std::string_view command) {
  return isKeyword(command, "LOCAL") || isKeyword(command, "PRIVATE") ||
         isKeyword(command, "PUBLIC") || isKeyword(command, "STATIC");
}

// What one statement does to the variable.
enum class Effect { kNone, kLiteral, kOther };

// The first form that decides returns, so the order matters. Assignment is tested before the
// command words: for a variable `wait`, `wait = "x"` is a literal assignment, not the WAIT
// command. `literal` has a meaning only when the result is kLiteral.
Effect effectOf(Dialect dialect, std::string_view text, std::string_view variable,
                std::string_view* literal) {
  if (isCommentStatement(text)) return Effect::kNone;
  text = trimmed(codeOf(dialect, text));
  std::size_t wordEnd = 0;
  while (wordEnd < text.size() && isNameByte(text[wordEnd])) ++wordEnd;
  const std::string_view command = text.substr(0, wordEnd);
  std::size_t rest = wordEnd;
  while (rest < text.size() && isBlank(text[rest])) ++rest;
  const std::string_view after = text.substr(rest);

  // The variable at the start: `v = x`, `v := x`, `m.v = x`, `v += x`, `v++`.
  std::size_t nameEnd = 0;
  if (equalsFolded(variableAt(text, 0, &nameEnd), variable)) {
    std::size_t op = nameEnd;
    while (op < text.size() && isBlank(text[op])) ++op;
    const std::string_view tail = text.substr(op);
    std::string_view value;
    if (tail.starts_with(":=")) {
      value = tail.substr(2);
    } else if (tail.starts_with("=") && !tail.starts_with("==")) {
      value = tail.substr(1);
    } else if (tail.starts_with("++") || tail.starts_with("--") ||
               (tail.size() > 1 && tail[1] == '=')) {
      return Effect::kOther;  // `v++`, `v += x` and the like
    } else {
      return setElsewhere(dialect, text, variable) ? Effect::kOther : Effect::kNone;
    }
    if (setElsewhere(dialect, value, variable)) return Effect::kOther;
    return literalText(dialect, value, literal) ? Effect::kLiteral : Effect::kOther;
  }
  // A parameter takes its value from the caller, so a heading that lists the variable makes it
  // unknown; a heading without parentheses does not touch it.
  if (const auto heading = readHeading(dialect, text)) {
    const std::size_t open =
        text.find('(', static_cast<std::size_t>(heading->name.data() - text.data()));
    // The search for `(` begins at the name's own position, which is known because the name is a
    // view into `text`.
    if (open == std::string_view::npos) return Effect::kNone;
    std::string_view list = text.substr(open + 1);
    list = list.substr(0, list.find(')'));
    return listNames(dialect, list, variable) ? Effect::kOther : Effect::kNone;
  }
  // RESTORE FROM loads saved variables from a file, whose names are not in the statement, so any
  // variable may change. FROM must come first: `RESTORE SCREEN FROM c` does not match.
  if (isKeyword(command, "RESTORE") && findWord(dialect, after, "FROM") == 0) {
    return Effect::kOther;
  }
  if (isKeyword(command, "PARAMETERS") || isKeyword(command, "LPARAMETERS")) {
    return listNames(dialect, after, variable) ? Effect::kOther : Effect::kNone;
  }
  if (equalsFolded(command, "FOR")) {
    std::size_t end = 0;
    if (equalsFolded(variableAt(after, 0, &end), variable)) return Effect::kOther;
  }
  if (isKeyword(command, "STORE") || storesTo(command)) {
    const std::size_t to = findWord(dialect, after, "TO");
    if (to != std::string_view::npos && listNames(dialect, after.substr(to + 2), variable)) {
      // Only STORE can give a literal: `STORE "A" TO v, w` gives `A` to both names, while `ACCEPT
      // "A" TO v` shows a prompt and stores what is typed.
      if (isKeyword(command, "STORE") && literalText(dialect, after.substr(0, to), literal)) {
        return Effect::kLiteral;
      }
      return Effect::kOther;
    }
  }
  if (isDeclaration(command)) {
    Effect effect = Effect::kNone;
    forEachTopLevelPart(dialect, after, [&](std::string_view part) {
      std::size_t end = 0;
      if (!equalsFolded(variableAt(part, 0, &end), variable)) return;
      std::string_view tail = trimmed(part.substr(end));
      if (tail.starts_with(":=")) {
        tail.remove_prefix(2);
      } else if (tail.starts_with("=")) {
        tail.remove_prefix(1);
      } else {
        return;  // declared with no value
      }
      // The literal comes from the matching part alone: for `v`, `LOCAL v := "A", w := "B"` gives
      // `A`. A part with no value leaves the effect at kNone, and the checks below still run.
      effect = literalText(dialect, tail, literal) ? Effect::kLiteral : Effect::kOther;
    });
    if (effect != Effect::kNone) return effect;
  }
  // GET v, in an @ ... GET or a READ's list.
  const std::size_t get = findWord(dialect, text, "GET");
  if (get != std::string_view::npos) {
    std::size_t from = get + 3;
    while (from < text.size() && isBlank(text[from])) ++from;
    std::size_t end = 0;
    if (equalsFolded(variableAt(text, from, &end), variable)) return Effect::kOther;
  }
  return setElsewhere(dialect, text, variable) ? Effect::kOther : Effect::kNone;
}

}  // namespace

// Expects an expression already trimmed, since a blank before the `&` or `(` gives an empty
// result. `&v`, `&v.` and `(v)` give `v`; `&v.x` and `(a + b)` fail the name check at the end.
std::string_view macroVariableOf(std::string_view expression) {
  std::string_view inner;
  if (expression.size() > 1 && expression.front() == '&') {
    inner = expression.substr(1);
    if (inner.back() == '.') inner.remove_suffix(1);
  } else if (expression.size() > 2 && expression.front() == '(' && expression.back() == ')') {
    inner = trimmed(expression.substr(1, expression.size() - 2));
  }
  if (inner.empty() || !isNameStart(inner.front())) return {};
  for (const char c : inner) {
    if (!isNameByte(c)) return {};
  }
  return inner;
}

MacroValues literalValuesOf(Dialect dialect, std::span<const std::string_view> statements,
                            std::string_view variable) {
  MacroValues result;
  // variableAt gives an empty name where none stands, so an empty `variable` would match such
  // statements.
  if (variable.empty()) return result;
  // The statements are taken as a set, without following branches or order: each literal counts,
  // even one that a later assignment replaces.
  for (const std::string_view statement : statements) {
    std::string_view literal;
    switch (effectOf(dialect, statement, variable, &literal)) {
      case Effect::kNone:
        break;
      case Effect::kOther:
        result.knowledge = MacroValues::Knowledge::kNotAllLiteral;
        result.values.clear();
        // Returning at once keeps a later literal from setting the knowledge back to kAllLiteral.
        return result;
      case Effect::kLiteral: {
        result.knowledge = MacroValues::Knowledge::kAllLiteral;
        bool known = false;
        // Values are compared with their letter case and kept in the order first seen: `A`, `B`,
        // `A` gives `A`, `B`.
        for (const std::string& value : result.values) known = known || value == literal;
        if (!known) result.values.emplace_back(literal);
        break;
      }
    }
  }
  return result;
}

}  // namespace kaltor
