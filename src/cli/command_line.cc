/*
 * Turns the program's arguments into a CommandLine: help, version, a usage error or an analysis
 * run with its options. The arguments are first rearranged for CLI11, which fills a Parser's
 * members or throws. What was given is then copied into the options, and only after that are the
 * combinations checked, since those checks read the options and not the strings CLI11 filled. The
 * text for help, version and errors is handed back in the result, so nothing is printed here.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "cli/version.h"

namespace kaltor {

namespace {

// The two literals are joined at compile time, so KALTOR_VERSION has to expand to a string
// literal.
constexpr const char* kVersion = "kaltor " KALTOR_VERSION;

constexpr const char* kFooter =
    "Without any argument kaltor runs the dialogue: it asks for the drive prefix and the\n"
    "start program, shows the call tree and writes it to KALTOR.TXT in the current folder\n"
    "(the answers may come through a pipe: printf '\\nMAIN\\n' | kaltor > screen.txt).\n"
    "\n"
    "With a START it makes an analysis run: no questions, no KALTOR.TXT unless -o names it.\n"
    "START names the start program as a path (MAIN, main.prg, app/MAIN.PRG); .PRG is added\n"
    "when it has no extension; the application's files are looked up in START's folder, or\n"
    "in the folder -d names (with --classic, under its prefix). Several STARTs give one tree\n"
    "each, in order. The tree shows each call once: a part already shown is NAME [see N]\n"
    "(N its line), a call back into a caller is NAME (recursive).\n"
    "\n"
    "Exit status: 0 when the run completed; 1 when a file could not be read or written (a\n"
    "START that can't be read is told, the others still shown; the\n"
    "dialogue: a disk failure left the report unfinished); 2 on a usage error; 3 with\n"
    "--strict when the tree holds a missing or dynamic reference.\n"
    "See kaltor(1) for the report file, line ends and DOS file names.";

// The usage line as the help states it: a START is needed, though the parse checks that itself.
class Formatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App*, std::string) const override {
    return "Usage: kaltor [OPTIONS] START...\n";
  }
  // A flag's value when given bare (`--strict{all}`) is not shown.
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    if (const std::size_t brace = name.find('{'); brace != std::string::npos) {
      // In `--strict{all}` the brace is at 8 and its partner at 12, so five characters go and
      // `--strict` is left.
      name.erase(brace, name.find('}', brace) - brace + 1);
    }
    return name;
  }
};

// The names must match those the --format check lets through: the lookup uses at(), outside the
// try block, so a name accepted there but absent here would throw out of parseCommandLine.
const std::map<std::string, OutputFormat> kFormats = {
    {"tree", OutputFormat::kTree}, {"report", OutputFormat::kReport}, {"dot", OutputFormat::kDot},
    {"json", OutputFormat::kJson}, {"html", OutputFormat::kHtml},
};

// CLI11 keeps references to these members and writes through them during the parse, so a Parser
// has to stay where it was built until the parse is over.
struct Parser {
  CLI::App app{"", "kaltor"};
  AnalysisOptions options;
  // Strings of their own, because a string can't tell an option left out from one given an empty
  // value. parseCommandLine asks CLI11 for the count and sets the optional field only when the
  // option was there.
  std::string drive;
  std::string output;
  std::string dialect = "auto";
  std::string callers;
  std::string explain;
  std::string root;
  std::string format = "tree";
  std::string strict;
  std::string allow;

  Parser() {
    app.formatter(std::make_shared<Formatter>());
    app.footer(kFooter);
    app.set_version_flag("--version", kVersion, "Show the version and exit");
    // Comes after the formatter is replaced: the width is kept in the formatter object, so one set
    // earlier would go with the old one.
    app.get_formatter()->column_width(24);
    // Checked after the parse, so that an unknown option is named as such first.
    app.add_option("START", options.starts, "The start program (one or more)")->type_name("");
    app.add_option("-d,--drive", drive,
                   "The application's folder (--classic: the prefix of every file name, as the "
                   "dialogue's first answer)")
        ->type_name("DIR");
    app.add_flag("--classic", options.classic, "Read and scan as the dialogue does");
    // The option text takes the place of the type and the list of members that the check would
    // otherwise add to the help.
    app.add_option("--dialect", dialect,
                   "dbase, foxpro, clipper, or auto (the default): how the code is read")
        ->check(CLI::IsMember({"dbase", "foxpro", "clipper", "auto"}))
        ->option_text("DIALECT");
    app.add_option("--format", format, "tree (the default), report (KALTOR.TXT), dot, json or html")
        ->check(CLI::IsMember({"tree", "report", "dot", "json", "html"}))
        ->option_text("FORMAT");
    app.add_option("-o,--output", output,
                   "Write to FILE (replaced once whole, never through a link)")
        ->type_name("FILE");
    // Given bare, the flag stores "all"; `--strict=missing` stores "missing". The string stays
    // empty when the flag is left out.
    app.add_flag("--strict{all}", strict,
                 "Exit status 3 on a missing or dynamic reference, each told on standard error "
                 "(--strict=missing: on a missing one only)")
        ->check(CLI::IsMember({"all", "missing"}))
        ->option_text("[=missing]");
    app.add_option("--allow", allow, "References --strict accepts: file:line or NAME a line")
        ->type_name("FILE");
    app.add_flag("--full", options.full, "Repeat every subtree instead of [see N]");
    app.add_option("-r,--callers", callers, "Show what calls NAME, and their callers, as a tree")
        ->type_name("NAME");
    app.add_flag("-x,--xref", options.xref, "List every reference with its file and line");
    app.add_flag("--unused", options.unused,
                 "List the files and procedures no start program reaches");
    app.add_flag("--dynamic", options.dynamic, "List the references made at run time");
    app.add_flag("--summary", options.summary, "Count files, units and references");
    app.add_option("--explain", explain, "Say what was looked for where NAME is missing")
        ->type_name("NAME");
    app.add_flag("--lines", options.lines, "Follow each item of the tree by its file:line");
    // The validator returns an empty string to accept. The first search refuses anything but
    // digits, as in "-1" or "2x"; the second wants a digit other than 0, which refuses "0", "00"
    // and an empty value. Zero has to be refused because shapesTree takes only a depth above 0 as
    // asked for.
    app.add_option("--depth", options.depth, "Show the tree or DOT N levels deep")
        ->type_name("N")
        ->check(CLI::Validator(
            [](const std::string& value) {
              return value.find_first_not_of("0123456789") == std::string::npos &&
                             value.find_first_not_of('0') != std::string::npos
                         ? std::string()
                         : "N must be a whole number from 1 on";
            },
            ""));
    app.add_option("--root", root, "Show the tree or DOT from NAME down")->type_name("NAME");
    app.add_flag("--all-nodes", options.allNodes, "DOT: keep the procedures nothing runs");
  }

  // Holds only once parseCommandLine has copied the strings over. A question asked with an empty
  // name still counts, since the optional is set.
  bool hasQuery() const {
    return options.callers || options.xref || options.unused || options.dynamic ||
           options.summary || options.explain;
  }

  bool shapesTree() const { return options.lines || options.depth > 0 || options.root; }

  // The options that shape the tree and the picture; empty when they go together.
  std::string shapeConflict() const {
    if (shapesTree() && hasQuery()) {
      return "--lines, --depth and --root shape the tree: not with a question";
    }
    if (options.lines && options.format != OutputFormat::kTree) {
      return "--lines goes with --format tree only";
    }
    // Wider than the test for --lines: the picture can be cut by depth or root too, so `--format
    // dot --depth 2` passes while `--format dot --lines` was refused above.
    if ((options.depth > 0 || options.root) && options.format != OutputFormat::kTree &&
        options.format != OutputFormat::kDot) {
      return "--depth and --root go with --format tree or dot only";
    }
    if (options.allNodes && options.format != OutputFormat::kDot) {
      return "--all-nodes goes with --format dot only";
    }
    if (options.explain && options.format != OutputFormat::kTree) {
      return "--explain goes with --format tree only";
    }
    return {};
  }

  // The combinations the options can't make; empty when there is none.
  std::string conflict() const {
    // The first conflict found is the one told, so the order of the tests decides the message.
    // This one lets json and html through for every question; shapeConflict later narrows
    // --explain to the tree.
    if (hasQuery() &&
        (options.format == OutputFormat::kDot || options.format == OutputFormat::kReport)) {
      return "--callers, --xref, --unused, --dynamic and --summary go with --format tree, json or "
             "html only";
    }
    if (options.classic) {
      if (options.format != OutputFormat::kTree && options.format != OutputFormat::kReport) {
        return "--classic writes --format tree or report only";
      }
      // An explicit `--dialect auto` passes, as it leaves options.dialect unset. --allow needs no
      // test here: with --strict it is stopped by this line, without it by the test further down.
      if (hasQuery() || options.full || options.strict || shapesTree() || options.allNodes ||
          options.dialect) {
        return "--classic takes -d, -o and --format only";
      }
      // runClassic writes a report for each START to the same output, so two STARTs would put two
      // whole reports one after the other in one file.
      if (options.format == OutputFormat::kReport && options.starts.size() > 1) {
        return "--classic --format report takes one START";
      }
    }
    if (std::string shape = shapeConflict(); !shape.empty()) return shape;
    if (options.allow && !options.strict) return "--allow goes with --strict";
    // Looked at after the combinations, so `--allow FILE` alone is told about --strict, not about
    // the START it lacks too.
    if (options.starts.empty()) return "START is required";
    // An empty argument is still an entry in the list, so the test above doesn't catch it.
    for (const std::string& start : options.starts) {
      if (start.empty()) return "START is empty";
    }
    return {};
  }
};

CommandLine usageError(const std::string& message) {
  CommandLine result;
  result.action = CommandLine::Action::kUsageError;
  result.text = "kaltor: " + message + "\nTry 'kaltor --help' for more information.\n";
  return result;
}

// `--name=` with nothing after the `=` is the option with an empty value; CLI11 would take
// the next argument instead, so it gets the value as an argument of its own.
std::vector<std::string> withEmptyValuesApart(std::span<const char* const> commandLine) {
  std::vector<std::string> arguments;
  bool options = true;
  // Leaving out the program's name needs a span that isn't empty; parseCommandLine returns before
  // this call when there is no argument.
  for (const std::string_view argument : commandLine.subspan(1)) {
    // What follows a bare `--` is positional, so a START that looks like `--x=` is kept whole.
    if (argument == "--") options = false;
    // `--drive=` becomes `--drive` and an empty string. The size test leaves `--=` alone, which
    // has no name to split off.
    if (options && argument.starts_with("--") && argument.size() > 3 && argument.ends_with("=")) {
      arguments.emplace_back(argument.substr(0, argument.size() - 1));
      arguments.emplace_back();
    } else {
      arguments.emplace_back(argument);
    }
  }
  // `-o f MAIN` is handed over as MAIN, f, -o, because the parser takes its next argument from the
  // back.
  std::reverse(arguments.begin(), arguments.end());  // as CLI11 takes them
  return arguments;
}

}  // namespace

CommandLine parseCommandLine(std::span<const char* const> commandLine) {
  CommandLine result;
  // The program's name alone, or nothing at all, gives the result as it is default-constructed.
  if (commandLine.size() <= 1) return result;
  Parser parser;
  try {
    std::vector<std::string> arguments = withEmptyValuesApart(commandLine);
    parser.app.parse(arguments);
  } catch (const CLI::CallForHelp&) {
    // CLI11 reports help and version by exceptions derived from ParseError, so they have to be
    // caught before it or they would end as usage errors. Both return before the conflict checks,
    // so neither needs a START.
    result.action = CommandLine::Action::kShowHelp;
    result.text = parser.app.help();
    return result;
  } catch (const CLI::CallForVersion&) {
    result.action = CommandLine::Action::kShowVersion;
    result.text = std::string(kVersion) + "\n";
    return result;
  } catch (const CLI::ParseError& error) {
    return usageError(error.what());
  }
  // A reference, not a copy: conflict() reads parser.options and has to see what is set below.
  AnalysisOptions& options = parser.options;
  options.format = kFormats.at(parser.format);
  // `--drive=` sets an empty prefix, while leaving the option out keeps it unset, and a classic
  // run then takes START's folder instead.
  if (parser.app.count("--drive") > 0) options.drive = parser.drive;
  if (parser.app.count("--output") > 0) options.output = parser.output;
  // "auto" is treated as if the option had been left out.
  if (parser.app.count("--dialect") > 0 && parser.dialect != "auto") {
    options.dialect = parser.dialect;
  }
  if (parser.app.count("--callers") > 0) options.callers = parser.callers;
  if (parser.app.count("--explain") > 0) options.explain = parser.explain;
  if (parser.app.count("--root") > 0) options.root = parser.root;
  if (parser.app.count("--strict") > 0) {
    options.strict = true;
    options.strictMissingOnly = parser.strict == "missing";
  }
  if (parser.app.count("--allow") > 0) options.allow = parser.allow;
  // Has to follow all the copying above; a field set later would escape the checks.
  if (const std::string conflict = parser.conflict(); !conflict.empty()) {
    return usageError(conflict);
  }
  result.action = CommandLine::Action::kAnalysis;
  // The parser ends with this function, so the options are moved out, after the last check that
  // reads them.
  result.options = std::move(options);
  return result;
}

}  // namespace kaltor
