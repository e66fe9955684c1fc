// The bad-input catalogue: files people typed by hand, exported from other
// programs or got from colleagues, run through the real binary. Each row
// gives the exact standard error, the exit status and what the report file
// holds afterwards. Whatever the bytes, no crash, no hang, no overrun and no
// failure reported as success.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/console_text.h"
#include "support/error_text.h"
#include "support/run_zep.h"

namespace {

// The shipped library root. It is each case's default library and the source that library_with
// copies its tables from.
const std::string LIB = ZEP_SOURCE_DIR "/lib";

// A failed run writes no report: the report is only put in place whole.
enum class Report { Absent, Written };

// One catalogue row. Catalogue writes data into a fresh directory and runs setup. It then puts
// that directory in place of LIBDIR in err and lib, runs zep with args, lib and input, and checks
// the outcome.
struct BadInputCase {
  std::string name;
  std::string data;               // written to "data" in the run's directory
  std::vector<std::string> args;  // default: -i data -o report
  std::string err;                // expected standard error
  // The expected exit status. The test also expects the confirmation on standard output exactly
  // when this is 0.
  int status;
  Report report;
  int residueLines = -1;  // with Report::Written: expected residue lines (-1: not checked)
  // Runs after data is written and before zep starts, so it can add directories or replace library
  // tables in the run's directory.
  std::function<void(const std::string &dir)> setup = nullptr;
  // A case whose setup builds its own library gives "LIBDIR/lib", which the test turns into the
  // run directory's lib.
  std::string lib = LIB;
  std::string input = "";  // standard input
};

// The errors of a data file that holds no data set, for the file "data".
const std::string NO_HEADER = general_error(
    "read_data",
    "no header line (a line whose first word is \"#\" alone, then a word, then the column names) was found in data");
const std::string NO_COLUMNS =
    general_error("read_data", "the header of data names none of the columns HA, CA, CO and CB");
const std::string NO_RESIDUES = general_error("read_data", "data has no residue lines");

// The message for a table row that breaks the finite-center, non-negative-half-width rule. LIBDIR
// stays in the text for the test to fill. For example, bad_row('K', "zep.ca") names the row of K
// in LIBDIR/lib/zep/zep.ca.
std::string bad_row(char code, const std::string &table) {
  return general_error("read_table", "the row of " + std::string(1, code) + " in LIBDIR/lib/zep/" + table +
                                         " needs a finite center and a finite half width of 0 or more");
}

// A library directory in the run's directory: the shipped tables, one of
// them replaced by `text`.
std::function<void(const std::string &)> library_with(const std::string &table, const std::string &text) {
  // Copies the four shipped tables first and writes the replacement last, so the named table is
  // the only one that differs from the shipped library.
  return [=](const std::string &dir) {
    mkdir((dir + "/lib").c_str(), 0755);
    mkdir((dir + "/lib/zep").c_str(), 0755);
    for (const char *name : {"zep.ha", "zep.ca", "zep.co", "zep.cb"})
      write_file(dir + "/lib/zep/" + name, read_file(LIB + "/zep/" + name));
    write_file(dir + "/lib/zep/" + table, text);
  };
}

// A header, then count records numbered from 1, each an alanine with CA 52.0. For example,
// residues(2) gives "# RES CA\n1 A 52.0\n2 A 52.0\n".
std::string residues(int count, const std::string &header = "# RES CA\n") {
  std::string text = header;
  for (int i = 1; i <= count; i++) text += std::to_string(i) + " A 52.0\n";
  return text;
}

// Counts every line that does not begin with '#', so an empty line counts too, and so does a last
// line with no newline. For "# x\n1 A\n2 G\n# \n" the count is 2.
int count_residue_lines(const std::string &report) {
  int lines = 0;
  size_t at = 0;
  while (at < report.size()) {
    size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    if (report[at] != '#') lines++;
    at = end + 1;
  }
  return lines;
}

// Returns the cases in the order they run. The large inputs are built first because rows below use
// them.
std::vector<BadInputCase> catalogue() {
  const std::string good = "# RES HA CA\n1 M 4.2 55.0\n2 K 4.3 56.0\n3 T 4.4 60.0\n";
  // Builds 2000 column names and a record of 2000 values. Only the name at index 1000 is CA, so
  // the record's CA value is 52.0 like all the rest.
  std::string wideHeader = "# RES";
  std::string wideLine = "1 A";
  for (int i = 0; i < 2000; i++) {
    wideHeader += i == 1000 ? " CA" : " X" + std::to_string(i);
    wideLine += " 52.0";
  }
  std::string tenMegabytes;
  // 5 × 1024 × 1024 copies of "x " make one 10 MiB line of one-letter tokens. That case expects
  // the line to be skipped as preamble, while the single 10 MiB token case expects TOO_LONG.
  for (int i = 0; i < 5 * 1024 * 1024; i++) tenMegabytes += "x ";
  return {
      // Binary files hold NUL bytes, and a NUL byte is a bad line.
      {"binary garbage without a header",
       std::string("\x7f\x45LF\x02\x01\x01\xff\xfe\x80 \x01\n", 14),
       {},
       bad_line(0),
       1,
       Report::Absent},
      // Files that hold no data set: never an empty report passed as success.
      {"an empty data file", "", {}, NO_HEADER, 1, Report::Absent},
      {"a PDB file",
       "HEADER    HYDROLASE                               01-JAN-00   1ABC\n"
       "ATOM      1  N   MET A   1      27.340  24.430   2.614  1.00  9.67           N\n",
       {},
       NO_HEADER,
       1,
       Report::Absent},
      {"a FASTA file",
       ">sp|P0CG48|UBC_HUMAN\nMQIFVKTLTGKTITLEVEPSDTIENVKAKIQDKEGIPPDQQRLIFAGKQLEDGRTLSDYNIQKESTLHLVLRLRGG\n",
       {},
       NO_HEADER,
       1,
       Report::Absent},
      {"a PNG picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20), {}, bad_line(0), 1, Report::Absent},
      {"CR-only line ends", "title\r# RES HA CA\r1 M 4.2 55.0\r2 K 4.3 56.0\r", {}, NO_HEADER, 1, Report::Absent},
      {"UTF-16 text",
       std::string("\xff\xfe#\0 \0R\0E\0S\0 \0C\0A\0\n\0"
                   "1\0 \0A\0 \0"
                   "5\0"
                   "2\0\n\0",
                   34),
       {},
       bad_line(0),
       1,
       Report::Absent},
      {"#RES without a blank", "#RES HA CA\n1 M 4.2 55.0\n", {}, NO_HEADER, 1, Report::Absent},
      {"lower-case column names", "# RES ha ca\n1 M 4.2 55.0\n", {}, NO_COLUMNS, 1, Report::Absent},
      {"only N and H columns", "# RES N H\n1 M 120.5 8.2\n", {}, NO_COLUMNS, 1, Report::Absent},
      {"# RES alone, then residues", "# RES\n1 M\n2 K\n", {}, NO_COLUMNS, 1, Report::Absent},
      {"a header and no residue",
       "A file whose header runs into the end\n# RES HA CA\n",
       {},
       NO_RESIDUES,
       1,
       Report::Absent},
      // A file cut inside its last record is a bad line, not one residue less.
      {"a last record cut after two of four values",
       "# RES HA CA CO CB\n5 K 4.3 56.0 176.0 32.0\n6 S 4.5 58.0\n",
       {},
       bad_line(1),
       1,
       Report::Absent},
      {"a last record cut after its code",
       "# RES HA CA CO CB\n5 K 4.3 56.0 176.0 32.0\n6 S\n",
       {},
       bad_line(1),
       1,
       Report::Absent},
      {"a table row with a nan center",
       good,
       {},
       bad_row('K', "zep.ca"),
       1,
       Report::Absent,
       -1,
       library_with("zep.ca", "code center half\nA 52.5 0.8\nK nan 0.8\nM 55.4 0.8\nT 61.8 0.8\n"),
       "LIBDIR/lib"},
      {"a table row with a negative half width",
       good,
       {},
       bad_row('A', "zep.ha"),
       1,
       Report::Absent,
       -1,
       library_with("zep.ha", "code center half\nA 4.3 -0.1\nK 4.3 0.1\nM 4.4 0.1\nT 4.4 0.1\n"),
       "LIBDIR/lib"},
      {"a table without the row of a residue",
       good,
       {},
       general_error("read_table", "no row for residue code K in LIBDIR/lib/zep/zep.ca"),
       1,
       Report::Absent,
       -1,
       library_with("zep.ca", "code center half\nA 52.5 0.8\nM 55.4 0.8\nT 61.8 0.8\n"),
       "LIBDIR/lib"},
      // Glycine has no C-beta: its row is needed only where a glycine has a
      // CB shift.
      {"a CB table without glycine, glycines without CB shifts",
       "# RES CA CB\n1 M 55.0 33.0\n2 G 45.0 0.000\n3 K 56.0 32.0\n4 G 45.5 0.0\n",
       {},
       "",
       0,
       Report::Written,
       4,
       library_with("zep.cb", "code center half\nM 32.5 0.4\nK 32.7 0.4\n"),
       "LIBDIR/lib"},
      {"a CB table without glycine, a glycine with a CB shift",
       "# RES CA CB\n1 M 55.0 33.0\n2 G 45.0 0.000\n3 K 56.0 32.0\n4 G 45.5 41.0\n",
       {},
       general_error("read_table", "no row for residue code G in LIBDIR/lib/zep/zep.cb"),
       1,
       Report::Absent,
       -1,
       library_with("zep.cb", "code center half\nM 32.5 0.4\nK 32.7 0.4\n"),
       "LIBDIR/lib"},
      {"binary garbage after the header: the code is refused, shown escaped",
       "# RES CA\n1 \x80\x81 52.0\n",
       {},
       bad_code("\\x80\\x81"),
       1,
       Report::Absent},
      // A NUL byte is no text: it would cut the stored name short.
      {"a NUL byte inside a code token",
       std::string("# RES CA\n1 A\0x 52.0\n2 G 45.0\n3 K 56.0\n", 36),
       {},
       bad_line(0),
       1,
       Report::Absent},
      {"a 10 MB preamble line of short tokens is discarded", tenMegabytes + "\n" + good, {}, "", 0, Report::Written, 3},
      {"a 10 MB single token", std::string(10 * 1024 * 1024, 'x') + "\n" + good, {}, TOO_LONG, 1, Report::Absent},
      {"CRLF line ends read like LF",
       "title\r\n# RES HA CA\r\n1 M 4.2 55.0\r\n2 K 4.3 56.0\r\n3 T 4.4 60.0\r\n",
       {},
       "",
       0,
       Report::Written,
       3},
      {"a UTF-8 byte order mark before the header is skipped", "\xEF\xBB\xBF" + good, {}, "", 0, Report::Written, 3},
      {"a 255-character code token is kept",
       "# RES CA\n1 A" + std::string(254, 'a') + " 52.0\n2 G 45.0\n",
       {},
       "",
       0,
       Report::Written,
       2},
      {"a 256-character code token is refused",
       "# RES CA\n1 A" + std::string(255, 'a') + " 52.0\n",
       {},
       TOO_LONG,
       1,
       Report::Absent},
      {"a 256-character column name is refused",
       "# RES " + std::string(256, 'C') + "\n1 A 52.0\n",
       {},
       TOO_LONG,
       1,
       Report::Absent},
      {"the smallest int residue number is kept",
       "# RES CA\n-2147483648 A 52.0\n2147483647 G 45.0\n",
       {},
       "data: warning: residue numbers jump from -2147483648 to 2147483647; zep takes consecutive lines as "
       "neighbours\n",
       0,
       Report::Written,
       2},
      {"a residue number beyond int: bad line",
       "# RES CA\n1 A 52.0\n2147483648 G 45.0\n",
       {},
       bad_line(0),
       1,
       Report::Absent},
      {"a first residue number beyond int: bad line",
       "# RES CA\n99999999999 A 52.0\n",
       {},
       bad_line(0),
       1,
       Report::Absent},
      {"a value beyond double: bad line",
       "# RES CA\n1 A 52.0\n2 G 1e999\n3 K 56.0\n",
       {},
       bad_line(1),
       1,
       Report::Absent},
      {"nan is not a shift", "# RES CA\n1 A 52.0\n2 G nan\n3 K 56.0\n", {}, bad_line(1), 1, Report::Absent},
      {"inf is not a shift", "# RES CA\n1 A 52.0\n2 G -inf\n3 K 56.0\n", {}, bad_line(1), 1, Report::Absent},
      // Both records are residue 1: the numbering warning, the report as always.
      {"a header of 2000 column names",
       wideHeader + "\n" + wideLine + "\n" + wideLine + "\n",
       {},
       "data: warning: residue number 1 repeats; zep takes consecutive lines as neighbours\n",
       0,
       Report::Written,
       2},
      {"999 residues fill the tables", residues(999), {}, "", 0, Report::Written, 999},
      {"1000 residues are too many",
       residues(1000),
       {},
       general_error("read_data", "MAX_RES_NUM exceeded.  \nChange the value in main then recompile"),
       1,
       Report::Absent},
      {"a missing library table",
       good,
       {},
       "ERROR: in routine dadoz_idodu\n       - unable to open file LIBDIR/lib/zep/zep.ca\n"
       "       - program termination\n",
       1,
       Report::Absent,
       -1,
       [](const std::string &dir) {
         // Only zep.ha is in place, so opening zep.ca fails and that path appears in the expected
         // error.
         mkdir((dir + "/lib").c_str(), 0755);
         mkdir((dir + "/lib/zep").c_str(), 0755);
         write_file(dir + "/lib/zep/zep.ha", read_file(LIB + "/zep/zep.ha"));
       },
       "LIBDIR/lib"},
      {"a report path below a file",
       good,
       {"-i", "data", "-o", "data/report"},
       open_error("data/report"),
       1,
       Report::Absent},
      {"a report path that is a directory",
       good,
       {"-i", "data", "-o", "dir"},
       open_error("dir"),
       1,
       Report::Absent,
       -1,
       [](const std::string &dir) { mkdir((dir + "/dir").c_str(), 0755); }},
      {"a data file that is a directory",
       good,
       {"-i", "dir", "-o", "report"},
       open_error("dir"),
       1,
       Report::Absent,
       -1,
       [](const std::string &dir) { mkdir((dir + "/dir").c_str(), 0755); }},
      // Opening the report would empty the data before it is read.
      {"a report named like the data file",
       good,
       {"-i", "data", "-o", "./data"},
       general_error("get_user_input", "the report file is the data file; choose another name"),
       1,
       Report::Absent},
      // The report name would be read from the data.
      {"data on standard input without -o",
       good,
       {"-i", "/dev/stdin"},
       general_error("get_user_input", "the data come on standard input, so the report file must be named with -o"),
       1,
       Report::Absent,
       -1,
       nullptr,
       LIB,
       "report\n" + good},
      {"a report that is a reference table",
       good,
       {"-i", "data", "-o", "lib/zep/zep.ha"},
       general_error("get_user_input", "the report file is a reference table; choose another name"),
       1,
       Report::Absent,
       -1,
       library_with("zep.ha", read_file(LIB + "/zep/zep.ha")),
       "LIBDIR/lib"},
      {"standard input ends at the data file question",
       good,
       {"-o", "report"},
       general_error("get_str_answer", "standard input has ended"),
       1,
       Report::Absent},
      {"standard input ends at the report file question",
       good,
       {"-i", "data"},
       general_error("get_str_answer", "standard input has ended"),
       1,
       Report::Absent},
      {"standard input ends at the data file question after a wrong name",
       good,
       {"-o", "report"},
       general_error("get_str_answer", "standard input has ended"),
       1,
       Report::Absent,
       -1,
       nullptr,
       LIB,
       "nosuch\n"},
      {"a full disc with a report larger than a buffer",
       residues(999),
       {"-i", "data", "-o", "/dev/full"},
       general_error("output_struc", "cannot write report file /dev/full"),
       1,
       Report::Absent},
  };
}

}  // namespace

TEST(BadInput, Catalogue) {
  // Each case is copied so that fill can rewrite its err and lib without changing the catalogue.
  for (BadInputCase c : catalogue()) {
    SCOPED_TRACE(c.name);
    std::string dir = make_temp_dir();
    write_file(dir + "/data", c.data);
    if (c.setup) c.setup(dir);
    auto fill = [&](std::string &text) {
      // Replaces every LIBDIR with the run directory, left to right, so "LIBDIR/lib" becomes dir +
      // "/lib".
      for (size_t at; (at = text.find("LIBDIR")) != std::string::npos;) text.replace(at, 6, dir);
    };
    fill(c.err);
    fill(c.lib);
    RunOptions options;
    // An empty args list means the common command line. Cases that test other paths or the
    // interactive questions give their own.
    options.args = c.args.empty() ? std::vector<std::string>{"-i", "data", "-o", "report"} : c.args;
    options.cwd = dir;
    options.lib = c.lib;
    options.input = c.input;
    RunResult r = run_zep(options);
    // Standard error is compared whole, so an unexpected warning on a success also fails the case.
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
    // Failures never show the confirmation; successes always do.
    EXPECT_EQ(r.out.find("** Output written") != std::string::npos, c.status == 0);
    std::string report = dir + "/report";
    // No temporary file is left beside the report, whatever the outcome.
    for (const auto &entry : std::filesystem::directory_iterator(dir))
      EXPECT_NE(entry.path().filename().string().rfind(".report.", 0), 0u) << entry.path();
    // Absent means no file named report exists at all, not even an empty one. The scan above runs
    // before this check for every outcome.
    switch (c.report) {
      case Report::Absent:
        EXPECT_FALSE(file_exists(report));
        break;
      case Report::Written: {
        ASSERT_TRUE(file_exists(report));
        std::string text = read_file(report);
        // Every written report ends with the line "# ", so a report cut off before its last line
        // fails here.
        EXPECT_EQ(text.substr(text.size() - 3), "# \n");
        // A value of -1 leaves the count unchecked; every written case in the catalogue sets it,
        // such as 3 for the three-residue good data.
        if (c.residueLines >= 0) {
          EXPECT_EQ(count_residue_lines(text), c.residueLines);
        }
        break;
      }
    }
  }
}

// Runs the same four residues three ways, each in its own directory: as plain LF text, with CRLF
// line ends, and after a UTF-8 byte order mark. The reports, after mask_date, must all equal the
// plain one.
TEST(BadInput, CrlfAndByteOrderMarkGiveTheSameReportAsPlainText) {
  const std::string plain =
      "# RES HA CA CO CB\n1 M 4.23 54.45 170.54 33.27\n2 Q 5.25 55.08 175.92 30.76\n"
      "3 I 4.21 59.57 172.45 42.21\n4 F 5.63 55.21 175.32 41.48\n";
  std::string crlf;
  // Every '\n' becomes "\r\n" and every other byte is kept, so only the line ends differ.
  for (char ch : plain) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  std::vector<std::string> reports;
  for (const std::string &text : {plain, crlf, "\xEF\xBB\xBF" + plain}) {
    std::string dir = make_temp_dir();
    write_file(dir + "/data", text);
    RunOptions options;
    options.args = {"-i", "data", "-o", "report"};
    options.cwd = dir;
    // ASSERT stops the test on a failed run, so reports holds all three entries by the time they
    // are compared.
    ASSERT_EQ(run_zep(options).status, 0);
    reports.push_back(mask_date(read_file(dir + "/report")));
  }
  EXPECT_EQ(reports[1], reports[0]);
  EXPECT_EQ(reports[2], reports[0]);
}
