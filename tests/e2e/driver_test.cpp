// The command line, the library directory and the questions, run on the
// real binary: what each case shows on the console, how it ends, and which
// files it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/console_text.h"
#include "support/run_zep.h"

namespace {

const std::string LIB = ZEP_SOURCE_DIR "/lib";
const std::string LIBPATH = LIB + "/zep";

// A small valid data file, present in every case's directory as "data".
const std::string DATA =
    "# RES HA CA CO CB\n"
    "1 M 4.23 54.45 170.54 33.27\n"
    "2 Q 5.25 55.08 175.92 30.76\n"
    "3 I 4.21 59.57 172.45 42.21\n";

struct DriverCase {
  const char *name;
  std::vector<std::string> args;
  std::string input;  // standard input
  std::string out;    // expected standard output
  std::string err;    // expected standard error
  int status;
  std::vector<std::string> reports;  // files that must exist afterwards (report files)
  std::vector<std::string> absent;   // files that must not exist
};

std::string ok(const std::string &report) { return confirmation(report); }

}  // namespace

TEST(Driver, CommandLineAndQuestions) {
  const std::string longName(256, 'n');
  const std::string longLine(300, 'x');
  const DriverCase cases[] = {
      {"no arguments: both questions, data file first",
       {},
       "data\nrep\n",
       banner() + input_question(LIBPATH) + output_question() + ok("rep"),
       "",
       0,
       {"rep"},
       {}},
      {"all options: no question", {"-i", "data", "-o", "rep", "-f"}, "", banner() + ok("rep"), "", 0, {"rep"}, {}},
      {"return alone gives the report name out",
       {"-i", "data"},
       "\n",
       banner() + output_question() + ok("out"),
       "",
       0,
       {"out"},
       {}},
      // "-f" after "-i" is the data file name and also sets the filter.
      {"-i -f names a file -f", {"-i", "-f"}, "rep\n", banner() + output_question(), open_error("-f"), 1, {}, {"rep"}},
      // The name after "-o" is examined next, so "-i" still takes "data".
      {"-o -i data: the report is named -i", {"-o", "-i", "data"}, "", banner() + ok("-i"), "", 0, {"-i"}, {}},
      {"a lone name is ignored",
       {"data"},
       "data\nrep\n",
       banner() + input_question(LIBPATH) + output_question() + ok("rep"),
       "",
       0,
       {"rep"},
       {}},
      {"the last -i wins", {"-i", "missing", "-i", "data", "-o", "rep"}, "", banner() + ok("rep"), "", 0, {"rep"}, {}},
      {"a missing data file ends the run before the report is made",
       {"-i", "missing", "-o", "rep"},
       "",
       banner(),
       open_error("missing"),
       1,
       {},
       {"rep"}},
      {"a missing data file with -i alone: the report name is asked first",
       {"-i", "missing"},
       "rep\n",
       banner() + output_question(),
       open_error("missing"),
       1,
       {},
       {"rep"}},
      {"a report that cannot be opened",
       {"-i", "data", "-o", "nodir/rep"},
       "",
       banner(),
       open_error("nodir/rep"),
       1,
       {},
       {}},
      // A report that cannot be written is never announced as written.
      {"a full disc",
       {"-i", "data", "-o", "/dev/full"},
       "",
       banner(),
       general_error("output_struc", "cannot write report file /dev/full"),
       1,
       {},
       {}},
      {"a typed name is asked again until it opens",
       {},
       "sixlet\nda\nrep\n",
       banner() + input_question(LIBPATH) + input_again("sixlet") + output_question() + ok("rep"),
       "",
       0,
       {"rep"},
       {}},
      {"an empty answer names no file",
       {"-o", "rep"},
       "\ndata\n",
       banner() + input_question(LIBPATH) + input_again("") + ok("rep"),
       "",
       0,
       {"rep"},
       {}},
      {"-i as the last argument names nothing",
       {"-o", "rep", "-i"},
       "data\n",
       banner() + input_question(LIBPATH) + ok("rep"),
       "",
       0,
       {"rep"},
       {}},
      // The open question line is ended, so the error block starts a line.
      {"standard input ends at the data file question",
       {},
       "",
       banner() + input_question(LIBPATH) + "\n",
       general_error("get_str_answer", "standard input has ended"),
       1,
       {},
       {}},
      {"standard input ends at the report question",
       {"-i", "data"},
       "",
       banner() + output_question() + "\n",
       general_error("get_str_answer", "standard input has ended"),
       1,
       {},
       {}},
      {"a CRLF line end is no part of the answer",
       {"-i", "data"},
       "rep\r\n",
       banner() + output_question() + ok("rep"),
       "",
       0,
       {"rep"},
       {"rep\r"}},
      // A directory opens for reading but is no data file.
      {"a directory typed as the data file is asked again",
       {"-o", "rep"},
       "dir\ndata\n",
       banner() + input_question(LIBPATH) +
           "** ERROR:  dir is a directory\n"
           "   Enter name of the protein chemical shift data file\n>> " +
           ok("rep"),
       "",
       0,
       {"rep"},
       {}},
      {"a name longer than 255 characters is refused",
       {"-i", longName, "-o", "rep"},
       "",
       banner(),
       general_error("get_user_input", "file name longer than 255 characters"),
       1,
       {},
       {"rep"}},
      // The first 253 characters are the answer; the rest of the line answers
      // the next question.
      {"a line longer than 254 characters comes in pieces",
       {},
       longLine + "\ndata\nrep\n",
       banner() + input_question(LIBPATH) + input_again(std::string(253, 'x')) + input_again(std::string(46, 'x')) +
           output_question() + ok("rep"),
       "",
       0,
       {"rep"},
       {}},
      {"a last answer without a line end keeps all its characters",
       {"-i", "data"},
       "rep",
       banner() + output_question() + ok("rep"),
       "",
       0,
       {"rep"},
       {}},
  };
  for (const DriverCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = make_temp_dir();
    write_file(dir + "/data", DATA);
    write_file(dir + "/da", DATA);
    mkdir((dir + "/dir").c_str(), 0755);
    RunOptions options;
    options.args = c.args;
    options.input = c.input;
    options.cwd = dir;
    RunResult r = run_zep(options);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    for (const std::string &f : c.reports) EXPECT_TRUE(file_exists(dir + "/" + f)) << f;
    for (const std::string &f : c.absent) EXPECT_FALSE(file_exists(dir + "/" + f)) << f;
  }
}

TEST(Driver, FilterOptionChangesOnlyTheShownIndex) {
  // "-f" given as the name after "-i" both names the file and sets the filter.
  std::string dir = make_temp_dir();
  write_file(dir + "/-f", DATA);
  RunOptions options;
  options.args = {"-i", "-f", "-o", "rep"};
  options.cwd = dir;
  RunResult r = run_zep(options);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string filteredReport = read_file(dir + "/rep");
  options.args = {"-o", "rep2", "-i", "-f"};
  r = run_zep(options);
  ASSERT_EQ(r.status, 0) << r.err;
  // The same file, named the same, read with the filter in both runs.
  EXPECT_EQ(mask_date(read_file(dir + "/rep2")), mask_date(filteredReport));
}

TEST(Driver, LibraryDirectory) {
  const std::string longLib(510, 'l');
  struct Case {
    const char *name;
    std::optional<std::string> lib;
    bool makeLocalLib;
    std::string out;
    std::string err;
    int status;
  } cases[] = {
      {"unset, no ./lib/zep: notices, then the run ends with 1", std::nullopt, false,
       banner() + lib_unset_notice() + "\nCannot find the zep library files in ./lib/zep\nExiting now...\n\n", "", 1},
      {"unset, ./lib/zep readable: the run goes on", std::nullopt, true, banner() + lib_unset_notice() + ok("rep"), "",
       0},
      {"set but empty: the directory /zep", std::string(""), false,
       banner() + "\nCannot find the zep library files in /zep\nExiting now...\n\n", "", 1},
      {"a path that does not fit", longLib, false, banner(),
       general_error("get_user_input", "library path longer than 511 characters"), 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = make_temp_dir();
    write_file(dir + "/data", DATA);
    if (c.makeLocalLib) {
      mkdir((dir + "/lib").c_str(), 0755);
      ASSERT_EQ(symlink(LIBPATH.c_str(), (dir + "/lib/zep").c_str()), 0);
    }
    RunOptions options;
    options.args = {"-i", "data", "-o", "rep"};
    options.lib = c.lib;
    options.cwd = dir;
    RunResult r = run_zep(options);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    // The library is checked before any file is opened.
    EXPECT_EQ(file_exists(dir + "/rep"), c.status == 0);
  }
}

TEST(Driver, HelpAndVersionNeedNoLibraryAndShowNoBanner) {
  struct Case {
    std::vector<std::string> args;
    std::string outStart;
  } cases[] = {
      {{"--version"}, "zep (ZEP) 2.1\n"},
      {{"-h"}, "Usage: zep [-i DATA] [-o REPORT] [-f]\n"},
      {{"--help"}, "Usage: zep [-i DATA] [-o REPORT] [-f]\n"},
      {{"-i", "data", "--help"}, "Usage: zep [-i DATA] [-o REPORT] [-f]\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args.back());
    std::string dir = make_temp_dir();
    RunOptions options;
    options.args = c.args;
    options.lib = std::nullopt;  // and no ./lib in the directory
    options.cwd = dir;
    RunResult r = run_zep(options);
    EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart);
    if (c.args[0] == "--version") {
      EXPECT_EQ(r.out, c.outStart);
    } else {
      EXPECT_NE(r.out.find("VELDMARK_LIB"), std::string::npos);
      EXPECT_NE(r.out.find("Exit status"), std::string::npos);
      EXPECT_NE(r.out.find("man zep"), std::string::npos);
    }
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(file_exists(dir + "/out"));
  }
}

TEST(Driver, HelpAndVersionThatCannotBeWrittenFail) {
  // Status 0 would say the text was shown. The line says why, in the words
  // of the other programs.
  const struct {
    std::string what;
    std::string args;
    std::string redirect;
    std::string err;
  } cases[] = {
      {"--help to a full disc", "--help", ">/dev/full",
       "zep: standard output: cannot write: No space left on device\n"},
      {"-h to a full disc", "-h", ">/dev/full", "zep: standard output: cannot write: No space left on device\n"},
      {"--version to a full disc", "--version", ">/dev/full",
       "zep: standard output: cannot write: No space left on device\n"},
      {"--help after other arguments", "-i data --help", ">/dev/full",
       "zep: standard output: cannot write: No space left on device\n"},
      {"--version to a closed standard output", "--version", ">&-",
       "zep: standard output: cannot write: Bad file descriptor\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.program = "/bin/sh";
    options.args = {"-c", "exec \"$0\" " + c.args + " " + c.redirect, ZEP_BINARY};
    options.lib = std::nullopt;
    RunResult r = run_zep(options);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(Driver, OnlyATerminalIsCleared) {
  // Standard output here is a pipe: no clear codes in it, and no complaint
  // of the shell where TERM is unset.
  for (std::optional<std::string> term : {std::optional<std::string>("xterm"), std::optional<std::string>()}) {
    SCOPED_TRACE(term.value_or("TERM unset"));
    std::string dir = make_temp_dir();
    write_file(dir + "/data", DATA);
    RunOptions options;
    options.args = {"-i", "data", "-o", "rep"};
    options.cwd = dir;
    options.term = term;
    RunResult r = run_zep(options);
    EXPECT_EQ(r.out, banner() + ok("rep"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}
