#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialect/clipper_comments.h"
#include "dialect/function_calls.h"
#include "dialect/runtime_names.h"
#include "sample_app.h"

namespace kaltor::bench {
namespace {

// Lines in the style of Clipper code: most hold a call, some a comment or a string.
const std::vector<std::string>& clipperLines() {
  static const std::vector<std::string> lines = [] {
    const std::vector<std::string> kinds = {
        "nOpc := ACHOICE( 5, 10, 20, 40, aOpc, .T., \"MenuFunc\" )  // the menu",
        "IF nOpc == 1 .AND. PodeEntrar( \"CLI\" )",
        "   Clientes()",
        "@ 5,10 GET cCod PICTURE '@!' VALID ValCod( cCod ) WHEN lEdita",
        "/* keys */ AEval( aOpc, {|c| Mostra( c ) } )",
        "oTb:RefreshAll()",
        "ENDIF",
        "? \"Total: \" + Str( nTotal, 10, 2 )",
        "REPLACE nome WITH cNome, fone WITH cFone",
        "RETURN NIL",
    };
    std::vector<std::string> all;
    for (int i = 0; i < 20000; ++i)
      all.push_back(kinds[static_cast<std::size_t>(i) % kinds.size()]);
    return all;
  }();
  return lines;
}

std::int64_t bytesOf(const std::vector<std::string>& lines) {
  std::int64_t bytes = 0;
  for (const std::string& line : lines) bytes += static_cast<std::int64_t>(line.size()) + 2;
  return bytes;
}

// The floor: each line looked through once for a `(`.
void BM_DialectFloorFindParenthesis(benchmark::State& state) {
  const std::vector<std::string>& lines = clipperLines();
  for (auto _ : state) {
    std::size_t found = 0;
    for (const std::string& line : lines) found += line.find('(') != std::string::npos;
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * bytesOf(lines));
}
BENCHMARK(BM_DialectFloorFindParenthesis);

// Clipper: comments blanked, then the calls of each line, then each call's name asked of the
// runtime's table, as the graph will.
void BM_DialectClipperLines(benchmark::State& state) {
  const std::vector<std::string>& lines = clipperLines();
  std::vector<FunctionCall> calls;
  std::string filtered;
  std::string upper;
  for (auto _ : state) {
    ClipperCommentFilter filter;
    std::size_t runtime = 0;
    for (const std::string& line : lines) {
      findFunctionCalls(Dialect::kClipper, filter.filter(line, filtered), calls);
      for (const FunctionCall& call : calls) {
        upper.assign(call.name);
        for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        runtime += isRuntimeName(Dialect::kClipper, upper);
      }
    }
    benchmark::DoNotOptimize(runtime);
  }
  state.SetBytesProcessed(state.iterations() * bytesOf(lines));
}
BENCHMARK(BM_DialectClipperLines);

// The Clipper lines' calls alone, comments left in.
void BM_DialectClipperCallsOnly(benchmark::State& state) {
  const std::vector<std::string>& lines = clipperLines();
  std::vector<FunctionCall> calls;
  for (auto _ : state) {
    std::size_t found = 0;
    for (const std::string& line : lines) {
      findFunctionCalls(Dialect::kClipper, line, calls);
      found += calls.size();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * bytesOf(lines));
}
BENCHMARK(BM_DialectClipperCallsOnly);

// The generated dBase application's lines read as FoxPro: few hold a `(`.
void BM_DialectFoxProOnSampleLines(benchmark::State& state) {
  const std::vector<std::string>& lines = sampleLines();
  std::vector<FunctionCall> calls;
  for (auto _ : state) {
    std::size_t found = 0;
    for (const std::string& line : lines) {
      findFunctionCalls(Dialect::kFoxPro, line, calls);
      found += calls.size();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * bytesOf(lines));
}
BENCHMARK(BM_DialectFoxProOnSampleLines);

}  // namespace
}  // namespace kaltor::bench
