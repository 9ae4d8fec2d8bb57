#include "render/html_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "graph/source_excerpts.h"
#include "render/html_assets.h"
#include "render/query_output.h"
#include "render/tree_walk.h"
#include "render/utf8_name.h"

namespace kaltor {

namespace {

constexpr std::uint32_t kLinesAround = 2;

// `<`, `>` and `&` as \u escapes: in the content of a <script type="application/json"> they
// only ever stand inside JSON strings, where the escapes read the same, so no `</script>` or
// `<!--` can end or change the element.
constexpr const char* scriptEscape(char c) {
  switch (c) {
    case '<':
      return "\\u003c";
    case '>':
      return "\\u003e";
    case '&':
      return "\\u0026";
    default:
      return nullptr;
  }
}

// What a byte of a name or line needs in a JSON string of the page.
enum class InString : unsigned char {
  kPlain,   // written as it is
  kHigh,    // from 0x80 up: kept where the text is UTF-8, else its code page 437 character
  kEscape,  // written as an escape
};

constexpr std::array<InString, 256> inStringTable() {
  std::array<InString, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x80) {
      table[c] = InString::kHigh;
    } else if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' ||
               scriptEscape(static_cast<char>(c)) != nullptr) {
      table[c] = InString::kEscape;
    }
  }
  return table;
}

constexpr std::array<InString, 256> kInString = inStringTable();

InString inString(char c) {
  return kInString[static_cast<unsigned char>(c)];
}

// Appends `bytes` (code page 437 where they are not UTF-8) as a JSON string, escaped for the
// content of such an element.
void appendString(std::string& out, std::string_view bytes) {
  out.push_back('"');
  const auto special = std::find_if(bytes.begin(), bytes.end(),
                                    [](char c) { return inString(c) != InString::kPlain; });
  if (special == bytes.end()) {  // most names and lines
    out.append(bytes).push_back('"');
    return;
  }
  std::string converted;
  std::string_view text = bytes;
  if (std::any_of(special, bytes.end(), [](char c) { return inString(c) == InString::kHigh; })) {
    converted = utf8Name(bytes, false);
    text = converted;
  }
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (inString(text[i]) != InString::kEscape) continue;  // UTF-8 from here on is kept
    out.append(text, run, i - run);
    run = i + 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (const char* escape = scriptEscape(text[i])) {
      out.append(escape);
    } else if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(text[i]);
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      const char code[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(code, sizeof code);
    }
  }
  out.append(text, run);
  out.push_back('"');
}

void appendNumber(std::string& out, std::uint64_t number) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, written.ptr);
}

// The page's data beside the document, in its order: `version` and `made`, then the walk
// (`startPaths` to `items`, from the graph alone) and `sources` (the excerpts). The walk and
// the sources are made into strings of their own on threads while the document is written.

// The walk as visits (unit, then edge and target visit for each step, -1 for none), the
// counts of the visits whose steps the tree counts into fewer lines, and each edge's item text
// as the tree shows it: the members from `startPaths` to `items`, escaped for the element.
std::string walkJson(const CallGraph& graph) {
  std::string out;
  out.reserve(16 * graph.edges.size() + 8 * graph.visits.size());  // about what it holds
  out.append("\"startPaths\":[");
  for (std::size_t i = 0; i < graph.startPaths.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendString(out, graph.startPaths[i]);
  }
  out.append("],\"startVisits\":[");
  for (std::size_t i = 0; i < graph.starts.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendNumber(out, graph.starts[i]);
  }
  out.append("],\"visits\":[");
  for (std::size_t v = 0; v < graph.visits.size(); ++v) {
    const Visit& visit = graph.visits[v];
    out.append(v > 0 ? ",[" : "[");
    appendNumber(out, visit.unit);
    for (const Visit::Step& step : visit.steps) {
      out.push_back(',');
      appendNumber(out, step.edge);
      out.push_back(',');
      if (step.target == kNoVisit) {
        out.append("-1");
      } else {
        appendNumber(out, step.target);
      }
    }
    out.push_back(']');
  }
  // The counted tree's lines: for each visit where some steps make one line, every step's
  // count (0 for one folded into an earlier step), as the text tree counts them.
  out.append("],\"counts\":{");
  bool firstCounted = true;
  for (std::size_t v = 0; v < graph.visits.size(); ++v) {
    const std::vector<std::uint32_t> counts = stepCounts(graph, graph.visits[v], true);
    if (std::all_of(counts.begin(), counts.end(), [](std::uint32_t c) { return c == 1; })) {
      continue;
    }
    out.append(firstCounted ? "\"" : ",\"");
    firstCounted = false;
    appendNumber(out, v);
    out.append("\":[");
    for (std::size_t i = 0; i < counts.size(); ++i) {
      if (i > 0) out.push_back(',');
      appendNumber(out, counts[i]);
    }
    out.push_back(']');
  }
  out.append("},\"items\":[");
  std::string text;
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    if (e > 0) out.push_back(',');
    text.clear();
    appendItemText(graph, graph.edges[e], true, &text);
    appendString(out, text);
  }
  out.push_back(']');
  return out;
}

// The source lines around each reference by file node and line: the `sources` member.
std::string sourcesJson(const std::vector<FileExcerpt>& excerpts) {
  std::size_t bytes = 16;  // about the size made, escapes aside
  for (const FileExcerpt& excerpt : excerpts) {
    bytes += 16 + excerpt.text.size() + 12 * excerpt.lines.size();
  }
  std::string out;
  out.reserve(bytes);
  out.append("\"sources\":{");
  for (std::size_t f = 0; f < excerpts.size(); ++f) {
    out.append(f > 0 ? ",\"" : "\"");
    appendNumber(out, excerpts[f].file);
    out.append("\":{");
    for (std::size_t i = 0; i < excerpts[f].lines.size(); ++i) {
      out.append(i > 0 ? ",\"" : "\"");
      appendNumber(out, excerpts[f].lines[i].number);
      out.append("\":");
      appendString(out, excerpts[f].lineText(i));
    }
    out.push_back('}');
  }
  out.push_back('}');
  return out;
}

// Runs `work` on a thread of its own where `beside` allows one and one can be had; join()
// waits for it and rethrows what it threw (memory).
class WorkBeside {
 public:
  WorkBeside(std::function<void()> work, bool beside) : work_(std::move(work)) {
    if (!beside) return;
    try {
      thread_ = std::thread([this] {
        try {
          work_();
        } catch (...) {
          failed_ = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // not done: join() says so
    }
  }
  WorkBeside(const WorkBeside&) = delete;
  WorkBeside& operator=(const WorkBeside&) = delete;
  ~WorkBeside() {
    if (thread_.joinable()) thread_.join();
  }

  // Whether the work was done, on its thread.
  bool join() {
    if (!thread_.joinable()) return false;
    thread_.join();
    if (failed_) std::rethrow_exception(failed_);
    return true;
  }

 private:
  std::function<void()> work_;
  std::exception_ptr failed_;
  std::thread thread_;
};

}  // namespace

void writeHtmlPage(const CallGraph& graph, const AnalysisOptions& options, FileSystem& fileSystem,
                   std::string_view madeAt, OutputStream& out) {
  // The source lines are read while the document is made, on a thread of their own where
  // one can be had (the file system's concurrent calls only, as the read-ahead's workers), and
  // made into the page's `sources` there when they could all be read so; the walk is made on
  // a thread too. Only this thread writes to `out`.
  const bool threads = fileSystem.concurrentReaders() > 1;
  std::vector<FileExcerpt> excerpts;
  std::string sources;  // empty until made (never so once made)
  WorkBeside reader(
      [&] {
        excerpts = readExcerptsConcurrently(graph, fileSystem, kLinesAround);
        if (std::all_of(excerpts.begin(), excerpts.end(),
                        [](const FileExcerpt& excerpt) { return excerpt.read; })) {
          finishExcerpts(graph, fileSystem, kLinesAround, &excerpts);  // calls nothing more
          sources = sourcesJson(excerpts);
          excerpts = {};
        }
      },
      threads);
  std::string walk;
  WorkBeside walker([&] { walk = walkJson(graph); }, threads);
  AnalysisOptions asked = options;
  asked.unused = true;
  asked.dynamic = true;
  asked.summary = true;
  std::string head;
  head.append(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src '");
  head.append(html_assets::kJsHash).append("'; style-src '").append(html_assets::kCssHash);
  head.append(
      "'; base-uri 'none'; form-action 'none'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>kaltor call graph</title>\n<style>");
  head.append(html_assets::kCss);
  head.append(
      "</style>\n</head>\n<body>\n"
      "<header id=\"head\"><div><h1 id=\"title\">Call graph</h1><p id=\"made\"></p></div>"
      "<table id=\"counts\"></table></header>\n"
      "<div id=\"find\"><label for=\"search\">Search</label> <input id=\"search\" "
      "type=\"search\" autocomplete=\"off\" placeholder=\"program, procedure, form, file (/)\">"
      " <span id=\"search-note\"></span><ul id=\"matches\"></ul></div>\n"
      "<main id=\"main\"><section id=\"tree-pane\"><h2>Call tree</h2>"
      "<div id=\"tree\" role=\"tree\"></div></section>\n"
      "<aside id=\"panel\"><h2>Details</h2><div id=\"detail\"><p>Choose a name in the tree."
      "</p></div></aside></main>\n"
      "<section id=\"lists\"><h2>Unused</h2><div id=\"unused\"></div>"
      "<h2>Made at run time</h2><div id=\"dynamic\"></div></section>\n"
      "<noscript><p>The page shows the graph with its script; the data is in the page's "
      "source.</p></noscript>\n"
      "<script type=\"application/json\" id=\"kaltor-graph\">");
  out.write(head);
  writeAnswersJson(graph, asked, fileSystem, out, true);
  if (!reader.join()) {
    sources = sourcesJson(readExcerpts(graph, fileSystem, kLinesAround));
  } else if (sources.empty()) {
    finishExcerpts(graph, fileSystem, kLinesAround, &excerpts);
    sources = sourcesJson(excerpts);
  }
  if (!walker.join()) walk = walkJson(graph);
  std::string data;
  data.append("</script>\n<script type=\"application/json\" id=\"kaltor-page\">{\"version\":");
  appendString(data, html_assets::kVersion);
  data.append(",\"made\":");
  appendString(data, madeAt);
  data.push_back(',');
  out.write(data);
  out.write(walk);
  out.write(",");
  out.write(sources);
  out.write("}</script>\n<script>");
  out.write(html_assets::kJs);
  out.write("</script>\n</body>\n</html>\n");
}

std::string utcNow() {
  using namespace std::chrono;
  const auto now = floor<minutes>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss<minutes> time{now - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d UTC", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()));
  return text;
}

}  // namespace kaltor
