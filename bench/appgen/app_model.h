#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbase_text.h"
#include "rng.h"

namespace kaltor::bench {

// A file of the generated application: its name on disk and its bytes.
struct AppFile {
  std::string name;
  std::string bytes;
};

// What a scan of the application from MAIN.PRG reads, worked out from the call graph with the
// scanner's rules (the 14-level stack included).
struct ScanTotals {
  std::uint64_t bytes = 0;
  std::uint64_t lines = 0;
  std::uint64_t visits = 0;  // source files opened and read
  std::uint64_t probes = 0;  // forms and formats opened and closed
};

// What the programs look like: typical ones (mostly short programs, a form or format now
// and then), or probe-heavy ones (programs of 1,000 short lines with a REPORT FORM or a
// SET FORMAT every 100 lines or so).
enum class Workload { kTypical, kProbeHeavy };

struct AppShape {
  int programs = 300;                     // program files, MAIN.PRG included
  std::uint64_t scanBytes = 200'000'000;  // the least a scan is to read
  std::uint64_t seed = 1;
  Workload workload = Workload::kTypical;
};

struct GeneratedApp {
  std::vector<AppFile> files;
  ScanTotals scan;
  double fanOut = 0;  // the mean number of calls per calling program that reached the target
  int procedureFiles = 0;
  int forms = 0;
  int formats = 0;
  std::uint64_t appBytes = 0;
};

// A layered application: MAIN.PRG calls menus, menus call programs, programs call programs of
// the next layers, and some use procedure files, report forms and format files. Programs are
// called from many places, so the scan revisits them; the number of calls per program is
// raised until the scan reads at least `shape.scanBytes`.
GeneratedApp generateApp(const AppShape& shape);

}  // namespace kaltor::bench
