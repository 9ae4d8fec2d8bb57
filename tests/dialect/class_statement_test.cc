/*
 * Checks how one class statement is read from its text alone. Each statement is read into a
 * ClassStatement, and `says` turns the returned kind and the filled fields into one short text, so
 * a row compares everything it shows in a single string. The last checks leave the table and read
 * twice into the same object, since its lists are reused.
 */
#include "dialect/class_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kaltor {
namespace {

std::string joined(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i > 0 ? "," : "") + std::string(names[i]);
  return text;
}

// What a statement says, in a few words: `class NAME fn FUNC from A,B [static]`,
// `method A,B [of CLS] [code CODE]`, `member [A] [code CODE]`, `end`, `-`.
std::string says(std::string_view statement) {
  ClassStatement out;
  switch (readClassStatement(statement, out)) {
    case ClassStatement::Kind::kNone:
      return "-";
    case ClassStatement::Kind::kClass:
      // The function has the class's own name unless a `FUNCTION` clause gives one: `CLASS TRow
      // FUNCTION NewRow` gives `fn NewRow`.
      return "class " + std::string(out.name) + " fn " + std::string(out.functionName) +
             (out.parents.empty() ? "" : " from " + joined(out.parents)) +
             (out.isStatic ? " static" : "");
    case ClassStatement::Kind::kEndClass:
      return "end";
    case ClassStatement::Kind::kMethod:
    case ClassStatement::Kind::kMember: {
      // The case follows the returned kind but the word follows `out.kind`, so a row passes only
      // if both agree.
      std::string text = out.kind == ClassStatement::Kind::kMethod ? "method" : "member";
      // For a message this is the method that runs, not the message's own name: `MESSAGE Print
      // METHOD PrintAll` gives `PrintAll`, while `MESSAGE Count INLINE Len( ::aItems )` names none
      // and gives only its code.
      if (!out.methods.empty()) text += " " + joined(out.methods);
      if (out.setter) text += " setter";
      // `CLASS` names the owner only when no `AS` stands before it: `ACCESS Owner AS CLASS TWin`
      // gives a plain `member Owner`.
      if (!out.ofClass.empty()) text += " of " + std::string(out.ofClass);
      if (!out.code.empty()) text += " code " + std::string(out.code);
      return text;
    }
  }
  return "?";
}

TEST(ClassStatement, WhatOneStatementSays) {
  struct Case {
    std::string_view statement;
    std::string_view says;
  };
  // Keywords are taken in any case, but not as variables: `class := 3` and `method = 1` give `-`,
  // as do a bare `CLASS` and `END`.
  const std::vector<Case> cases = {
      {"CLASS TCustomer", "class TCustomer fn TCustomer"},
      {"class TCustomer FROM TPerson, TLogged",
       "class TCustomer fn TCustomer from TPerson,TLogged"},
      {"CREATE CLASS TBrw INHERIT TBrowse", "class TBrw fn TBrw from TBrowse"},
      {"STATIC CLASS TLocal", "class TLocal fn TLocal static"},
      {"CLASS TLocal FROM TBase STATIC", "class TLocal fn TLocal from TBase static"},
      {"CLASS TRow FUNCTION NewRow", "class TRow fn NewRow"},
      {"CLASS TRow METACLASS TMeta FROM TBase", "class TRow fn TRow from TBase"},
      {"CLASS", "-"},
      {"class := 3", "-"},
      {"ENDCLASS", "end"},
      {"end class", "end"},
      {"END", "-"},
      {"ENDCLASSES", "-"},
      {"METHOD New( cName, nAge ) CONSTRUCTOR", "method New"},
      {"METHOD Show, Hide( l )", "method Show,Hide"},
      {"METHOD New( cName ) CLASS TCustomer", "method New of TCustomer"},
      {"METHOD PROCEDURE Paint() CLASS TWin", "method Paint of TWin"},
      {"method function Area( n ) class TWin", "method Area of TWin"},
      {"ACCESS Total CLASS TOrder", "method Total of TOrder"},
      {"assign Total( n ) class TOrder", "method Total setter of TOrder"},
      {"ACCESS Owner AS CLASS TWin", "member Owner"},
      {"METHOD Owner() AS CLASS TWin", "method Owner"},
      {"METHOD Total() INLINE ::nA + Sum( ::aItems )", "method Total code ::nA + Sum( ::aItems )"},
      {"METHOD Eval BLOCK {|Self, x| Check( x ) }", "method Eval code {|Self, x| Check( x ) }"},
      {"METHOD", "-"},
      {"method = 1", "-"},
      {"MESSAGE Print METHOD PrintAll", "member PrintAll"},
      {"MESSAGE Count INLINE Len( ::aItems )", "member code Len( ::aItems )"},
      {"MESSAGE Close IN TBase", "member"},
      {"ACCESS Total INLINE Sum( ::aRows )", "member code Sum( ::aRows )"},
      {"ASSIGN Total( n ) INLINE Check( n )", "member setter code Check( n )"},
      {"ACCESS Total", "member Total"},
      {"ASSIGN Total( n )", "member Total setter"},
      {"ACCESS", "-"},
      {"ERROR HANDLER OnError", "member OnError"},
      {"ON ERROR Fail", "member Fail"},
      {"ON ERROR DO Fail", "-"},
      {"DESTRUCTOR Done", "member Done"},
      {"DATA cName INIT Default()", "-"},  // a declaration says nothing of its own
      {"DO Menu", "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(says(c.statement), c.says) << c.statement;
  }
  // A statement used again keeps nothing of the last one's lists.
  ClassStatement out;
  readClassStatement("CLASS A FROM B", out);
  // `CLASS C` has no parent, so a `B` still listed would be the first call's, and C would get a
  // false parent.
  readClassStatement("CLASS C", out);
  EXPECT_TRUE(out.parents.empty());
  EXPECT_FALSE(out.isStatic);
}

}  // namespace
}  // namespace kaltor
