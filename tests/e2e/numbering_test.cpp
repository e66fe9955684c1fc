// Residue numbers that jump: the warning reaches standard error whichever
// way zep runs, and nothing else changes (the golden reports hold the rest).
#include <gtest/gtest.h>

#include <string>

#include "e2e/console_text.h"
#include "support/run_zep.h"

namespace {

const std::string LIB = ZEP_SOURCE_DIR "/lib";
const std::string GAPS = ZEP_TEST_DATA "/golden/numbering_gaps.txt";
const std::string EXPECTED = ZEP_TEST_DATA "/golden/expected/numbering_gaps.report";

std::string warning(const std::string &name) {
  return name + ": warning: residue numbers jump from 19 to 25 (and at 1 more place); zep takes consecutive lines as " +
         "neighbours\n";
}

}  // namespace

TEST(Numbering, TheWarningGoesToStandardErrorInEveryKindOfRun) {
  std::string dir = make_temp_dir();
  write_file(dir + "/gaps", read_file(GAPS));
  const std::string expected = read_file(EXPECTED);
  const std::string answered = "\n\n\n** Output written to standard output\n\n\n";
  const struct {
    const char *what;
    std::vector<std::string> args;
    std::string input;
    std::string out;  // "" where the report is on standard output
    std::string err;
    std::string inputName;  // the report's input line
  } cases[] = {
      // The questions are answered before the data are read: the warning
      // comes after them, never in the middle of one.
      {"both names asked for",
       {},
       "gaps\nreport\n",
       banner() + input_question(LIB + "/zep") + output_question() + confirmation("report"),
       warning("gaps"),
       "gaps"},
      {"-o -: the console text and the warning on standard error",
       {"-i", "gaps", "-o", "-"},
       "",
       "",
       banner() + warning("gaps") + answered,
       "gaps"},
      {"-i - -o -",
       {"-i", "-", "-o", "-"},
       read_file(GAPS),
       "",
       banner() + warning("standard input") + answered,
       "standard input"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.args = c.args;
    options.input = c.input;
    options.cwd = dir;
    RunResult r = run_zep(options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
    const std::string report = c.out.empty() ? r.out : read_file(dir + "/report");
    if (!c.out.empty()) {
      EXPECT_EQ(r.out, c.out);
    }
    std::string shown = expected;
    shown.replace(shown.find("numbering_gaps.txt"), std::string("numbering_gaps.txt").size(), c.inputName);
    EXPECT_EQ(mask_date(report), shown);
  }
}
