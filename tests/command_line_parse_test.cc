/*
 * Checks how the program's arguments become an action, a set of options or an error text. Most
 * tests go through parse, which adds the program name, and look at the action before the options,
 * since the options matter only for an analysis. Valid combinations are checked option by option;
 * the refused ones stand in a table and share one form of message.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "cli/command_line.h"

namespace kaltor {
namespace {

using Action = CommandLine::Action;

// Puts the program name first, as argv has it, so a test lists just what a user would type.
CommandLine parse(std::initializer_list<const char*> arguments) {
  std::vector<const char*> argv{"kaltor"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return parseCommandLine(argv);
}

TEST(CommandLineParse, NoArgumentIsTheDialogue) {
  EXPECT_EQ(parse({}).action, Action::kDialogue);
  const std::vector<const char*> nameOnly{"kaltor"};
  EXPECT_EQ(parseCommandLine(nameOnly).action, Action::kDialogue);
  // Even an argv without the program name must be accepted, so the parser cannot count on a first
  // element being there.
  EXPECT_EQ(parseCommandLine(std::vector<const char*>{}).action, Action::kDialogue);
}

TEST(CommandLineParse, EveryOptionIntoTheOptions) {
  const CommandLine line =
      parse({"-d", "B", "--classic", "--format", "report", "-o", "OUT.TXT", "MAIN"});
  // On failure line.text is printed, which holds the usage message if the arguments were refused.
  ASSERT_EQ(line.action, Action::kAnalysis) << line.text;
  const AnalysisOptions& o = line.options;
  EXPECT_EQ(o.starts, std::vector<std::string>{"MAIN"});
  EXPECT_EQ(o.drive, "B");
  EXPECT_TRUE(o.classic);
  EXPECT_EQ(o.format, OutputFormat::kReport);
  EXPECT_EQ(o.output, "OUT.TXT");

  // Gives --format its value after an equals sign, where the line above gives it as the next
  // argument; both forms must work.
  const CommandLine queries = parse({"--strict", "--full", "-r", "ADDREC", "-x", "--unused",
                                     "--dynamic", "--summary", "--format=json", "app/MAIN"});
  ASSERT_EQ(queries.action, Action::kAnalysis) << queries.text;
  const AnalysisOptions& q = queries.options;
  EXPECT_TRUE(q.strict && q.full && q.xref && q.unused && q.dynamic && q.summary);
  EXPECT_EQ(q.callers, "ADDREC");
  EXPECT_EQ(q.format, OutputFormat::kJson);
  // Drive and output are optional values: not given is different from given but empty, which
  // `--drive=` below shows.
  EXPECT_FALSE(q.drive);
  EXPECT_FALSE(q.output);
  EXPECT_FALSE(q.classic);
  EXPECT_FALSE(q.strictMissingOnly);
  EXPECT_FALSE(q.allow);

  // --strict=missing, and --allow with --strict; a bare --strict takes no START as its value.
  const CommandLine strict = parse({"--strict=missing", "--allow", "known.txt", "MAIN"});
  ASSERT_EQ(strict.action, Action::kAnalysis) << strict.text;
  // The value narrows --strict and does not replace it, so both flags are set.
  EXPECT_TRUE(strict.options.strict && strict.options.strictMissingOnly);
  EXPECT_EQ(strict.options.allow, "known.txt");
  EXPECT_EQ(parse({"--strict", "MAIN"}).options.starts, std::vector<std::string>{"MAIN"});

  // Long forms and an empty drive, which stays empty as the dialogue's first answer does.
  const CommandLine longForms =
      parse({"--drive=", "--output=x", "--callers=N", "--xref", "--format", "dot", "M"});
  ASSERT_EQ(longForms.action, Action::kUsageError);  // queries don't go with dot
  // The same arguments without --callers and --xref are accepted, so those two caused the refusal
  // above.
  const CommandLine drive = parse({"--drive=", "--output=x", "--format", "dot", "M"});
  ASSERT_EQ(drive.action, Action::kAnalysis) << drive.text;
  EXPECT_EQ(drive.options.drive, "");
  EXPECT_EQ(drive.options.output, "x");
  EXPECT_EQ(drive.options.format, OutputFormat::kDot);
  EXPECT_EQ(parse({"M"}).options.format, OutputFormat::kTree);

  // The shape of the tree and of DOT, and --explain.
  const CommandLine shaped = parse({"--lines", "--depth", "3", "--root=menu", "M"});
  ASSERT_EQ(shaped.action, Action::kAnalysis) << shaped.text;
  EXPECT_TRUE(shaped.options.lines);
  EXPECT_EQ(shaped.options.depth, 3u);
  EXPECT_EQ(shaped.options.root, "menu");
  const CommandLine dot = parse({"--all-nodes", "--depth=2", "--format", "dot", "M"});
  // --depth goes with the tree and with DOT, while --lines with DOT is among the usage errors
  // below.
  ASSERT_EQ(dot.action, Action::kAnalysis) << dot.text;
  EXPECT_TRUE(dot.options.allNodes);
  const CommandLine explain = parse({"--explain", "GONE", "M"});
  ASSERT_EQ(explain.action, Action::kAnalysis) << explain.text;
  EXPECT_EQ(explain.options.explain, "GONE");
  // 0 stands for no --depth given; typed as `--depth 0` it is refused.
  EXPECT_EQ(parse({"M"}).options.depth, 0u);
  // Options may stand between the STARTs, which keep their order.
  EXPECT_EQ(parse({"MAIN", "-x", "SUB"}).options.starts, (std::vector<std::string>{"MAIN", "SUB"}));
}

TEST(CommandLineParse, HelpAndVersion) {
  const CommandLine help = parse({"--help"});
  ASSERT_EQ(help.action, Action::kShowHelp);
  // rfind with position 0 can match only at the very start, so a result of 0 means the text begins
  // with this.
  EXPECT_EQ(help.text.rfind("Usage: kaltor [OPTIONS] START...\n", 0), 0u);
  EXPECT_NE(help.text.find("Exit status: 0 when the run completed; 1 when"), std::string::npos);
  EXPECT_NE(help.text.find("2 on a usage error; 3 with\n--strict"), std::string::npos);
  EXPECT_EQ(help.text.find("always 0"), std::string::npos);
  EXPECT_EQ(parse({"-h"}).action, Action::kShowHelp);
  // Help is shown even when a START came before it.
  EXPECT_EQ(parse({"MAIN", "--help"}).action, Action::kShowHelp);
  const CommandLine version = parse({"--version"});
  ASSERT_EQ(version.action, Action::kShowVersion);
  EXPECT_EQ(version.text.rfind("kaltor ", 0), 0u);
  EXPECT_EQ(version.text.back(), '\n');
}

TEST(CommandLineParse, UsageErrors) {
  // Each row breaks a rule that nearby valid lines keep. `-d B` uses B as the drive and leaves no
  // START. `--classic` with the report format is valid for one START, as tested above, so the row
  // with MAIN and SUB fails on the second. `--format 2` shows that formats go by name, not number.
  // Rows that join two valid options, such as --lines and -x, test that the pair is refused.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus", "MAIN"},
      {"--strict"},  // no START
      {"-d", "B"},
      {""},  // an empty START
      {"--format", "xml", "MAIN"},
      {"--format", "2", "MAIN"},
      {"-o"},
      {"--xref", "--format", "report", "MAIN"},
      {"--summary", "--format", "dot", "MAIN"},
      {"-r", "X", "--format=report", "MAIN"},
      {"--classic", "--format", "json", "MAIN"},
      {"--classic", "--unused", "MAIN"},
      {"--classic", "--full", "MAIN"},
      {"--classic", "--strict", "MAIN"},
      {"--strict=all-of-it", "MAIN"},
      {"--allow", "known.txt", "MAIN"},  // without --strict
      {"--classic", "--format", "report", "MAIN", "SUB"},
      {"--lines", "--format", "dot", "MAIN"},
      {"--lines", "-x", "MAIN"},
      {"--root", "A", "--summary", "MAIN"},
      {"--depth", "2", "--format", "json", "MAIN"},
      {"--depth", "0", "MAIN"},
      {"--depth", "two", "MAIN"},
      {"--all-nodes", "MAIN"},
      {"--explain", "X", "--format", "json", "MAIN"},
      {"--classic", "--lines", "MAIN"},
      {"--classic", "--root", "A", "MAIN"},
  };
  for (const auto& arguments : cases) {
    std::vector<const char*> argv{"kaltor"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const CommandLine line = parseCommandLine(argv);
    // Several rows begin with the same option, so the first argument alone may not tell which row
    // failed.
    const std::string shown = arguments.empty() ? "" : arguments.front();
    EXPECT_EQ(line.action, Action::kUsageError) << shown;
    EXPECT_EQ(line.text.rfind("kaltor: ", 0), 0u) << shown;
    const std::string hint = "\nTry 'kaltor --help' for more information.\n";
    EXPECT_TRUE(line.text.ends_with(hint)) << line.text;
  }
  // The message must quote the option that was not known.
  EXPECT_NE(parse({"--bogus", "MAIN"}).text.find("--bogus"), std::string::npos);
}

// The `--` itself is not a START, and what follows loses its meaning as an option: no help is
// shown and xref stays false.
TEST(CommandLineParse, AfterDoubleDashEverythingIsAStart) {
  const CommandLine line = parse({"--", "--help", "-x"});
  ASSERT_EQ(line.action, Action::kAnalysis) << line.text;
  EXPECT_EQ(line.options.starts, (std::vector<std::string>{"--help", "-x"}));
  EXPECT_FALSE(line.options.xref);
}

}  // namespace
}  // namespace kaltor
