// kaltor_appgen: writes a synthetic dBase III application for the scan benchmark.
//
//   kaltor_appgen DIR [--programs N] [--scan-mb M] [--seed S] [--workload typical|probes]
//   kaltor_appgen --help
//
// DIR is created if needed; the files are written into it (existing files of the same names
// are replaced). A summary goes to standard output, one "key value" per line.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app_model.h"

namespace {

// The defaults named here are those of AppShape, 200 megabytes being its 200'000'000 bytes, and
// must change with them.
constexpr const char* kUsage =
    "usage: kaltor_appgen DIR [--programs N] [--scan-mb M] [--seed S] [--workload W]\n"
    "Writes a synthetic dBase III application into DIR (created if needed) and prints a\n"
    "summary of what a scan from MAIN.PRG reads, one \"key value\" per line.\n"
    "  --programs N   program files, MAIN.PRG included (default 300)\n"
    "  --scan-mb M    calls are added until the scan reads at least M megabytes (default 200)\n"
    "  --seed S       the seed of the random choices (default 1)\n"
    "  --workload W   typical: programs of typical length (the default);\n"
    "                 probes: programs of 1,000 short lines with a REPORT FORM or a\n"
    "                 SET FORMAT every 100 lines\n"
    "  --help         print this text and exit\n";

// The result is the exit status for wrong arguments, apart from the 1 of a folder or file that
// cannot be written. --help prints the same text to standard output and ends with 0.
int usage() {
  std::cerr << kUsage;
  return 2;
}

// Refuses a text without digits, trailing characters as in 12x, and a number too large for the
// type, and then leaves `*value` alone. strtoull tells overflow apart only through errno, hence
// the reset before the call.
bool parseNumber(const char* text, std::uint64_t* value) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long n = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  *value = n;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // A pass of its own, so that --help wins wherever it stands, even after a wrong option.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    }
  }
  // A folder name that looks like an option is a mistake, not a folder to create.
  if (argc < 2 || argv[1][0] == '-') return usage();
  const std::filesystem::path dir = argv[1];
  kaltor::bench::AppShape shape;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--workload") == 0 && i + 1 < argc) {
      const std::string_view workload = argv[++i];
      if (workload == "typical") {
        shape.workload = kaltor::bench::Workload::kTypical;
      } else if (workload == "probes") {
        shape.workload = kaltor::bench::Workload::kProbeHeavy;
      } else {
        return usage();
      }
      continue;
    }
    std::uint64_t value = 0;
    // The remaining options take a number, so it is parsed before the name is looked at. A
    // --workload without its value also ends here.
    if (i + 1 >= argc || !parseNumber(argv[i + 1], &value)) return usage();
    if (std::strcmp(argv[i], "--programs") == 0 && value >= 2 && value <= 100000) {
      shape.programs = static_cast<int>(value);
    } else if (std::strcmp(argv[i], "--scan-mb") == 0 && value <= 1'000'000) {
      // The limit of a million keeps the product at 10^12 or less, far inside 64 bits.
      shape.scanBytes = value * 1'000'000;
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      shape.seed = value;
    } else {
      return usage();
    }
    ++i;
  }

  const kaltor::bench::GeneratedApp app = kaltor::bench::generateApp(shape);
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::cerr << "kaltor_appgen: " << dir << ": " << error.message() << "\n";
    return 1;
  }
  for (const kaltor::bench::AppFile& file : app.files) {
    // Binary mode keeps the CR LF line ends as they are, so the sizes on disk match the computed
    // totals.
    std::ofstream out(dir / file.name, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    // Catches a failed open as well as a failed write, since the stream keeps its error state.
    // Files already written stay.
    if (!out.flush()) {
      std::cerr << "kaltor_appgen: cannot write " << (dir / file.name) << "\n";
      return 1;
    }
  }
  std::cout << "programs " << shape.programs << "\n"
            << "procedure_files " << app.procedureFiles << "\n"
            << "forms " << app.forms << "\n"
            << "formats " << app.formats << "\n"
            << "app_bytes " << app.appBytes << "\n"
            << "mean_calls " << app.fanOut << "\n"
            << "expected_scan_bytes " << app.scan.bytes << "\n"
            << "expected_scan_lines " << app.scan.lines << "\n"
            << "expected_visits " << app.scan.visits << "\n"
            << "expected_probes " << app.scan.probes << "\n";
  // Happens when even the highest fan-out falls short, as with few programs. The files are
  // complete and the totals describe them, so the exit status is still 0.
  if (app.scan.bytes < shape.scanBytes) {
    std::cerr << "kaltor_appgen: warning: the scan reads less than asked; use more programs\n";
  }
  return 0;
}
