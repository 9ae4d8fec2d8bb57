#include "render/html_page.h"

#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "graph/source_excerpts.h"
#include "graph_maker.h"
#include "memory_file_system.h"
#include "render/query_output.h"

namespace kaltor {
namespace {

using testing::GraphMaker;
using testing::Inventory;
using testing::MemoryFileSystem;
using testing::StringOutput;

// The text of the element `<script type="application/json" id="ID">`.
std::string dataOf(const std::string& page, const std::string& id) {
  const std::string open = "<script type=\"application/json\" id=\"" + id + "\">";
  const std::size_t begin = page.find(open);
  if (begin == std::string::npos) return "";
  const std::size_t start = begin + open.size();
  return page.substr(start, page.find("</script>", start) - start);
}

TEST(SourceExcerptsTest, TheLinesAroundEachReferenceAsTheReaderEndsThem) {
  struct Case {
    const char* what;
    std::string source;
    std::uint32_t line;
    std::vector<std::pair<std::uint32_t, std::string>> expected;
  };
  const Case cases[] = {
      {"LF", "a\nb\nDO X\nd\ne\nf\n", 3, {{1, "a"}, {2, "b"}, {3, "DO X"}, {4, "d"}, {5, "e"}}},
      {"CR LF and lone CR", "a\r\nb\rDO X\r\nd", 3, {{1, "a"}, {2, "b"}, {3, "DO X"}, {4, "d"}}},
      {"at the top, no last line end", "DO X\nb", 1, {{1, "DO X"}, {2, "b"}}},
      {"a byte order mark first, no byte of the line",
       "\xEF\xBB\xBF"
       "DO X\n\xEF\xBB\xBF",
       1,
       {{1, "DO X"}, {2, "\xEF\xBB\xBF"}}},
      {"Ctrl-Z ends the file",
       "a\nDO X\x1A"
       "after\nmore\n",
       2,
       {{1, "a"}, {2, "DO X"}}},
      {"empty lines and bytes kept",
       std::string("\n\nDO \x82\0X\n", 9),
       3,
       {{1, ""}, {2, ""}, {3, std::string("DO \x82\0X", 6)}}},
  };
  for (const Case& c : cases) {
    GraphMaker make;
    const NodeId main = make.program("MAIN.PRG", "MAIN.PRG");
    const VisitId start = make.start(main);
    make.refer(start, make.missing("X.PRG"), EdgeKind::kCall, c.line);
    MemoryFileSystem fs;
    fs.addFile("MAIN.PRG", c.source);
    fs.setReadChunk(3);  // lines across reads
    const std::vector<FileExcerpt> excerpts = readExcerpts(make.graph, fs, 2);
    ASSERT_EQ(excerpts.size(), 1u) << c.what;
    std::vector<std::pair<std::uint32_t, std::string>> got;
    for (std::size_t i = 0; i < excerpts[0].lines.size(); ++i) {
      got.emplace_back(excerpts[0].lines[i].number, excerpts[0].lineText(i));
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// References in any order, from files in turn, their lines overlapping: each file's lines once,
// ascending, the files in the order of their nodes.
TEST(SourceExcerptsTest, EachFilesLinesOnceInOrderWhateverTheOrderOfTheReferences) {
  GraphMaker make;
  const NodeId main = make.program("MAIN.PRG", "MAIN.PRG");
  const NodeId menu = make.program("MENU.PRG", "MENU.PRG");
  const VisitId start = make.start(main);
  const VisitId menuVisit = make.visit(menu);
  const NodeId gone = make.missing("X.PRG");
  make.refer(start, gone, EdgeKind::kCall, 9);
  make.refer(menuVisit, gone, EdgeKind::kCall, 1);
  make.refer(start, gone, EdgeKind::kCall, 2);
  make.refer(start, gone, EdgeKind::kCall, 4);
  MemoryFileSystem fs;
  fs.addFile("MAIN.PRG", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
  fs.addFile("MENU.PRG", "m1\nm2\nm3\nm4\n");
  const std::vector<FileExcerpt> excerpts = readExcerpts(make.graph, fs, 2);
  ASSERT_EQ(excerpts.size(), 2u);
  std::vector<std::string> got[2];
  for (std::size_t f = 0; f < 2; ++f) {
    for (std::size_t i = 0; i < excerpts[f].lines.size(); ++i) {
      EXPECT_EQ(std::to_string(excerpts[f].lines[i].number),
                std::string(excerpts[f].lineText(i)).substr(f == 0 ? 0 : 1));
      got[f].emplace_back(excerpts[f].lineText(i));
    }
  }
  EXPECT_EQ(excerpts[0].file, main);
  EXPECT_EQ(got[0],
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
  EXPECT_EQ(got[1], (std::vector<std::string>{"m1", "m2", "m3"}));
}

TEST(SourceExcerptsTest, AFileNoLongerThereGivesNoLines) {
  const Inventory app;
  MemoryFileSystem fs;
  fs.addFile("app/menu.prg", "x\n");
  EXPECT_TRUE(readExcerpts(app.make.graph, fs, 2).empty());
}

TEST(SourceExcerptsTest, ATableProgramsLinesAreTheCodeReadFromItsTable) {
  GraphMaker make;
  const NodeId report = make.program("SALES.FRX", "SALES.FRX");
  const VisitId start = make.start(report);
  make.refer(start, make.missing("X.PRG"), EdgeKind::kCall, 2);
  MemoryFileSystem fs;
  fs.addFile("SALES.FRX", "bytes of a table\n");
  make.graph.tablePrograms.push_back(
      TableProgram{report, "SALES.FRX", "", {{1, "record 3"}}, {}, "x = total()\r\nDO X\r\n"});
  const std::vector<FileExcerpt> excerpts = readExcerpts(make.graph, fs, 2);
  ASSERT_EQ(excerpts.size(), 1u);
  std::vector<std::pair<std::uint32_t, std::string>> got;
  for (std::size_t i = 0; i < excerpts[0].lines.size(); ++i) {
    got.emplace_back(excerpts[0].lines[i].number, excerpts[0].lineText(i));
  }
  const std::vector<std::pair<std::uint32_t, std::string>> expected = {{1, "x = total()"},
                                                                       {2, "DO X"}};
  EXPECT_EQ(got, expected);
}

TEST(HtmlPageTest, EmbedsTheJsonDocumentWithTheListsAndNoMarkupFromTheSource) {
  GraphMaker make;
  const std::string hostile = "<img src=x onerror=alert(1)></script><!--&";
  const NodeId main = make.program("MAIN.PRG", "MAIN.PRG");
  const VisitId start = make.start(main);
  make.refer(start, make.missing(hostile), EdgeKind::kCall, 2);
  MemoryFileSystem fs;
  fs.addFile("MAIN.PRG", "* </script><script>alert(1)</script>\nDO " + hostile + "\n");
  AnalysisOptions options;
  StringOutput output;
  writeHtmlPage(make.graph, options, fs, "2026-01-02 03:04 UTC", output);
  const std::string& page = output.text;

  // Markup from the graph never reaches the page's markup: one script of ours, two data.
  std::size_t scripts = 0;
  for (std::size_t at = page.find("<script"); at != std::string::npos;
       at = page.find("<script", at + 1)) {
    ++scripts;
  }
  EXPECT_EQ(scripts, 3u);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<!--"), std::string::npos);
  EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'; script-src "
                      "'sha256-"),
            std::string::npos);

  AnalysisOptions lists = options;
  lists.unused = lists.dynamic = lists.summary = true;
  StringOutput document;
  writeAnswersJson(make.graph, lists, fs, document);
  EXPECT_EQ(nlohmann::ordered_json::parse(dataOf(page, "kaltor-graph")),
            nlohmann::ordered_json::parse(document.text));

  const auto data = nlohmann::json::parse(dataOf(page, "kaltor-page"));
  EXPECT_EQ(data["made"], "2026-01-02 03:04 UTC");
  EXPECT_EQ(data["items"][0], hostile + " (file not found)");
  EXPECT_EQ(data["visits"], nlohmann::json::parse("[[0, 0, -1]]"));
  EXPECT_EQ(data["sources"]["0"]["1"], "* </script><script>alert(1)</script>");
  EXPECT_EQ(data["sources"]["0"]["2"], "DO " + hostile);
}

// The steps the text tree counts as one line (`xN`) are counted in the page's data the same
// way; a visit with none is left out.
TEST(HtmlPageTest, CountsTheStepsTheTextTreeFoldsIntoOneLine) {
  GraphMaker make;
  const VisitId start = make.start(make.program("MAIN.PRG", "MAIN.PRG"));
  const VisitId menu = make.visit(make.program("MENU.PRG", "MENU.PRG"));
  const NodeId gone = make.missing("GONE.PRG");
  make.call(start, menu, 1);
  make.refer(start, gone, EdgeKind::kCall, 2);
  make.call(start, menu, 3);
  make.refer(start, gone, EdgeKind::kSetProcedure, 4);  // worded otherwise: a line of its own
  make.refer(start, gone, EdgeKind::kCall, 5);
  make.refer(menu, gone, EdgeKind::kCall, 1);
  MemoryFileSystem fs;
  StringOutput page;
  writeHtmlPage(make.graph, AnalysisOptions{}, fs, "2026-01-02 03:04 UTC", page);
  const auto data = nlohmann::json::parse(dataOf(page.text, "kaltor-page"));
  EXPECT_EQ(data["counts"], nlohmann::json::parse(R"({"0": [2, 2, 0, 1, 0]})"));
}

// A file system that lets a second thread run beside the run's own.
class TwoProcessors : public MemoryFileSystem {
 public:
  unsigned concurrentReaders() override { return 2; }
};

// As TwoProcessors, its files found and opened by the concurrent calls too.
class TwoReaders : public TwoProcessors {
 public:
  std::optional<FoundFile> findConcurrently(const std::string& path) override {
    const std::lock_guard<std::mutex> hold(lock_);
    FsError error = FsError::kNone;
    if (!MemoryFileSystem::openForReading(path, &error)) return std::nullopt;
    return FoundFile{path, 0, 0};
  }
  std::unique_ptr<SourceFile> openConcurrently(const FoundFile& found) override {
    const std::lock_guard<std::mutex> hold(lock_);
    FsError error = FsError::kNone;
    return MemoryFileSystem::openForReading(found.diskPath, &error);
  }

 private:
  std::mutex lock_;
};

// The page's walk and source lines are made on threads of their own beside the document where
// there are processors for them: the page is the one made on one thread, byte for byte, the
// source lines read concurrently or (a file system that can't) on the run's thread. Its
// strings are escaped for their element; bytes that are not UTF-8 are code page 437.
TEST(HtmlPageBesideTheDocument, TheSamePageAsOnOneThreadItsStringsEscaped) {
  GraphMaker make;
  const NodeId main = make.program("MAIN.PRG", "MAIN.PRG");
  const VisitId start = make.start(main);
  make.refer(start, make.missing("X\x82.PRG"), EdgeKind::kCall, 3);
  const std::string source = "a\"b\\c\t\x7F\x01<&>\ncaf\xC3\xA9 \xE2\x94\x80\nDO X\x82\nplain\n";
  std::string pages[3];
  for (int threads = 0; threads < 3; ++threads) {
    MemoryFileSystem one;
    TwoProcessors unreadBeside;
    TwoReaders readBeside;
    MemoryFileSystem& fs = threads == 0 ? one : threads == 1 ? unreadBeside : readBeside;
    fs.addFile("MAIN.PRG", source);
    StringOutput out;
    writeHtmlPage(make.graph, AnalysisOptions{}, fs, "2026-01-02 03:04 UTC", out);
    pages[threads] = dataOf(out.text, "kaltor-page");
  }
  EXPECT_EQ(pages[1], pages[0]);
  EXPECT_EQ(pages[2], pages[0]);
  const std::string& data = pages[0];
  EXPECT_NE(data.find(R"("1":"a\"b\\c\u0009\u007f\u0001\u003c\u0026\u003e")"), std::string::npos)
      << data;
  EXPECT_NE(data.find("\"2\":\"caf\xC3\xA9 \xE2\x94\x80\""), std::string::npos);  // UTF-8 kept
  EXPECT_NE(data.find("\"3\":\"DO X\xC3\xA9\""), std::string::npos);              // 0x82 is é
  EXPECT_NE(data.find("\"4\":\"plain\""), std::string::npos);
  EXPECT_NE(data.find("\"items\":[\"X\xC3\xA9.PRG (file not found)\"]"), std::string::npos);
}

// Where the answers list the folders, the graph is written on a thread of its own meanwhile:
// the document is the one written on one thread, byte for byte.
TEST(JsonBesideTheAnswers, TheSameDocumentAsOnOneThread) {
  const Inventory app;
  AnalysisOptions options;
  options.unused = options.summary = options.dynamic = true;
  std::string documents[2];
  for (const bool two : {false, true}) {
    TwoProcessors twoProcessors;
    MemoryFileSystem one;
    MemoryFileSystem& fs = two ? twoProcessors : one;
    fs.addDirectory("app");
    for (const char* name : {"main.prg", "invlib.prg", "menu.prg", "old.prg", "dead.lbl"}) {
      fs.addFile(std::string("app/") + name, "* x\r\n");
    }
    StringOutput out;
    writeAnswersJson(app.make.graph, options, fs, out);
    documents[two ? 1 : 0] = out.text;
  }
  EXPECT_EQ(documents[1], documents[0]);
  auto document = nlohmann::json::parse(documents[1]);  // a member it lacks reads as null
  EXPECT_EQ(document["unused"]["files"],
            nlohmann::json::parse(R"(["app/dead.lbl", "app/old.prg"])"));
  EXPECT_EQ(document["nodes"].size(), app.make.graph.nodes.size());
}

}  // namespace
}  // namespace kaltor
