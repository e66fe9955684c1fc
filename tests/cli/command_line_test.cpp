// The companions' one command line: where options may stand, how values are
// given, "-" and "--", and the usage errors with their two lines.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/capture.h"

namespace {

const cli::Program kProgram{
    "prog",
    "9.9",
    "Usage: prog FILE [-o OUT] [--format F] [--fast]\nMore help.\n",
    "file",
    {{"--output", 'o', true}, {"--format", 0, true, {"tsv", "json", "xml"}}, {"--fast", 0, false}}};

struct Parsed {
  int status = 0;
  cli::Arguments args;
  RunResult run;  // what the parse wrote, and how the child ended
};

// Parses in a child process, so that what goes to the two streams is seen
// whole; the child exits with the parser's status (100 for "run").
Parsed parse(const std::vector<std::string> &argv) {
  Parsed p;
  p.run = run_in_child([&] {
    cli::Arguments ignored;
    const int status = cli::parse(kProgram, argv, ignored);
    std::fflush(nullptr);
    std::_Exit(status < 0 ? 100 : status);
  });
  // Parsed here too for the arguments, once the child has shown that
  // parsing writes nothing.
  p.status = p.run.status == 100 ? cli::parse(kProgram, argv, p.args) : p.run.status;
  return p;
}

TEST(CommandLine, OptionsAnywhereAndValuesEitherWay) {
  struct Case {
    std::vector<std::string> argv;
    std::string input, output, format;
    bool fast;
  } const cases[] = {
      {{"in.txt"}, "in.txt", "", "", false},
      {{"-o", "out", "in.txt"}, "in.txt", "out", "", false},
      {{"in.txt", "-o", "out"}, "in.txt", "out", "", false},
      {{"--fast", "in.txt", "--format=json", "--output", "out"}, "in.txt", "out", "json", true},
      {{"in.txt", "-oout", "--format", "tsv"}, "in.txt", "out", "tsv", false},
      {{"-", "-o", "-"}, "-", "-", "", false},                   // standard input and output
      {{"-o", "-x", "in.txt"}, "in.txt", "-x", "", false},       // a value may begin with '-'
      {{"--fast", "--", "-o"}, "-o", "", "", true},              // after "--", a file name
      {{"--", "--help"}, "--help", "", "", false},               // even one that looks like help
      {{"--output=a=b", "in.txt"}, "in.txt", "a=b", "", false},  // only the first '=' splits
  };
  for (const Case &c : cases) {
    const Parsed p = parse(c.argv);
    EXPECT_EQ(p.status, -1) << c.argv[0];
    EXPECT_EQ(p.run.status, 100) << c.argv[0];
    EXPECT_EQ(p.run.out + p.run.err, "") << c.argv[0];
    EXPECT_EQ(p.args.input, c.input) << c.argv[0];
    EXPECT_EQ(p.args.value("--output"), c.output) << c.argv[0];
    EXPECT_EQ(p.args.value("--format", ""), c.format) << c.argv[0];
    EXPECT_EQ(p.args.given("--fast"), c.fast) << c.argv[0];
  }
}

TEST(CommandLine, UsageErrorsNameTheProblemThenTheUsage) {
  struct Case {
    std::vector<std::string> argv;
    std::string problem;
  } const cases[] = {
      {{}, "no file given"},
      {{"a", "b"}, "more than one file given ('a', 'b')"},
      {{"a", "--", "b"}, "more than one file given ('a', 'b')"},
      {{"a", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"a", "--frobnicate=1"}, "unknown option '--frobnicate'"},
      {{"a", "-x"}, "unknown option '-x'"},
      {{"a", "--out"}, "unknown option '--out'"},  // no abbreviations
      {{"a", "-o"}, "option '-o' needs a value"},
      {{"a", "--output"}, "option '--output' needs a value"},
      {{"a", "--output="}, "option '--output' needs a value"},
      {{"a", "-o", ""}, "option '-o' needs a value"},
      {{"a", "-o", "x", "--output=y"}, "option '--output' is given twice"},
      {{"a", "--fast=yes"}, "option '--fast' takes no value"},
      {{"a", "--format=csv"}, "unknown format 'csv' (tsv, json or xml)"},
      {{"a", "--help", "b"}, "more than one file given ('a', 'b')"},       // an error before the help
      {{"a\x1b[2J", "b"}, "more than one file given ('a\\x1b[2J', 'b')"},  // shown escaped
  };
  for (const Case &c : cases) {
    const Parsed p = parse(c.argv);
    EXPECT_EQ(p.status, 2) << c.problem;
    EXPECT_EQ(p.run.status, 2) << c.problem;
    EXPECT_EQ(p.run.out, "") << c.problem;
    EXPECT_EQ(p.run.err, "prog: " + c.problem + "\nUsage: prog FILE [-o OUT] [--format F] [--fast]\n");
  }
}

TEST(CommandLine, HelpAndVersionNeedNoFile) {
  for (const std::vector<std::string> &argv :
       std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"in.txt", "--help"}, {"--version", "--help"}}) {
    const Parsed p = parse(argv);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.run.status, 0);
    EXPECT_EQ(p.run.out, kProgram.help);
    EXPECT_EQ(p.run.err, "");
  }
  const Parsed p = parse({"--version"});
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.run.out, "prog (ZEP) 9.9\n");
}

TEST(CommandLine, HelpThatCannotBeWrittenFails) {
  const RunResult r = run_in_child([] {
    if (std::freopen("/dev/full", "w", stdout) == nullptr) std::_Exit(99);
    cli::Arguments args;
    const int status = cli::parse(kProgram, {"--help"}, args);
    std::_Exit(status);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "prog: standard output: cannot write: No space left on device\n");
}

TEST(CommandLine, ProgramsOwnUsageError) {
  const RunResult r = run_in_child([] { std::_Exit(cli::usage_error(kProgram, "unknown format 'csv'")); });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "prog: unknown format 'csv'\nUsage: prog FILE [-o OUT] [--format F] [--fast]\n");
}

}  // namespace

// A program of many file names (zep-batch's entries) keeps them all, in
// order, with options anywhere among them; none is still an error.
TEST(CommandLine, ManyFileNames) {
  cli::Program many = kProgram;
  many.many_inputs = true;
  cli::Arguments args;
  ASSERT_EQ(cli::parse(many, {"a", "-o", "out", "b", "--", "-c", "a"}, args), -1);
  EXPECT_EQ(args.inputs, (std::vector<std::string>{"a", "b", "-c", "a"}));
  EXPECT_EQ(args.input, "a");
  EXPECT_EQ(args.value("--output"), "out");
  RunResult none = run_in_child([&] {
    cli::Arguments ignored;
    std::_Exit(cli::parse(many, std::vector<std::string>{"-o", "out"}, ignored));
  });
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "prog: no file given\nUsage: prog FILE [-o OUT] [--format F] [--fast]\n");
}
