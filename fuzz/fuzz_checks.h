#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

// Checks of the fuzz targets: a failed check names itself and aborts, which libFuzzer
// reports as a finding.

[[noreturn]] inline void fuzzCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

#define CHECK(condition) ((condition) ? void() : fuzzCheckFailed(#condition, __FILE__, __LINE__))

// Every screen line a fake console got holds at most `width` columns.
inline void checkScreenLines(const std::string& text, int width) {
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 7, "<CLEAR>") == 0) {
      i += 6;
    } else if (text[i] == '\n') {
      column = 0;
    } else if (text[i] != '\a') {
      CHECK(++column <= static_cast<std::size_t>(width));
    }
  }
}
