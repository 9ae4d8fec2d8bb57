/*
 * Generates lines of dBase III source and joins them into file text. appendCode chooses between
 * blocks, comments and statements, and statement and condition fill in names from one subject.
 * Results stay lists of depth and text, so that a caller can still insert lines at a fitting
 * depth, until layOut turns them into bytes. The only state kept between calls is the fixed
 * subject list; the choices come from the generator passed in, so the order of draws shapes the
 * outcome.
 */
#include "dbase_text.h"

#include <algorithm>

namespace kaltor::bench {

namespace {

constexpr int kMaxDepth = 4;

std::string field(Rng& rng, const Subject& subject) {
  return std::string(rng.pick(subject.fields));
}
std::string memvar(Rng& rng, const Subject& subject) {
  std::string name = "m";
  return name.append(rng.pick(subject.fields));
}
std::string number(Rng& rng, int low, int high) {
  return std::to_string(rng.between(low, high));
}

std::string_view comment(Rng& rng) {
  return rng.pick({"Check for a duplicate key", "Clear the work area", "Open the files",
                   "Ask the operator to confirm", "Print the totals", "Next record",
                   "Show the current record", "Validate the entry", "Position the cursor",
                   "Restore the screen", "Skip deleted records", "Accumulate the totals",
                   "Reset the memory variables", "Branch on the choice",
                   "Key not found: tell the operator", "Update the master file",
                   "Rebuild the indexes after the change", "Page break every 55 lines"});
}

std::string condition(Rng& rng, const Subject& subject) {
  switch (rng.between(0, 7)) {
    case 0:
      return ".NOT. EOF()";
    case 1:
      return "FOUND()";
    case 2:
      return memvar(rng, subject) + " <> \" \"";
    case 3:
      return field(rng, subject) + " > 0";
    case 4:
      return "mchoice = \"Y\"";
    case 5:
      return "LEN(TRIM(" + memvar(rng, subject) + ")) = 0";
    case 6:
      return ".NOT. DELETED()";
    default:
      return "mline > 55";
  }
}

// One of 32 statements, the last through `default`. None is a DO of a program, SET PROCEDURE, SET
// FORMAT or REPORT FORM: the scan totals count only planned references, so adding such a statement
// here would make them wrong.
std::string statement(Rng& rng, const Subject& subject) {
  const std::string table(subject.table);
  switch (rng.between(0, 31)) {
    case 0:
      // The first 6 letters plus NX keep the index name at 8 characters: CUSTOMER gives CUSTOMNX.
      // The INDEX ON statement further down must form it the same way.
      return "USE " + table + " INDEX " + table.substr(0, 6) + "NX";
    case 1:
      return "SELECT " + std::string(rng.pick({"1", "2", "A", "B"}));
    case 2:
      return "GO TOP";
    case 3:
      return "SKIP";
    case 4:
      return "SEEK " + memvar(rng, subject);
    case 5:
      return "LOCATE FOR " + field(rng, subject) + " = " + memvar(rng, subject);
    case 6:
      return "APPEND BLANK";
    case 7:
      return "REPLACE " + field(rng, subject) + " WITH " + memvar(rng, subject);
    case 8: {
      // Held in variables because each field is used twice, as itself and as its m variable; a
      // second draw could give another field.
      const std::string a = field(rng, subject), b = field(rng, subject);
      return "REPLACE " + a + " WITH m" + a + ", " + b + " WITH m" + b;
    }
    case 9:
      return "STORE " + number(rng, 0, 100) + " TO " + memvar(rng, subject);
    case 10:
      return memvar(rng, subject) + " = " + field(rng, subject);
    case 11:
      return memvar(rng, subject) + " = SPACE(" + number(rng, 5, 30) + ")";
    case 12:
      return "mtotal = mtotal + " + field(rng, subject);
    case 13:
      return "@ " + number(rng, 2, 22) + "," + number(rng, 0, 60) + " SAY \"" +
             field(rng, subject) + ":\"";
    case 14: {
      const std::string f = field(rng, subject);
      return "@ " + number(rng, 2, 22) + "," + number(rng, 0, 40) + " SAY \"" + f + "\" GET m" + f +
             " PICTURE \"" + std::string(rng.pick({"@!", "999.99", "XXXXXXXX", "99/99/99"})) + "\"";
    }
    case 15:
      return "@ " + number(rng, 2, 22) + "," + number(rng, 0, 60) + " GET " + memvar(rng, subject);
    case 16:
      return "READ";
    case 17:
      return std::string(rng.pick({"CLEAR", "CLEAR GETS", "@ 23,0 CLEAR"}));
    case 18:
      return "? " + field(rng, subject) + ", " + field(rng, subject);
    case 19:
      return "? \"" + std::string(comment(rng)) + "\"";
    case 20:
      return "WAIT";
    case 21:
      return "ACCEPT \"Enter " + field(rng, subject) + ": \" TO " + memvar(rng, subject);
    case 22:
      return std::string(rng.pick({"SET TALK OFF", "SET BELL OFF", "SET DELETED ON", "SET EXACT ON",
                                   "SET SAFETY OFF", "SET CONFIRM ON", "SET DEVICE TO PRINT",
                                   "SET DEVICE TO SCREEN", "SET PRINT ON", "SET PRINT OFF"}));
    case 23:
      return "INDEX ON " + field(rng, subject) + " TO " + table.substr(0, 6) + "NX";
    case 24:
      return "COUNT FOR " + condition(rng, subject) + " TO mcount";
    case 25:
      return "SUM " + field(rng, subject) + " TO mtotal";
    case 26:
      return std::string(rng.pick({"PRIVATE ", "PUBLIC "})) + memvar(rng, subject);
    case 27:
      return std::string(rng.pick({"DELETE", "RECALL", "EJECT", "mline = mline + 1"}));
    case 28:
      return "mline = 0";
    case 29:
      return "@ " + number(rng, 2, 22) + "," + number(rng, 0, 60) + " SAY " + field(rng, subject);
    case 30:
      return "STORE SPACE(" + number(rng, 1, 20) + ") TO " + memvar(rng, subject);
    default:
      return "STORE .F. TO mdone";
  }
}

// Adds at least `lines` lines, or one if `lines` is below 1, and may go over: with 6 left, an IF
// with 3 lines, an ELSE with 4 and the ENDIF make 10. Each pass adds a line or more and the depth
// limits the recursion, so it ends.
void appendCode(Rng& rng, const Subject& subject, int lines, int depth, bool shortLines,
                std::vector<SourceLine>& out) {
  const std::size_t stop = out.size() + static_cast<std::size_t>(std::max(lines, 1));
  while (out.size() < stop) {
    const int left = static_cast<int>(stop - out.size());
    // One draw picks the kind by bands: 0.10 wide for IF, 0.06 for DO WHILE, 0.04 for DO CASE,
    // 0.12 for comments, and so on. A block too deep or too long for what is left falls through,
    // so with 3 lines left a draw of 0.05 gives a comment line.
    const double roll = rng.unit();
    if (depth < kMaxDepth && left >= 6 && roll < 0.10) {
      out.push_back({depth, "IF " + condition(rng, subject)});
      appendCode(rng, subject, rng.between(1, std::min(left / 2, 8)), depth + 1, shortLines, out);
      if (rng.chance(0.4)) {
        out.push_back({depth, "ELSE"});
        appendCode(rng, subject, rng.between(1, 4), depth + 1, shortLines, out);
      }
      out.push_back({depth, "ENDIF"});
    } else if (depth < kMaxDepth && left >= 8 && roll < 0.16) {
      out.push_back({depth, "DO WHILE " + condition(rng, subject)});
      appendCode(rng, subject, rng.between(2, std::min(left / 2, 12)), depth + 1, shortLines, out);
      // Added beyond the count asked for, so that the loop moves to the next record whatever its
      // body holds.
      out.push_back({depth + 1, "SKIP"});
      out.push_back({depth, "ENDDO"});
    } else if (depth + 1 < kMaxDepth && left >= 10 && roll < 0.20) {
      // Takes two levels, one for CASE and one for the code under it, hence the test of depth + 1:
      // started at depth 3, that code would land at 5, past the limit.
      out.push_back({depth, "DO CASE"});
      for (int branch = rng.between(2, 4); branch > 0; --branch) {
        out.push_back({depth + 1, "CASE " + condition(rng, subject)});
        appendCode(rng, subject, rng.between(1, 3), depth + 2, shortLines, out);
      }
      out.push_back({depth + 1, "OTHERWISE"});
      appendCode(rng, subject, 1, depth + 2, shortLines, out);
      out.push_back({depth, "ENDCASE"});
    } else if (roll < 0.32) {
      out.push_back({depth, "* " + std::string(comment(rng))});
    } else if (roll < 0.36) {
      out.push_back({0, ""});
    } else if (roll < 0.42 && !shortLines) {
      const std::string_view gap = rng.chance(0.3) ? "\t" : "  ";
      out.push_back(
          {depth, statement(rng, subject) + std::string(gap) + "&& " + std::string(comment(rng))});
    } else {
      out.push_back({depth, statement(rng, subject)});
    }
  }
}

}  // namespace

// Built on first use and never changed, so pointers to its elements stay good; the application
// model keeps such pointers and matches its prefixes by position. Table names need at least 6
// letters for the index names to reach 8.
const std::vector<Subject>& subjects() {
  static const std::vector<Subject> kSubjects = {
      {"CUSTOMER", {"CUSTNO", "NAME", "ADDRESS", "CITY", "STATE", "ZIP", "PHONE", "BALANCE"}},
      {"INVENTRY", {"ITEMNO", "DESCRIPT", "ONHAND", "PRICE", "COST", "REORDER", "VENDNO"}},
      {"ORDERS", {"ORDERNO", "CUSTNO", "ITEMNO", "QTY", "ORDDATE", "SHIPDATE", "AMOUNT"}},
      {"VENDORS", {"VENDNO", "COMPANY", "CONTACT", "PHONE", "TERMS", "BALANCE"}},
      {"EMPLOYEE", {"EMPNO", "LASTNAME", "FIRSTNAME", "DEPT", "RATE", "HIREDATE", "HOURS"}},
      {"LEDGER", {"ACCTNO", "ACCTNAME", "DEBIT", "CREDIT", "PERIOD", "BALANCE"}},
  };
  return kSubjects;
}

std::vector<SourceLine> programHeader(Rng& rng, std::string_view fileName, std::string_view title) {
  const std::string year = std::to_string(rng.between(85, 89));
  return {
      {0, "* Program..: " + std::string(fileName)},
      {0,
       "* Author...: " + std::string(rng.pick({"J. Miller", "R. Chen", "A. Novak", "S. Patel"}))},
      {0, "* Date.....: " + std::to_string(rng.between(1, 12)) + "/" +
              std::to_string(rng.between(10, 28)) + "/" + year},
      {0, "* Notice...: Copyright (c) 19" + year + ", all rights reserved"},
      {0, "* Notes....: " + std::string(title)},
      {0, "*"},
  };
}

std::vector<SourceLine> ordinaryCode(Rng& rng, const Subject& subject, int lines, int depth,
                                     bool shortLines) {
  std::vector<SourceLine> out;
  appendCode(rng, subject, lines, depth, shortLines, out);
  return out;
}

// The loop runs until 0 is chosen, so 0 is kept for the return and programs count from 1. The same
// i + 1 appears on the screen and in the CASE, so both loops must walk `programs` in the same
// order.
std::vector<SourceLine> menuCode(Rng& rng, std::string_view title,
                                 const std::vector<std::string>& programs) {
  std::vector<SourceLine> out = {
      {0, "DO WHILE .T."}, {1, "CLEAR"}, {1, "@ 2,25 SAY \"" + std::string(title) + "\""}};
  for (std::size_t i = 0; i < programs.size(); ++i) {
    // Rows go from 4 to 21 and then start again: item 18 is on row 21, item 19 on row 4.
    out.push_back({1, "@ " + std::to_string(4 + i % 18) + ",25 SAY \"" + std::to_string(i + 1) +
                          ". " + programs[i] + "\""});
  }
  out.push_back({1, "@ 23,25 SAY \"0. Return\""});
  out.push_back({1, "STORE \" \" TO mchoice"});
  out.push_back({1, "@ 21,25 SAY \"Select: \" GET mchoice"});
  out.push_back({1, "READ"});
  out.push_back({1, "DO CASE"});
  out.push_back({2, "CASE mchoice = \"0\""});
  out.push_back({3, "RETURN"});
  for (std::size_t i = 0; i < programs.size(); ++i) {
    out.push_back({2, "CASE mchoice = \"" + std::to_string(i + 1) + "\""});
    out.push_back(
        {3, (rng.chance(0.2) ? "DO " + programs[i] + " WITH mchoice" : "DO " + programs[i])});
  }
  out.push_back({2, "OTHERWISE"});
  out.push_back({3, "? CHR(7)"});
  out.push_back({1, "ENDCASE"});
  out.push_back({0, "ENDDO"});
  return out;
}

std::string layOut(const std::vector<SourceLine>& lines, std::string_view indent, bool endByte) {
  std::string text;
  for (const SourceLine& line : lines) {
    // A blank line gets no indent, so it is just CR LF whatever its depth.
    if (!line.text.empty()) {
      for (int i = 0; i < line.depth; ++i) text.append(indent);
    }
    // The last line gets its line end too, so there are as many carriage returns as lines, which
    // is how the model counts them. A Ctrl-Z after it adds one byte and no line.
    text.append(line.text).append("\r\n");
  }
  if (endByte) text.push_back('\x1a');
  return text;
}

}  // namespace kaltor::bench
