/*
 * Checks that ApplicationFiles gives back the references of a source file exactly as the reader
 * produced them. Each source is put in a memory file system, read once directly into SourceFacts,
 * and loaded a second time through ApplicationFiles. The two results are then walked side by side,
 * unit by unit and reference by reference, while the set of named records seen is gathered for a
 * final count.
 */
#include "graph/application_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graph/dbase_reader.h"
#include "memory_file_system.h"

namespace kaltor {
namespace {

using testing::MemoryFileSystem;

// The dialect goes to the reader and to ApplicationFiles alike, so both sides parse the source by
// the same rules; `what` labels a failure.
struct Case {
  const char* what;
  Dialect dialect;
  const char* source;
};

// Kept as 4-byte statements and named records beside them, every reference of a file reads
// back as the reader said it, in order (a structure statement without its line, which no
// pass reads); only a structure statement that says nothing more than its kind goes without
// a named record.
TEST(ApplicationFiles, KeepsEveryReferenceAsTheReaderSaidIt) {
  const Case cases[] = {
      {"foxpro", Dialect::kFoxPro,
       "v = \"MENU1\"\r\nDO &v\r\nIF Check() .AND. Check()\r\n  DO Report IN tools\r\nELSE\r\n"
       "  SET PROCEDURE TO LIB ADDITIVE\r\nENDIF\r\nDO WHILE .T.\r\n  ON KEY LABEL F2 DO Help\r\n"
       "  REPORT FORM sales\r\n  IF x\r\n    EXIT\r\n  ENDIF\r\nENDDO\r\nDO CASE\r\nCASE y\r\n"
       "  RETURN\r\nOTHERWISE\r\n  SET FORMAT TO entry\r\nENDCASE\r\nSET PROCEDURE TO a, b\r\n"
       "CLOSE PROCEDURE\r\nQUIT\r\nPROCEDURE Open\r\nDO X.PRG WITH 1\r\nDO (cName)\r\n"
       "RETURN\r\n"},
      {"clipper", Dialect::kClipper,
       "#include <inkey.ch>\r\n#include \"app.ch\"\r\nFUNCTION Main\r\nLOCAL n := 0\r\n"
       "FOR n := 1 TO 3\r\n  IF Valid(n)\r\n    LOOP\r\n  ENDIF\r\n  LABEL FORM tags\r\nNEXT\r\n"
       "SET KEY 28 TO Help\r\nRETURN NIL\r\n"},
      {"harbour", Dialect::kClipper,
       "CLASS TA FROM TB\r\n METHOD Go\r\nENDCLASS\r\nMETHOD Go\r\n IF ::Ok()\r\n"
       "  SetKey( 28, {|| Super:Help() } )\r\n ENDIF\r\nRETURN Self\r\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.addFile("MAIN.PRG", c.source);
    SourceFacts facts;
    {
      // The inner block closes the source before ApplicationFiles opens the same file.
      FsError error = FsError::kNone;
      auto source = fs.openForReading("MAIN.PRG", &error);
      ASSERT_TRUE(source) << c.what;
      ASSERT_EQ(readDbaseSource(*source, &facts, c.dialect), FsError::kNone) << c.what;
    }
    CallGraph graph;
    ApplicationFiles files(fs, graph, c.dialect);
    const ApplicationFiles::FileIndex file = files.program("MAIN.PRG");
    ASSERT_NE(file, ApplicationFiles::kNoFile) << c.what;
    // The counts are asserted, not just expected, because the loops below use the reader's indexes
    // on the stored file.
    ASSERT_EQ(files.unitCount(file), facts.units.size()) << c.what;
    // Kept across the units of a file, so a named record used by two references is caught even
    // when they are in different units.
    std::set<std::uint32_t> namedPlaces;
    // Shows that the case really held a structure statement without a named record; otherwise that
    // branch could go untested unnoticed.
    bool plainStructure = false;
    for (std::size_t u = 0; u < facts.units.size(); ++u) {
      const std::vector<Reference>& expected = facts.units[u].references;
      ASSERT_EQ(files.referenceCount(file, u), expected.size()) << c.what << " unit " << u;
      // A reference's index adds three parts: the file's first reference, the unit's offset within
      // the file and the place in the unit. With 10, 4 and r = 2 it is 16.
      const std::uint32_t first = files.firstReference(file) + files.referenceBase(file, u);
      for (std::size_t r = 0; r < expected.size(); ++r) {
        const Reference& want = expected[r];
        const std::uint32_t index = first + static_cast<std::uint32_t>(r);
        const ApplicationFiles::FileReference got = files.reference(index);
        const std::string where = std::string(c.what) + " line " + std::to_string(want.line);
        EXPECT_EQ(got.kind, want.kind) << where;
        // Names are stored as handles, so they are turned back into text before comparing.
        EXPECT_EQ(files.name(got.name), want.name) << where;
        EXPECT_EQ(files.name(got.inFile), want.inFile) << where;
        EXPECT_EQ(got.event, want.event) << where;
        EXPECT_EQ(got.dynamic, want.dynamic) << where;
        EXPECT_EQ(got.additive, want.additive) << where;
        EXPECT_EQ(got.last, want.last) << where;
        EXPECT_EQ(got.systemInclude, want.systemInclude) << where;
        EXPECT_EQ(got.fromMacro, want.fromMacro) << where;
        EXPECT_EQ(got.send, want.send) << where;
        EXPECT_EQ(got.parent, want.parent) << where;
        const std::uint32_t named = files.namedIndex(index);
        if (namesSomething(want.kind)) {
          // Must stop here on failure, or kNotNamed would be put into the set as if it were a
          // record.
          ASSERT_NE(named, ApplicationFiles::kNotNamed) << where;
          EXPECT_EQ(got.line, want.line) << where;
          EXPECT_TRUE(namedPlaces.insert(named).second) << where;
          // Looking at the two neighbours is enough as long as references of one line stand
          // together in the unit, as two calls in one IF condition would.
          const bool shares = (r > 0 && expected[r - 1].line == want.line) ||
                              (r + 1 < expected.size() && expected[r + 1].line == want.line);
          EXPECT_EQ(got.sharesLine, shares) << where;
        } else {
          EXPECT_EQ(named, ApplicationFiles::kNotNamed) << where;
          plainStructure = true;
        }
      }
    }
    EXPECT_TRUE(plainStructure) << c.what;
    // Every index in the set is distinct, so equal counts mean no named record is left over
    // without a reference.
    EXPECT_EQ(files.namingReferenceTotal(), namedPlaces.size()) << c.what;
  }
}

}  // namespace
}  // namespace kaltor
