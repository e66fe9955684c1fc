// The star2zep binary end to end: whole outputs against the goldens, exit
// statuses and messages, and -o.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace formats::test {
namespace {

// Directory of the test entries and goldens, given to the build as a macro; every path below is
// formed by appending to it.
const std::string kData = STAR2ZEP_TEST_DATA;

TEST(Cli, MatchesGoldenOutputs) {
  // goldens.txt: golden file, entry file, arguments (as regenerate.sh reads it).
  std::istringstream list(read_text(kData + "/goldens.txt"));
  std::string line;
  int checked = 0;
  while (std::getline(list, line)) {
    // Blank lines and lines starting with '#' are skipped, so they neither run star2zep nor count
    // toward checked.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string golden, entry, arg;
    // The second word names the entry and becomes the first argument, joined to the data
    // directory; the remaining words pass through unchanged, so a line "a.zep a.str --list 2" runs
    // star2zep DATA/a.str --list 2 and compares with DATA/a.zep.
    words >> golden >> entry;
    std::vector<std::string> args{kData + "/" + entry};
    while (words >> arg) args.push_back(arg);
    SCOPED_TRACE(golden);
    const RunResult r = run_star2zep(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_text(kData + "/" + golden))
        << "rerun tests/star2zep/data/regenerate.sh if the change is meant";
    ++checked;
  }
  // Exactly three non-comment lines are expected, so a goldens.txt that lost lines, or could not
  // be read at all, fails here instead of passing with fewer checks.
  EXPECT_EQ(checked, 3);
}

TEST(Cli, ExitStatusAndMessages) {
  const std::string entry = kData + "/bmr4974_ci2.str";
  struct Case {
    const char *name;
    std::vector<std::string> args;
    int status;
    std::string err;  // start of standard error
  };
  // Status 2 marks errors in the arguments and 1 failures to read or convert the entry; err is
  // only the start of standard error, compared below with substr, so text after it may vary.
  const std::vector<Case> cases = {
      {"no entry", {}, 2, "star2zep: no entry given\nUsage: star2zep ENTRY [-o OUT]"},
      {"unknown option", {entry, "--lists", "1"}, 2, "star2zep: unknown option '--lists'"},
      {"option without value", {entry, "--entity"}, 2, "star2zep: option '--entity' needs a value"},
      {"two entries", {entry, entry}, 2, "star2zep: more than one entry given"},
      {"missing file",
       {kData + "/none.str"},
       1,
       "star2zep: " + kData + "/none.str: cannot read: No such file or directory\n"},
      {"a directory", {kData}, 1, "star2zep: " + kData + ": cannot read: it is a directory"},
      {"a ZEP file is not a STAR file",
       {kData + "/bmr4974_ci2.zep"},
       1,
       "star2zep: " + kData + "/bmr4974_ci2.zep:1: not a STAR file: expected a data_ block heading, found 'Entry'"},
      {"empty standard input", {"-"}, 1, "star2zep: <stdin>:1: not a STAR file: it holds no data_ block"},
      {"unknown list",
       {entry, "--list", "7"},
       1,
       "star2zep: " + entry + ": no assigned chemical shift list '7'; the entry has 1 (set_1)\n"},
      {"unknown entity", {entry, "--entity=3"}, 1, "star2zep: " + entry + ": no entity '3'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_star2zep(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    // No case may write anything on standard output, not even a partial data file.
    EXPECT_EQ(r.out, "");
  }
}

TEST(Cli, HelpAndVersion) {
  const RunResult help = run_star2zep({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 returns 0 only when the text begins with the prefix, so this checks that
  // the help opens with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: star2zep ENTRY", 0), 0u);
  EXPECT_NE(help.out.find("--author-numbering"), std::string::npos);
  const RunResult version = run_star2zep({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("star2zep (ZEP) ", 0), 0u);
}

TEST(Cli, OutputFileHoldsWhatStandardOutputWouldAndNothingOnFailure) {
  const std::string out = ::testing::TempDir() + "star2zep_cli_out.zep";
  // Removed first so that a file left by an earlier run cannot make the checks below pass.
  std::filesystem::remove(out);
  const RunResult written = run_star2zep({kData + "/bmr5358_bpti.str", "-o", out});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "");
  EXPECT_EQ(read_text(out), read_text(kData + "/bmr5358_bpti.zep"));
  std::filesystem::remove(out);

  // The entry has no list 2, so this run fails; the output file must then not exist at all, not
  // even empty.
  const RunResult failed = run_star2zep({kData + "/bmr5358_bpti.str", "--list", "2", "-o", out});
  EXPECT_EQ(failed.status, 1);
  EXPECT_FALSE(file_exists(out));

  const RunResult unwritable = run_star2zep({kData + "/bmr5358_bpti.str", "-o", kData + "/no/such/dir/x.zep"});
  EXPECT_EQ(unwritable.status, 1);
  // The message must name the path it could not write; the search for a suffix leaves the
  // directory prefix free.
  EXPECT_NE(unwritable.err.find("no/such/dir/x.zep: cannot write"), std::string::npos) << unwritable.err;

  // "-o -" is standard output, as for every program of the family (it once
  // made a file named "-").
  const RunResult dash = run_star2zep({kData + "/bmr5358_bpti.str", "-o", "-"});
  EXPECT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(dash.out, read_text(kData + "/bmr5358_bpti.zep"));
  // Checks that no file named "-" was made in the working directory.
  EXPECT_FALSE(file_exists("-"));
}

}  // namespace
}  // namespace formats::test
