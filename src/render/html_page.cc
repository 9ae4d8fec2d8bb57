#include "render/html_page.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "render/html_assets.h"
#include "render/query_output.h"
#include "render/source_excerpts.h"
#include "render/tree_walk.h"
#include "render/utf8_name.h"

namespace kaltor {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::uint32_t kLinesAround = 2;

// Appends JSON text to be the content of a <script type="application/json">: `<`, `>` and
// `&` only ever stand inside its strings, where their \u escapes read the same, so no
// `</script>` or `<!--` can end or change the element.
void appendScriptSafe(std::string& out, std::string_view json) {
  out.reserve(out.size() + json.size());
  for (const char c : json) {
    switch (c) {
      case '<':
        out.append("\\u003c");
        break;
      case '>':
        out.append("\\u003e");
        break;
      case '&':
        out.append("\\u0026");
        break;
      default:
        out.push_back(c);
    }
  }
}

std::string dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// What the page needs beside the document: the walk as visits (unit, then edge and target
// visit for each step, -1 for none), each edge's item text as the tree shows it, and the
// source lines around each reference by file node and line.
std::string pageData(const CallGraph& graph, FileSystem& fileSystem) {
  std::string out = "{\"version\":";
  out.append(dump(Json(html_assets::kVersion)));
  out.append(",\"startPaths\":[");
  for (std::size_t i = 0; i < graph.startPaths.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.append(dump(Json(utf8Name(graph.startPaths[i], false))));
  }
  out.append("],\"startVisits\":[");
  for (std::size_t i = 0; i < graph.starts.size(); ++i) {
    if (i > 0) out.push_back(',');
    out.append(std::to_string(graph.starts[i]));
  }
  out.append("],\"visits\":[");
  for (std::size_t v = 0; v < graph.visits.size(); ++v) {
    const Visit& visit = graph.visits[v];
    out.append(v > 0 ? ",[" : "[").append(std::to_string(visit.unit));
    for (const Visit::Step& step : visit.steps) {
      out.push_back(',');
      out.append(std::to_string(step.edge)).push_back(',');
      out.append(step.target == kNoVisit ? "-1" : std::to_string(step.target));
    }
    out.push_back(']');
  }
  out.append("],\"items\":[");
  std::string text;
  for (std::size_t e = 0; e < graph.edges.size(); ++e) {
    if (e > 0) out.push_back(',');
    text.clear();
    appendItemText(graph, graph.edges[e], &text);
    out.append(dump(Json(utf8Name(text, false))));
  }
  out.append("],\"sources\":{");
  bool firstFile = true;
  for (const FileExcerpt& excerpt : readExcerpts(graph, fileSystem, kLinesAround)) {
    out.append(firstFile ? "\"" : ",\"").append(std::to_string(excerpt.file)).append("\":{");
    firstFile = false;
    for (std::size_t i = 0; i < excerpt.lines.size(); ++i) {
      if (i > 0) out.push_back(',');
      out.push_back('"');
      out.append(std::to_string(excerpt.lines[i].number)).append("\":");
      out.append(dump(Json(utf8Name(excerpt.lines[i].text, false))));
    }
    out.push_back('}');
  }
  out.append("}}");
  return out;
}

}  // namespace

void writeHtmlPage(const CallGraph& graph, const AnalysisOptions& options, FileSystem& fileSystem,
                   std::string_view madeAt, std::string& out) {
  AnalysisOptions asked = options;
  asked.unused = true;
  asked.dynamic = true;
  asked.summary = true;
  std::string document;
  writeAnswersJson(graph, asked, fileSystem, document);

  out.append(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src '");
  out.append(html_assets::kJsHash).append("'; style-src '").append(html_assets::kCssHash);
  out.append(
      "'; base-uri 'none'; form-action 'none'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>kaltor call graph</title>\n<style>");
  out.append(html_assets::kCss);
  out.append(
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
  appendScriptSafe(out, document);
  out.append("</script>\n<script type=\"application/json\" id=\"kaltor-page\">");
  std::string data = pageData(graph, fileSystem);
  data.pop_back();  // the closing brace: the time made goes last
  data.append(",\"made\":").append(dump(Json(std::string(madeAt)))).push_back('}');
  appendScriptSafe(out, data);
  out.append("</script>\n<script>");
  out.append(html_assets::kJs);
  out.append("</script>\n</body>\n</html>\n");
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
