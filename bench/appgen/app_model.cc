/*
 * Builds a synthetic dBase III application in memory and works out what a scan from MAIN.PRG reads
 * of it. AppBuilder first draws what stays fixed: layers, names, libraries, forms, formats and a
 * pool of possible calls for each program. It then bisects on one number, the fan-out, which
 * decides how much of each pool becomes real calls. For each fan-out tried, totalsFor writes the
 * program texts and sums the scan over the stack levels. Its last run must be for the fan-out that
 * is kept, since the calls and texts it leaves in programs_ become the result.
 */
#include "app_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

namespace kaltor::bench {

namespace {

constexpr int kLayers = 8;        // program layers below MAIN.PRG
constexpr int kStackLevels = 14;  // the scanner follows calls this deep
constexpr int kCalleePool = 40;   // the most calls one program makes
constexpr double kMaxFanOut = 24;
constexpr int kProbeHeavyLines = 1000;  // the body of every probe-heavy program
constexpr int kLinesPerProbe = 100;     // a form or format about this often in such a body

struct Reference {
  int target = -1;   // index of the file referred to, or -1 when it does not exist
  std::string name;  // as written in the statement
};

// plan() settles the fields down to `indent`; each run of totalsFor() overwrites `calls` and
// `bytes`. Callees are indexes into programs_, so that vector may not be reordered after planning.
struct Program {
  std::string name;
  int layer = 0;
  const Subject* subject = nullptr;
  // Selects the random streams of this program's text: the seed itself for header and body, seed +
  // 1 for the places of calls, seed + 2 for the places of probes.
  std::uint64_t seed = 0;
  int bodyLines = 0;
  double weight = 0;
  // Added before the call count is cut to a whole number, so that programs gain their next call at
  // different fan-outs: 2.5 with jitter 0.6 makes 3, with 0.3 still 2.
  double jitter = 0;
  std::vector<int> calleePool;
  std::vector<std::string> missingCalls;
  Reference library;  // SET PROCEDURE TO, when `hasLibrary`
  bool hasLibrary = false;
  std::vector<std::string> procedureCalls;
  Reference form, format;
  bool hasForm = false, hasFormat = false;
  // Probe-heavy programs: REPORT FORM and SET FORMAT lines all through the body, in turn.
  std::vector<Reference> bodyProbes;
  bool callsItself = false;
  bool endByte = false;
  std::string_view indent;
  // Worked out for one fan-out.
  std::vector<int> calls;
  std::string bytes;
};

struct Library {
  std::string name;
  std::vector<std::string> procedures;
  std::string bytes;
};

// Sticks at the largest value instead of wrapping round. Totals multiply from level to level, and
// a wrapped sum would look small and send the fan-out search the wrong way. Comparing with max - b
// finds the overflow without causing one.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

std::uint64_t countLines(const std::string& bytes) {
  return static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\r'));
}

// Unique DOS names of at most 8 characters.
class NameBook {
 public:
  // While the name is taken, its end gives way to a counter: a second CUSTMENU becomes CUSTMEN1,
  // an eleventh CUSTME10. Files and procedures share one book, so a name made for a missing file
  // cannot turn up later as a real one.
  std::string make(std::string_view stem) {
    std::string name(stem.substr(0, 8));
    for (int n = 1; used_.count(name); ++n) {
      const std::string digits = std::to_string(n);
      name = std::string(stem.substr(0, 8 - digits.size())) + digits;
    }
    used_.insert(name);
    return name;
  }

 private:
  std::set<std::string> used_;
};

// Entry i belongs to entry i of subjects(): plan() looks the prefix up by the subject's index, so
// both lists must keep the same order and length.
constexpr std::array<std::string_view, 6> kPrefixes = {"CUST", "INV", "ORD", "VEND", "EMP", "GL"};
constexpr std::array<std::string_view, 12> kActions = {
    "ADD", "EDIT", "DEL", "LIST", "RPT", "UPD", "PRT", "FIND", "POST", "CALC", "CHK", "BROW"};
constexpr std::array<std::string_view, 12> kProcedures = {
    "OPENDB",  "CLOSEDB", "GETKEY",  "CENTER",  "ERRMSG",  "SHOWHELP",
    "CONFIRM", "PRNHEAD", "PRNFOOT", "CHKDATE", "BOXDRAW", "SAVESCR"};

class AppBuilder {
 public:
  explicit AppBuilder(const AppShape& shape) : shape_(shape), rng_(Rng::forPart(shape.seed, 0)) {}

  GeneratedApp build() {
    plan();
    double low = 0, high = kMaxFanOut;
    if (totalsFor(high).bytes >= shape_.scanBytes) {
      // `high` always holds a fan-out that reaches the target. From 24, 15 halvings bring the gap
      // to about 0.0007, under the 0.001 limit, so the cap of 40 is only a backstop.
      for (int i = 0; i < 40 && high - low > 1e-3; ++i) {
        const double mid = (low + high) / 2;
        (totalsFor(mid).bytes >= shape_.scanBytes ? high : low) = mid;
      }
    }
    GeneratedApp app;
    // Run again for `high`: the last fan-out tried may have been one that became `low`, and
    // meanCalls() and the file texts below come from what this call leaves in programs_.
    app.scan = totalsFor(high);
    app.fanOut = meanCalls();
    app.procedureFiles = static_cast<int>(libraries_.size());
    app.forms = static_cast<int>(forms_.size());
    app.formats = static_cast<int>(formats_.size());
    for (const Program& p : programs_) app.files.push_back({p.name + ".PRG", p.bytes});
    for (const Library& l : libraries_) app.files.push_back({l.name + ".PRG", l.bytes});
    for (const AppFile& f : forms_) app.files.push_back(f);
    for (const AppFile& f : formats_) app.files.push_back(f);
    for (const AppFile& f : app.files) app.appBytes += f.bytes.size();
    return app;
  }

 private:
  void plan() {
    const int count = std::max(shape_.programs, 2);
    // More programs in the deeper layers: menus on top, worker programs below.
    constexpr std::array<double, kLayers> kShare = {0.02, 0.05, 0.08, 0.12, 0.15, 0.18, 0.20, 0.20};
    std::vector<int> layerOf(1, 0);
    for (int layer = 1; layer <= kLayers; ++layer) {
      // A layer gets at least one program while there are any left. With 300 programs layer 1 gets
      // lround(0.02 * 299) = 6; with 3, layers 1 and 2 get one each and the deeper ones stay
      // empty.
      const int n = std::max(1, static_cast<int>(std::lround(kShare[layer - 1] * (count - 1))));
      for (int i = 0; i < n && static_cast<int>(layerOf.size()) < count; ++i)
        layerOf.push_back(layer);
    }
    while (static_cast<int>(layerOf.size()) < count) layerOf.push_back(kLayers);
    // Index order must follow layer order, because firstOfLayer_ describes a layer as one run of
    // indexes.
    std::sort(layerOf.begin(), layerOf.end());

    programs_.resize(layerOf.size());
    for (std::size_t i = 0; i < programs_.size(); ++i) {
      Program& p = programs_[i];
      p.layer = layerOf[i];
      p.subject = &rng_.pick(subjects());
      p.seed = rng_.next();
      const std::size_t subjectIndex = static_cast<std::size_t>(p.subject - subjects().data());
      if (i == 0) {
        p.name = names_.make("MAIN");
      } else if (p.layer == 1) {
        p.name = names_.make(std::string(kPrefixes[subjectIndex]) + "MENU");
      } else {
        p.name = names_.make(std::string(kPrefixes[subjectIndex]) +
                             std::string(kActions[rng_.next() % kActions.size()]));
      }
      // Program lengths spread like a real application's: most short, a few long.
      const double lines = 160 * std::exp(0.6 * normal());
      p.bodyLines =
          p.layer <= 1 ? rng_.between(10, 30) : std::clamp(static_cast<int>(lines), 30, 1200);
      // Set after the draws above, so that the choice of workload does not change how many numbers
      // this loop takes from rng_.
      if (probeHeavy()) p.bodyLines = kProbeHeavyLines;
      // An exponential draw, then limited: 0.5 gives 0.69. It multiplies the fan-out, so some
      // programs call far more than others. Using 1 - u keeps a draw of 0 from becoming log(0).
      p.weight = std::clamp(-std::log(1 - rng_.unit()), 0.15, 3.0);
      p.jitter = rng_.unit();
      p.endByte = rng_.chance(0.5);
      // Indented with blanks: a tab before a statement would hide it from the scan.
      const double style = rng_.unit();
      p.indent = style < 0.7 ? "   " : style < 0.85 ? "  " : "    ";
    }
    // Slot kLayers + 1 belongs to no program and keeps the end index, so the deepest layer has an
    // end like the others. Walking backwards leaves the lowest index of each layer in its slot.
    firstOfLayer_.assign(kLayers + 2, static_cast<int>(programs_.size()));
    for (int i = static_cast<int>(programs_.size()) - 1; i >= 0; --i) {
      firstOfLayer_[static_cast<std::size_t>(programs_[static_cast<std::size_t>(i)].layer)] = i;
    }
    for (int layer = kLayers; layer >= 0; --layer) {
      auto& first = firstOfLayer_[static_cast<std::size_t>(layer)];
      first = std::min(first, firstOfLayer_[static_cast<std::size_t>(layer + 1)]);
    }

    const int libraryCount = std::max(1, count / 25);
    for (int i = 0; i < libraryCount; ++i) {
      Library library;
      library.name = names_.make(i == 0 ? "UTILS" : "LIB" + std::string(kPrefixes[i % 6]));
      for (int n = rng_.between(6, 12); n > 0; --n) {
        library.procedures.push_back(names_.make(kProcedures[rng_.next() % kProcedures.size()]));
      }
      library.bytes = libraryText(library, rng_.next());
      libraries_.push_back(std::move(library));
    }
    const int formCount = std::max(1, count / 12);
    for (int i = 0; i < formCount; ++i) {
      forms_.push_back({names_.make("RPT" + std::string(kPrefixes[i % 6])) + ".FRM", formBytes()});
      formats_.push_back(
          {names_.make("SCR" + std::string(kPrefixes[i % 6])) + ".FMT", formatText()});
    }

    for (std::size_t i = 0; i < programs_.size(); ++i) planReferences(programs_[i], i);
  }

  // Calls go only to deeper layers, so apart from `callsItself` the call graph has no cycles. Runs
  // after the libraries, forms and formats are made, because references are indexes into those
  // lists.
  void planReferences(Program& p, std::size_t index) {
    if (index == 0) {
      for (int i = layerStart(1); i < layerStart(2); ++i) p.calleePool.push_back(i);
    } else if (p.layer < kLayers) {
      const int nextStart = layerStart(p.layer + 1), nextEnd = layerStart(p.layer + 2);
      const int farEnd = layerStart(p.layer + 3);
      for (int k = 0; k < kCalleePool; ++k) {
        const bool far = nextEnd < farEnd && rng_.chance(0.2);
        const int start = far ? nextEnd : nextStart, end = far ? farEnd : nextEnd;
        // An empty next layer would otherwise mean a remainder by zero; the pool then stays empty.
        if (end > start)
          p.calleePool.push_back(start + static_cast<int>(rng_.next() % (end - start)));
      }
    }
    if (index != 0 && rng_.chance(0.04))
      p.missingCalls.push_back(names_.make("OLD" + p.name.substr(0, 4)));
    if (p.layer >= 1 && rng_.chance(0.25)) {
      p.hasLibrary = true;
      // One procedure file in 25 is missing: `target` stays -1, so the totals leave it out, and
      // the DO lines borrow procedure names from library 0, which always exists.
      if (rng_.chance(0.04)) {
        p.library.name = names_.make("PROCS");
      } else {
        p.library.target = static_cast<int>(rng_.next() % libraries_.size());
        p.library.name = libraries_[static_cast<std::size_t>(p.library.target)].name;
      }
      const auto& procedures =
          p.library.target >= 0 ? libraries_[static_cast<std::size_t>(p.library.target)].procedures
                                : libraries_[0].procedures;
      for (int n = rng_.between(1, 4); n > 0; --n)
        p.procedureCalls.push_back(rng_.pick(procedures));
    }
    // One reference in twenty names a file that is not made. For the others the last 4 characters,
    // .FRM or .FMT, are cut off, since the statement gives the bare name.
    auto pickReference = [this](const std::vector<AppFile>& files, std::string_view missingStem) {
      Reference reference;
      if (rng_.chance(0.05)) {
        reference.name = names_.make(missingStem);
      } else {
        reference.target = static_cast<int>(rng_.next() % files.size());
        const std::string& file = files[static_cast<std::size_t>(reference.target)].name;
        reference.name = file.substr(0, file.size() - 4);
      }
      return reference;
    };
    if (p.layer >= 2 && rng_.chance(0.15)) {
      p.hasForm = true;
      p.form = pickReference(forms_, "RPTOLD");
    }
    if (p.layer >= 2 && rng_.chance(0.15)) {
      p.hasFormat = true;
      p.format = pickReference(formats_, "SCROLD");
    }
    p.callsItself = p.layer >= 5 && rng_.chance(0.03);
    if (probeHeavy()) {
      // 1000 / 100 gives 10 probes, even ones forms and odd ones formats; programText() relies on
      // the same parity to choose the statement.
      for (int k = 0; k < p.bodyLines / kLinesPerProbe; ++k) {
        p.bodyProbes.push_back(k % 2 == 0 ? pickReference(forms_, "RPTOLD")
                                          : pickReference(formats_, "SCROLD"));
      }
    }
  }

  bool probeHeavy() const { return shape_.workload == Workload::kProbeHeavy; }

  int layerStart(int layer) const {
    return firstOfLayer_[static_cast<std::size_t>(std::min(layer, kLayers + 1))];
  }

  double normal() {
    // Box-Muller on the raw engine, for a length spread that every library reproduces.
    const double u = 1 - rng_.unit(), v = rng_.unit();
    return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
  }

  ScanTotals totalsFor(double fanOut) {
    for (std::size_t i = 0; i < programs_.size(); ++i) {
      Program& p = programs_[i];
      std::size_t n = p.calleePool.size();
      // MAIN keeps its whole pool, so each menu is reached at any fan-out. The others take a whole
      // number from the front of theirs: 4 * 0.69 + 0.5 = 3.26 gives 3 calls. Taking the front
      // means that a higher fan-out only adds calls.
      if (i != 0) n = std::min(n, static_cast<std::size_t>(fanOut * p.weight + p.jitter));
      p.calls.assign(p.calleePool.begin(), p.calleePool.begin() + static_cast<std::ptrdiff_t>(n));
      p.bytes = programText(p);
    }
    // What a visit at each level reads, from the deepest level up: a call made at level 14
    // finds no free slot and reads nothing.
    const std::size_t count = programs_.size();
    std::vector<ScanTotals> below(count), here(count);
    // `below` holds the totals of a visit one level deeper, with all that it leads to. Level 14
    // counts only a program's own text, level 13 adds its callees at 14, and so on; after the last
    // swap `below` is level 1, where MAIN is element 0.
    for (int level = kStackLevels; level >= 1; --level) {
      for (std::size_t i = 0; i < count; ++i) {
        const Program& p = programs_[i];
        ScanTotals t{p.bytes.size(), countLines(p.bytes), 1, 0};
        if (level < kStackLevels) {
          std::vector<int> callees = p.calls;
          // A self-call is one more callee and ends at the last level: first visited at level 12,
          // such a program is read at 12, 13 and 14.
          if (p.callsItself) callees.push_back(static_cast<int>(i));
          for (const int callee : callees) {
            const ScanTotals& c = below[static_cast<std::size_t>(callee)];
            t.bytes = saturatingAdd(t.bytes, c.bytes);
            t.lines = saturatingAdd(t.lines, c.lines);
            t.visits = saturatingAdd(t.visits, c.visits);
            t.probes = saturatingAdd(t.probes, c.probes);
          }
          // Counted once per visit however many procedures are called, because the text has a
          // single SET PROCEDURE TO.
          if (p.hasLibrary && p.library.target >= 0) {
            const Library& l = libraries_[static_cast<std::size_t>(p.library.target)];
            t.bytes = saturatingAdd(t.bytes, l.bytes.size());
            t.lines = saturatingAdd(t.lines, countLines(l.bytes));
            t.visits = saturatingAdd(t.visits, 1);
          }
          std::uint64_t probes =
              (p.hasForm && p.form.target >= 0) + (p.hasFormat && p.format.target >= 0);
          for (const Reference& r : p.bodyProbes) probes += r.target >= 0;
          t.probes = saturatingAdd(t.probes, probes);
        }
        here[i] = t;
      }
      std::swap(below, here);
    }
    return below[0];
  }

  // Leaves out MAIN, whose calls do not depend on the fan-out, and the deepest layer, which has no
  // callees to choose from.
  double meanCalls() const {
    double calls = 0;
    int callers = 0;
    for (std::size_t i = 1; i < programs_.size(); ++i) {
      if (programs_[i].layer >= kLayers) continue;
      calls += static_cast<double>(programs_[i].calls.size());
      ++callers;
    }
    return callers ? calls / callers : 0;
  }

  // The streams start afresh from the program's seeds on each run, so header and ordinary code
  // come out the same at each fan-out while the calls change.
  std::string programText(const Program& p) const {
    Rng rng = Rng::forPart(shape_.seed, p.seed);
    const std::string fileName = p.name + ".PRG";
    std::vector<SourceLine> lines =
        programHeader(rng, fileName, "Maintains the " + std::string(p.subject->table) + " file");
    lines.push_back({0, "SET TALK OFF"});
    lines.push_back({0, "USE " + std::string(p.subject->table)});
    if (p.hasLibrary) {
      lines.push_back({0, "SET PROCEDURE TO " + p.library.name});
      for (const std::string& procedure : p.procedureCalls) lines.push_back({0, "DO " + procedure});
      lines.push_back({0, "CLOSE PROCEDURE"});
    }
    std::vector<SourceLine> body = ordinaryCode(rng, *p.subject, p.bodyLines, 0, probeHeavy());
    // Each probe near its own hundredth of the body, forms and formats in turn.
    Rng probePlaces = Rng::forPart(shape_.seed, p.seed + 2);
    // From the last probe to the first, so that an insertion shifts only lines already dealt with.
    // With 10 probes and a body of 1000 lines the span is 90, and the last probe goes in between
    // 900 and 922.
    for (std::size_t k = p.bodyProbes.size(); k-- > 0;) {
      const std::size_t span = body.size() / (p.bodyProbes.size() + 1);
      const std::size_t at =
          std::min(body.size(), (k + 1) * span + probePlaces.next() % (span / 4 + 1));
      const std::string& name = p.bodyProbes[k].name;
      const int depth = at < body.size() ? body[at].depth : 0;
      body.insert(body.begin() + static_cast<std::ptrdiff_t>(at),
                  SourceLine{depth, k % 2 == 0 ? "REPORT FORM " + name + " TO PRINT"
                                               : "SET FORMAT TO " + name});
    }
    if (p.layer <= 1) {
      std::vector<std::string> callees;
      for (const int callee : p.calls)
        callees.push_back(programs_[static_cast<std::size_t>(callee)].name);
      for (const std::string& missing : p.missingCalls) callees.push_back(missing);
      std::vector<SourceLine> menu = menuCode(rng, p.name, callees);
      body.insert(body.end(), menu.begin(), menu.end());
    } else {
      // Each call goes in at a place of its own, drawn apart from the body so that adding a
      // call moves no other line.
      Rng places = Rng::forPart(shape_.seed, p.seed + 1);
      std::vector<std::pair<std::size_t, std::string>> inserts;
      auto place = [&](const std::string& name) {
        const std::size_t at = places.next() % (body.size() + 1);
        inserts.push_back(
            {at, places.chance(0.25) ? "DO " + name + " WITH mchoice" : "DO " + name});
      };
      for (const int callee : p.calls) place(programs_[static_cast<std::size_t>(callee)].name);
      for (const std::string& missing : p.missingCalls) place(missing);
      // Highest place first: inserting at 20 and then at 5 puts both where they were drawn, while
      // the other order would put the first line in the way of the second.
      std::stable_sort(inserts.begin(), inserts.end(),
                       [](const auto& a, const auto& b) { return a.first > b.first; });
      for (const auto& [at, text] : inserts) {
        // Takes the depth of the line it goes in front of; a place at the very end has no such
        // line and gets depth 0.
        const int depth = at < body.size() ? body[at].depth : 0;
        body.insert(body.begin() + static_cast<std::ptrdiff_t>(at), SourceLine{depth, text});
      }
    }
    lines.insert(lines.end(), body.begin(), body.end());
    if (p.hasFormat) {
      lines.push_back({0, "SET FORMAT TO " + p.format.name});
      lines.push_back({0, "READ"});
      lines.push_back({0, "CLOSE FORMAT"});
    }
    if (p.hasForm) lines.push_back({0, "REPORT FORM " + p.form.name + " TO PRINT"});
    if (p.callsItself) {
      lines.push_back({0, "* Show the screen again"});
      lines.push_back({0, "DO " + p.name});
    }
    lines.push_back({0, "CLOSE DATABASES"});
    lines.push_back({0, "RETURN"});
    return layOut(lines, p.indent, p.endByte);
  }

  std::string libraryText(const Library& library, std::uint64_t seed) const {
    Rng rng = Rng::forPart(shape_.seed, seed);
    std::vector<SourceLine> lines = programHeader(rng, library.name + ".PRG", "Common procedures");
    for (const std::string& procedure : library.procedures) {
      lines.push_back({0, ""});
      lines.push_back({0, "PROCEDURE " + procedure});
      if (rng.chance(0.4)) lines.push_back({0, "PARAMETERS mparm"});
      std::vector<SourceLine> body = ordinaryCode(rng, rng.pick(subjects()), rng.between(8, 40), 1);
      lines.insert(lines.end(), body.begin(), body.end());
      // Calls between procedures: passed over, since the procedure file is open.
      if (rng.chance(0.5)) lines.push_back({1, "DO " + rng.pick(library.procedures)});
      lines.push_back({0, "RETURN"});
    }
    return layOut(lines, "   ", rng.chance(0.5));
  }

  std::string formBytes() {
    // A report form is binary and never read by the scan; only its size is realistic.
    std::string bytes(1990, '\0');
    for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(rng_.next());
    return bytes;
  }

  std::string formatText() {
    const Subject& subject = rng_.pick(subjects());
    std::vector<SourceLine> lines;
    int row = 2;
    for (const std::string_view field : subject.fields) {
      lines.push_back({0, "@ " + std::to_string(row++) + ",10 SAY \"" + std::string(field) +
                              "\" GET m" + std::string(field)});
    }
    return layOut(lines, "", true);
  }

  // Held by reference, so the shape must outlive the builder; generateApp() uses the builder up
  // within one statement.
  const AppShape& shape_;
  Rng rng_;
  NameBook names_;
  std::vector<Program> programs_;
  std::vector<int> firstOfLayer_;
  std::vector<Library> libraries_;
  std::vector<AppFile> forms_;
  std::vector<AppFile> formats_;
};

}  // namespace

GeneratedApp generateApp(const AppShape& shape) {
  return AppBuilder(shape).build();
}

}  // namespace kaltor::bench
