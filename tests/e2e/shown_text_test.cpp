// Input text that zep shows on the terminal (file names, the library path,
// residue and row tokens, in its error blocks and at its questions) is shown
// escaped: a name or token that holds terminal escapes must not act on the
// terminal. Printable text stays as it is (the other e2e tests).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/console_text.h"
#include "support/run_zep.h"

namespace {

const std::string LIB = ZEP_SOURCE_DIR "/lib";
const std::string DATA = "# RES HA CA\n1 M 4.2 55.0\n2 K 4.3 56.0\n3 T 4.4 60.0\n";

// A colour change, a window title (ended by BEL), a screen clear and a byte
// that is not UTF-8, each with the text the terminal is to see instead.
const std::string RED = "\x1b[31m";
const std::string RED_SHOWN = "\\x1b[31m";
const std::string TITLE = "\x1b]0;pwned\a";
const std::string TITLE_SHOWN = "\\x1b]0;pwned\\x07";
const std::string CLEAR = "\x1b[2J";
const std::string CLEAR_SHOWN = "\\x1b[2J";

struct ShownCase {
  std::string what;
  std::vector<std::string> args;
  std::string input;  // standard input
  std::string out;    // "@LIB@" stands for the shipped library directory
  std::string err;    // "@DIR@" stands for the run's directory, here and in lib
  int status;
  std::function<void(const std::string &dir)> setup = nullptr;
  std::string lib = LIB;
};

// The shipped library copied into `dir`/`name`, with zep.ca replaced by
// `ca` when given.
std::function<void(const std::string &)> library_at(const std::string &name, const std::string &ca = "") {
  return [=](const std::string &dir) {
    std::filesystem::create_directories(dir + "/" + name + "/zep");
    for (const char *table : {"zep.ha", "zep.ca", "zep.co", "zep.cb"})
      write_file(dir + "/" + name + "/zep/" + table, read_file(LIB + "/zep/" + table));
    if (!ca.empty()) write_file(dir + "/" + name + "/zep/zep.ca", ca);
  };
}

}  // namespace

TEST(ShownText, NamesAndTokensReachTheTerminalEscaped) {
  const ShownCase cases[] = {
      {"a data file that cannot be opened",
       {"-i", RED + "missing", "-o", "report"},
       "",
       banner(),
       open_error(RED_SHOWN + "missing"),
       1},
      {"a report that cannot be opened",
       {"-i", "data", "-o", "no" + RED + "dir/report"},
       "",
       banner(),
       open_error("no" + RED_SHOWN + "dir/report"),
       1},
      {"a data file without a header",
       {"-i", "d" + TITLE, "-o", "report"},
       "",
       banner(),
       general_error("read_data",
                     "no header line (a line whose first word is \"#\" alone, then a word, then the column names) was "
                     "found in d" +
                         TITLE_SHOWN),
       1,
       [](const std::string &dir) { write_file(dir + "/d" + TITLE, "no data here\n"); }},
      {"a residue token",
       {"-i", "bad", "-o", "report"},
       "",
       banner(),
       bad_code(CLEAR_SHOWN + "A"),
       1,
       [](const std::string &dir) { write_file(dir + "/bad", "# RES CA\n1 A 52.0\n2 " + CLEAR + "A 45.0\n"); }},
      {"a residue token that is not UTF-8",
       {"-i", "bad", "-o", "report"},
       "",
       banner(),
       bad_code("\\xc3(\\x9b"),
       1,
       [](const std::string &dir) { write_file(dir + "/bad", "# RES CA\n1 \xc3(\x9b 52.0\n"); }},
      {"a name asked for at the question",
       {"-o", "report"},
       TITLE + "\ndata\n",
       banner() + input_question("@LIB@") + input_again(TITLE_SHOWN) + confirmation("report"),
       "",
       0},
      {"a directory named at the question",
       {"-o", "report"},
       "dir" + RED + "\ndata\n",
       banner() + input_question("@LIB@") + "** ERROR:  dir" + RED_SHOWN +
           " is a directory\n   Enter name of the protein chemical shift data file\n>> " + confirmation("report"),
       "",
       0,
       [](const std::string &dir) { std::filesystem::create_directory(dir + "/dir" + RED); }},
      {"a library directory that cannot be read",
       {"-i", "data", "-o", "report"},
       "",
       banner() + "\nCannot find the zep library files in @DIR@/no" + RED_SHOWN + "lib/zep\nExiting now...\n\n",
       "",
       1,
       nullptr,
       "@DIR@/no" + RED + "lib"},
      {"a table row token",
       {"-i", "data", "-o", "report"},
       "",
       banner(),
       bad_code(CLEAR_SHOWN + "C"),
       1,
       library_at("lib", "bands\nA 52.5 0.8\n" + CLEAR + "C 58.5 0.8\n"),
       "@DIR@/lib"},
      {"a table path in a message",
       {"-i", "data", "-o", "report"},
       "",
       banner(),
       general_error("read_table", "no row for residue code K in @DIR@/l" + RED_SHOWN + "ib/zep/zep.ca"),
       1,
       library_at("l" + RED + "ib", "bands\nA 52.5 0.8\nM 55.4 0.8\nT 61.8 0.8\n"),
       "@DIR@/l" + RED + "ib"},
      {"a table that cannot be opened",
       {"-i", "data", "-o", "report"},
       "",
       banner(),
       open_error("@DIR@/l" + RED_SHOWN + "ib/zep/zep.ha"),
       1,
       [](const std::string &dir) { std::filesystem::create_directories(dir + "/l" + RED + "ib/zep"); },
       "@DIR@/l" + RED + "ib"},
      {"the samples named at the question",
       {"-o", "report"},
       "data\n",
       banner() + input_question("@DIR@/l" + RED_SHOWN + "ib/zep") + confirmation("report"),
       "",
       0,
       library_at("l" + RED + "ib"),
       "@DIR@/l" + RED + "ib"},
      {"the report named in the confirmation",
       {"-i", "data", "-o", "rep" + TITLE},
       "",
       banner() + confirmation("rep" + TITLE_SHOWN),
       "",
       0},
      {"a report that cannot be written",
       {"-i", "data", "-o", "full" + RED},
       "",
       banner(),
       general_error("output_struc", "cannot write report file full" + RED_SHOWN),
       1,
       [](const std::string &dir) { ASSERT_EQ(symlink("/dev/full", (dir + "/full" + RED).c_str()), 0); }},
  };
  for (const ShownCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    write_file(dir + "/data", DATA);
    if (c.setup) c.setup(dir);
    auto fill = [&](std::string text) {
      for (size_t at; (at = text.find("@DIR@")) != std::string::npos;) text.replace(at, 5, dir);
      for (size_t at; (at = text.find("@LIB@")) != std::string::npos;) text.replace(at, 5, LIB + "/zep");
      return text;
    };
    RunOptions options;
    options.args = c.args;
    options.input = c.input;
    options.cwd = dir;
    options.lib = fill(c.lib);
    RunResult r = run_zep(options);
    EXPECT_EQ(r.out, fill(c.out));
    EXPECT_EQ(r.err, fill(c.err));
    EXPECT_EQ(r.status, c.status);
    std::filesystem::remove_all(dir);
  }
}

TEST(ShownText, TheReportKeepsTheNameAsGiven) {
  // The report is a file, not the terminal: its input line holds the name
  // byte for byte, as the report always has.
  std::string dir = make_temp_dir();
  const std::string name = "d" + RED + "ata";
  write_file(dir + "/" + name, DATA);
  RunOptions options;
  options.args = {"-i", name, "-o", "report"};
  options.cwd = dir;
  RunResult r = run_zep(options);
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(read_file(dir + "/report").find("#  Input.....:                 " + name + "\n"), std::string::npos);
  std::filesystem::remove_all(dir);
}
