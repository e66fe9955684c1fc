// The tab2zep binary end to end: whole outputs of the four real tables, the
// messages and exit statuses of bad input and bad command lines, and the
// output rule.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Every message of a command-line error, those with exit status 2, ends with this line.
const std::string kUsageLine = "Usage: tab2zep TABLE [-o OUT]\n";

// status is the shell's exit status, or -1 when the shell did not exit normally. out and err are
// read back from the redirect files.
struct Outcome {
  int status;
  std::string out, err;
};

// A missing file reads as an empty string.
std::string slurp(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `args` is pasted into a shell command line as it is. CTest runs the tests
// of this file as parallel processes: each keeps its files apart by its id.
Outcome run(const std::string &args, const std::string &stdin_text = "") {
  const fs::path dir = fs::path(::testing::TempDir());
  const std::string tag = "tab2zep_" + std::to_string(getpid()) + "_";
  const fs::path in = dir / (tag + "stdin"), out = dir / (tag + "stdout"), err = dir / (tag + "stderr");
  // Standard input comes from a file, so an empty stdin_text gives the binary end of file at once.
  std::ofstream(in, std::ios::binary) << stdin_text;
  const std::string cmd =
      std::string(TAB2ZEP_BINARY) + " " + args + " <" + in.string() + " >" + out.string() + " 2>" + err.string();
  // std::system returns the shell's wait status. The shell's exit status is the binary's, since
  // the binary is its only command.
  const int raw = std::system(cmd.c_str());
  Outcome result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
  // The files are removed before returning, so the next call in this process reuses the same names
  // cleanly.
  for (const fs::path &p : {in, out, err}) fs::remove(p);
  return result;
}

// The first line where two texts differ, for a readable failure.
std::string first_difference(const std::string &got, const std::string &want) {
  std::istringstream a(got), b(want);
  std::string la, lb;
  // The loop ends only when both texts run out on the same line. A text that ends first is
  // reported at the first line it lacks. Since getline drops the final newline, "a" and "a\n"
  // count as equal.
  for (int n = 1;; ++n) {
    const bool ha = static_cast<bool>(std::getline(a, la)), hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "";
    if (!ha || !hb || la != lb) return "line " + std::to_string(n) + ": got '" + la + "', want '" + lb + "'";
  }
}

TEST(Tab2zepCli, ConvertsTheRealTablesAsReviewed) {
  const fs::path tables = fs::path(ZEP_SHARED_DATA) / "talos";
  // Without the shared tables the test is skipped, not failed.
  if (!fs::exists(tables)) GTEST_SKIP() << "no shared data at " << tables;
  // Each table must convert with status 0 and an empty standard error, and must match its reviewed
  // .zep file line for line.
  for (const char *name : {"18088", "30337", "30565", "36582"}) {
    SCOPED_TRACE(name);
    const Outcome r = run((tables / (std::string(name) + ".tab")).string());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string want = slurp(fs::path(TAB2ZEP_TEST_DATA) / (std::string(name) + ".zep"));
    EXPECT_EQ(first_difference(r.out, want), "");
  }
}

TEST(Tab2zepCli, MessagesAndExitStatus) {
  struct Case {
    const char *name;
    std::string args, input;
    int status;
    std::string err;
  };
  const std::string table = "DATA SEQUENCE AG\nVARS RESID RESNAME ATOMNAME SHIFT\n1 A HA 4.0\n";
  const std::vector<Case> cases = {
      {"bad shift from standard input", "-", table + "2 G CA 4..5\n", 1,
       "tab2zep: <stdin>:4: SHIFT '4..5' is not a number\n"},
      {"table without VARS", "-", "DATA SEQUENCE A\n", 1,
       "tab2zep: <stdin>: no VARS line: not an nmrPipe/TALOS shift table\n"},
      {"note on standard error, file still written", "-", "VARS RESID RESNAME ATOMNAME SHIFT\n1 A HA 4\n", 0,
       "tab2zep: <stdin>: the table has no DATA SEQUENCE; the sequence is built from the shift lines, so residues "
       "without a shift are left out\n"},
      {"missing file", "/nonexistent/t.tab", "", 1,
       "tab2zep: /nonexistent/t.tab: cannot read: No such file or directory\n"},
      {"directory", "/", "", 1, "tab2zep: /: cannot read: it is a directory\n"},
      {"no table", "", "", 2, "tab2zep: no table given\n" + kUsageLine},
      {"two tables", "a b", "", 2, "tab2zep: more than one table given ('a', 'b')\n" + kUsageLine},
      {"unknown option", "--frobnicate", "", 2, "tab2zep: unknown option '--frobnicate'\n" + kUsageLine},
      {"-o without a name", "- -o", "", 2, "tab2zep: option '-o' needs a value\n" + kUsageLine},
      {"output twice", "- -o a -o b", "", 2, "tab2zep: option '--output' is given twice\n" + kUsageLine},
      {"unwritable output", "- -o /nonexistent/out.zep", table, 1,
       "tab2zep: /nonexistent/out.zep: cannot write: No such file or directory\n"},
      {"shift out of range", "-", table + "2 G CA 1e300\n", 1, "tab2zep: <stdin>:4: SHIFT '1e300' is out of range\n"},
      {"shift written as 0.000", "-", table + "2 G CA 0.0001\n", 1,
       "tab2zep: <stdin>:4: SHIFT '0.0001' of atom CA would be written as 0.000, which zep reads as not assigned\n"},
      {"sequence longer than any chain", "-", "DATA SEQUENCE " + std::string(40001, 'A') + "\n" + table, 1,
       "tab2zep: <stdin>:1: DATA SEQUENCE holds more than 40000 residues; no protein chain is that long\n"},
      {"endless input", "/dev/zero", "", 1,
       "tab2zep: /dev/zero: larger than 64 MiB, more than tab2zep reads (a table of 1000 residues is about 150 KB)\n"},
      {"more residues than zep reads", "-", "DATA SEQUENCE " + std::string(998, 'A') + "\n" + table, 0,
       "tab2zep: <stdin>: the data file holds 1000 residues; zep reads at most 999 (written all the same)\n"},
      {"as many residues as zep reads", "-", "DATA SEQUENCE " + std::string(997, 'A') + "\n" + table, 0, ""},
  };
  // Each case is its own process. Only the status and standard error are compared, not standard
  // output.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = run(c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

// Without DATA SEQUENCE the rows are the residues that have shift lines; a
// jump in their numbers is told, and the data file is what it was before.
TEST(Tab2zepCli, NotesTheResiduesATableWithoutSequenceSkips) {
  struct Case {
    const char *name;
    std::string input;
    std::string notes;  // after the note on the missing sequence, if any
    std::string out;    // the rows of the data file
  };
  const std::string vars = "VARS RESID RESNAME ATOMNAME SHIFT\n";
  const std::string no_sequence =
      "tab2zep: <stdin>: the table has no DATA SEQUENCE; the sequence is built from the shift lines, so residues "
      "without a shift are left out\n";
  // In "two gaps", residues 1, 2, 5, 6 and 9 skip 3 to 4 and 7 to 8. Only the first gap is named,
  // and the rest are counted. Residue 9's HA2 3.9 and HA3 4.1 come out as one HA column of 4.000.
  // In the last case, FIRST_RESID 4 with MKAGS numbers the rows 4 to 8, and residues 6 and 7,
  // which have no shift line, get rows of 0.000.
  const std::vector<Case> cases = {
      {"two gaps", vars + "1 M CA 55.0\n2 K CA 56.0\n5 A CA 52.0\n6 A CB 19.0\n9 G HA2 3.9\n9 G HA3 4.1\n",
       no_sequence +
           "tab2zep: <stdin>: the shift lines skip residues 3 to 4 (and 1 more gap); zep takes consecutive lines as "
           "neighbours\n",
       "# RES HA CA CB\n    1 M    0.000   55.000    0.000\n    2 K    0.000   56.000    0.000\n"
       "    5 A    0.000   52.000    0.000\n    6 A    0.000    0.000   19.000\n    9 G    4.000    0.000    0.000\n"},
      {"one residue, below 1", vars + "-2 M CA 55.0\n-1 K CA 56.0\n1 A CA 52.0\n",
       no_sequence + "tab2zep: <stdin>: the shift lines skip residue 0; zep takes consecutive lines as neighbours\n",
       "# RES CA\n   -2 M   55.000\n   -1 K   56.000\n    1 A   52.000\n"},
      {"no gap", vars + "4 M CA 55.0\n5 K CA 56.0\n6 A CA 52.0\n", no_sequence,
       "# RES CA\n    4 M   55.000\n    5 K   56.000\n    6 A   52.000\n"},
      {"a sequence: rows of 0.000, no note",
       "DATA FIRST_RESID 4\nDATA SEQUENCE MKAGS\n" + vars + "4 M CA 55.0\n5 K CA 56.0\n8 S CA 58.0\n", "",
       "# RES CA\n    4 M   55.000\n    5 K   56.000\n    6 A    0.000\n    7 G    0.000\n    8 S   58.000\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = run("-", c.input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.notes);
    // Each run reads standard input, so the first line names it, then a blank line comes before
    // the column header.
    EXPECT_EQ(r.out, "Converted by tab2zep from standard input; a shift of 0.000 was not assigned. Shifts in ppm.\n\n" +
                         c.out);
  }
}

// A file of exactly 64 MiB is read (and refused for what it holds); one
// byte more is refused for its size before it is read whole.
TEST(Tab2zepCli, ReadsAtMost64MiB) {
  // The pid keeps this file apart from other test processes.
  const fs::path big = fs::path(::testing::TempDir()) / ("tab2zep_big_" + std::to_string(getpid()) + ".tab");
  std::ofstream(big) << "VARS";
  fs::resize_file(big, std::uintmax_t{64} << 20);
  Outcome r = run(big.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("tab2zep: " + big.string() + ":1: ", 0), 0u) << r.err;
  // One byte more is refused for its size alone, with the full message.
  fs::resize_file(big, (std::uintmax_t{64} << 20) + 1);
  r = run(big.string());
  fs::remove(big);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tab2zep: " + big.string() +
                       ": larger than 64 MiB, more than tab2zep reads (a table of 1000 residues is about 150 KB)\n");
}

TEST(Tab2zepCli, HelpAndVersion) {
  const Outcome help = run("--help");
  EXPECT_EQ(help.status, 0);
  // For --help only the start of the text is checked.
  EXPECT_EQ(help.out.rfind("Usage: tab2zep TABLE [-o OUT]\n", 0), 0u);
  const Outcome version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tab2zep (ZEP) 2.1\n");
}

TEST(Tab2zepCli, OutputFileIsWrittenWholeOrLeftAlone) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("tab2zep_out_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path table = dir / "t.tab", out = dir / "t.zep";
  std::ofstream(table) << "DATA SEQUENCE A\nVARS RESID RESNAME ATOMNAME SHIFT\n1 A CA 52.1\n";
  // An existing file shows that a successful run replaces it.
  std::ofstream(out) << "old\n";

  Outcome r = run(table.string() + " -o " + out.string());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(slurp(out),
            "Converted by tab2zep from t.tab; a shift of 0.000 was not assigned. Shifts in ppm.\n\n# RES CA\n"
            "    1 A   52.100\n");

  // A table that fails leaves the earlier file as it was.
  std::ofstream(table) << "DATA SEQUENCE A\nVARS RESID RESNAME ATOMNAME SHIFT\n1 A CA x\n";
  // The file is captured after the successful run, so it must stay exactly as that run left it.
  const std::string before = slurp(out);
  r = run(table.string() + " -o " + out.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(slurp(out), before);

  // Never over the table itself.
  std::ofstream(table) << "DATA SEQUENCE A\nVARS RESID RESNAME ATOMNAME SHIFT\n1 A CA 52\n";
  // dir/./t.tab names the table under a different spelling, so the refusal cannot rest on the path
  // text matching.
  r = run(table.string() + " -o " + (dir / "." / "t.tab").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is the table itself"), std::string::npos);
  EXPECT_EQ(slurp(table), "DATA SEQUENCE A\nVARS RESID RESNAME ATOMNAME SHIFT\n1 A CA 52\n");
  fs::remove_all(dir);
}

}  // namespace
