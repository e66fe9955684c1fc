// The real zep-plot binary: a whole picture compared byte for byte, what
// every picture must hold to stand alone, and the command line's errors.
//
// To regenerate the expected picture after a deliberate change, run the test
// binary with ZEP_REGENERATE=1 and look at the new picture before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "plot_test_util.h"
#include "support/memory_measure.h"

namespace {

// Each name is read as PLOT_DATA/name.report by the loop in PicturesStandAloneAndRepeatExactly, so
// "empty" and "residues999" put the smallest and the largest report through the same checks.
const std::vector<std::string> FIXTURES = {"small",       "ubiquitin_bmr17769", "three_nuclei", "two_nuclei",
                                           "one_nucleus", "wide_numbers",       "empty",        "residues999"};

}  // namespace

// Runs the binary on small.report and compares standard output with small.svg byte for byte, so
// any change in layout, numbers or spacing shows up here.
TEST(PlotProgram, WholePictureOfASmallReport) {
  // Two missing numbers, a jump, strands and a helix in 32 residues.
  RunResult r = run_plot({PLOT_DATA + "/small.report"});
  // ASSERT rather than EXPECT: a failed run ends the test before its empty output is compared, and
  // standard error is printed to show why.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string expected = PLOT_DATA + "/small.svg";
  // Writing the expected file before the comparison means the comparison below always passes when
  // ZEP_REGENERATE is set, so the new picture has to be looked at by eye.
  if (getenv("ZEP_REGENERATE") != nullptr) write_file(expected, r.out);
  // Comparing with == inside EXPECT_TRUE prints only the file's name on failure, not two whole
  // pictures.
  EXPECT_TRUE(r.out == read_file(expected)) << "picture differs from " << expected;
}

// Every fixture is drawn twice and must come out the same both times, and each picture must be a
// complete SVG that names no particular font and refers to nothing outside itself.
TEST(PlotProgram, PicturesStandAloneAndRepeatExactly) {
  // Only these family names may appear, so no picture relies on one particular installed font.
  const std::set<std::string> genericFonts = {"sans-serif", "monospace"};
  // [^"]* stops at the first closing quote, so each match captures the value of a single
  // font-family attribute.
  const std::regex font("font-family=\"([^\"]*)\"");
  for (const std::string &name : FIXTURES) {
    SCOPED_TRACE(name);
    std::string report = PLOT_DATA + "/" + name + ".report";
    RunResult first = run_plot({report});
    ASSERT_EQ(first.status, 0) << first.err;
    // A second run must give identical bytes, so no part of the picture may vary from one run to
    // the next.
    EXPECT_EQ(run_plot({report}).out, first.out);
    const std::string &svg = first.out;
    // rfind with position 0 can only match at the start, so it returns 0 exactly when the text
    // begins with "<?xml".
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    // 7 is the length of "</svg>" plus its final newline.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    // "href" also catches xlink:href, so neither form of link may appear.
    EXPECT_EQ(svg.find("href"), std::string::npos);
    EXPECT_EQ(svg.find("url("), std::string::npos);
    EXPECT_EQ(svg.find("@import"), std::string::npos);
    // For a family outside the set, count returns 0 and the check fails, printing the family's
    // name.
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), font); m != std::sregex_iterator(); ++m)
      EXPECT_TRUE(genericFonts.count((*m)[1].str())) << (*m)[1].str();
  }
}

// -o NAME and --output=NAME must write the same bytes that plain standard output gets.
TEST(PlotProgram, WritesTheFileOrStandardOutput) {
  // A fresh directory for each test keeps the output files of different tests apart.
  std::string dir = make_temp_dir();
  std::string report = PLOT_DATA + "/two_nuclei.report";
  RunResult toFile = run_plot({report, "-o", dir + "/a.svg"});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  // When -o is given, nothing at all goes to standard output.
  EXPECT_EQ(toFile.out, "");
  // The option comes before the report here, so the order of arguments is tested as well.
  RunResult equalsForm = run_plot({"--output=" + dir + "/b.svg", report});
  ASSERT_EQ(equalsForm.status, 0) << equalsForm.err;
  RunResult toStdout = run_plot({report});
  EXPECT_EQ(read_file(dir + "/a.svg"), toStdout.out);
  EXPECT_EQ(read_file(dir + "/b.svg"), toStdout.out);
}

// Characters that are special in XML, taken from the report's header and from a residue letter,
// must reach the picture as entities.
TEST(PlotProgram, ReportTextIsEscaped) {
  std::string dir = make_temp_dir();
  std::string text = replace_line(small_report(), 9, "#  Input.....:                 a&b <c>\"d\".txt");
  write_file(dir + "/odd.report", replace_line(text, 17, "2     <       -1 H      1 H      1 H     -1 H        -1 H "));
  RunResult r = run_plot({dir + "/odd.report"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("a&amp;b &lt;c&gt;&quot;d&quot;.txt"), std::string::npos);
  // The '<' residue letter stands escaped as the whole text of its own element.
  EXPECT_NE(r.out.find(">&lt;</text>"), std::string::npos);
  // The escaped form "a&amp;b" does not contain "a&b", so a match here could only come from an
  // unescaped copy.
  EXPECT_EQ(r.out.find("a&b"), std::string::npos);
}

// Status 0 is used for --help and --version, 2 for command line mistakes and 1 for inputs or
// outputs that fail; each case is matched by a part of its message.
TEST(PlotProgram, ErrorsAndStatuses) {
  std::string dir = make_temp_dir();
  write_file(dir + "/bad.report",
             replace_line(small_report(), 17, "2     Q      -1 X      1 H      1 H     -1 H        -1 H "));
  // The first 300 bytes end inside the header, which the expected message names.
  write_file(dir + "/cut.report", small_report().substr(0, 300));
  write_file(dir + "/empty.report", "");
  // Raw control bytes in the letter field; the expected message holds them as \x escapes, with \a
  // written as \x07.
  write_file(dir + "/esc.report",
             replace_line(small_report(), 17, "2     Q      -1 \x1b]0;t\a      1 H      1 H     -1 H        -1 H "));
  std::string good = PLOT_DATA + "/small.report";
  // err and out are searched for as parts of the streams, so a case can give a whole message with
  // its "zep-plot: " prefix and newline, or only a part of one.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string err;  // a part of standard error
    std::string out;  // a part of standard output
  };
  const Case cases[] = {
      {"help", {"--help"}, 0, "", "Usage: zep-plot REPORT [-o OUT.svg]"},
      {"version", {"--version"}, 0, "", "zep-plot (ZEP) 2.1"},
      {"no report", {}, 2, "no report file given", ""},
      {"unknown option", {good, "-x"}, 2, "unknown option '-x'", ""},
      {"two reports", {good, good}, 2, "more than one report", ""},
      {"-o without a name", {good, "-o"}, 2, "option '-o' needs a value", ""},
      {"missing report", {dir + "/none.report"}, 1, dir + "/none.report: cannot read", ""},
      {"a directory", {dir}, 1, "zep-plot: " + dir + ": cannot read: it is a directory\n", ""},
      {"an empty file",
       {dir + "/empty.report"},
       1,
       "zep-plot: " + dir + "/empty.report: not a ZEP report: the file is empty\n",
       ""},
      {"report text in a message",
       {dir + "/esc.report"},
       1,
       "not a ZEP report: structure letter '\\x1b]0;t\\x07' in column HA is not H, B or C\n",
       ""},
      {"endless input",
       {"/dev/zero"},
       1,
       "zep-plot: /dev/zero: not a ZEP report: larger than 4 MiB (a report of 999 residues is about 70 KB)\n",
       ""},
      {"bad letter",
       {dir + "/bad.report", "-o", dir + "/bad.svg"},
       1,
       dir + "/bad.report:17: not a ZEP report: structure letter 'X' in column HA is not H, B or C",
       ""},
      {"truncated header", {dir + "/cut.report"}, 1, "the report ends inside the header", ""},
      {"output in a missing folder", {good, "-o", dir + "/no/such.svg"}, 1, dir + "/no/such.svg: cannot write", ""},
      {"full disc", {good, "-o", "/dev/full"}, 1, "/dev/full: cannot write", ""},
  };
  // SCOPED_TRACE labels every failure with the case's name.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = run_plot(c.args);
    EXPECT_EQ(r.status, c.status);
    // find("") returns 0, not npos, so an empty expected err or out always passes: the help case,
    // for example, checks only standard output.
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    // A refused run must leave standard output empty as well as give its status.
    if (c.status != 0) {
      EXPECT_EQ(r.out, "");
    }
  }
  // A refused report leaves no picture behind.
  EXPECT_FALSE(file_exists(dir + "/bad.svg"));

  // A copy of the good report, so the refused run cannot touch the fixture.
  std::string copy = dir + "/copy.report";
  write_file(copy, read_file(good));
  // The output named is the report itself; the run must be refused before anything is written.
  RunResult self = run_plot({copy, "-o", copy});
  EXPECT_EQ(self.status, 1);
  EXPECT_NE(self.err.find("is the report itself"), std::string::npos) << self.err;
  // The copy must still match the original byte for byte, showing it was not overwritten.
  EXPECT_EQ(read_file(copy), read_file(good));
}

// With zep-prob's table a band under the consensus; the picture without it
// stays as it was (the whole picture above).
TEST(PlotProgram, WholePictureWithProbabilities) {
  const std::string report = PLOT_DATA + "/small.report", prob = PLOT_DATA + "/small.prob.tsv";
  // --prob adds the band drawn from zep-prob's table.
  RunResult r = run_plot({report, "--prob", prob});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string expected = PLOT_DATA + "/small_prob.svg";
  if (getenv("ZEP_REGENERATE") != nullptr) write_file(expected, r.out);
  EXPECT_TRUE(r.out == read_file(expected)) << "picture differs from " << expected;
  // The picture must differ from the plain one, so the band really shows.
  EXPECT_NE(r.out, read_file(PLOT_DATA + "/small.svg"));

  // The binary is run directly so that the table can be fed as standard input, which "--prob=-"
  // names.
  RunOptions fromStdin;
  fromStdin.program = ZEP_PLOT_BINARY;
  fromStdin.args = {"--prob=-", report};
  fromStdin.input = read_file(prob);
  RunResult piped = run_zep(fromStdin);
  ASSERT_EQ(piped.status, 0) << piped.err;
  // The table read from standard input must give the same picture as the same table read from its
  // file.
  EXPECT_EQ(piped.out, r.out);
}

// The whole of standard error is compared, usage line included, for each way a probability table
// or its options can be refused.
TEST(PlotProgram, ProbabilitiesErrors) {
  std::string dir = make_temp_dir();
  const std::string report = PLOT_DATA + "/small.report", prob = PLOT_DATA + "/small.prob.tsv";
  const std::string table = read_file(prob);
  // A table whose header has three columns, not zep-prob's header.
  write_file(dir + "/export.tsv", "number\tresidue\tHA\n1\tM\t0\n");
  // The sixth row loses its last three fields.
  const std::size_t sixth = table.find("\n6\t");
  write_file(dir + "/cut_row.tsv", table.substr(0, table.find('\t', table.find('\t', sixth + 3) + 1)) + "\n" +
                                       table.substr(table.find('\n', sixth + 1) + 1));
  write_file(dir + "/cut_file.tsv", table.substr(0, table.size() - 3));
  write_file(dir + "/renumbered.tsv", replace_line(table, 12, "11\tK\t0.061\t0.138\t0.801\tC"));
  // The state field becomes raw control bytes, which the message must show in \x form.
  write_file(dir + "/escape.tsv", replace_line(table, 12, "13\tK\t0.061\t0.138\t0.801\t\x1b[2J"));
  // A letter O where p_helix should begin with the digit zero.
  write_file(dir + "/letters.tsv", replace_line(table, 3, "2\tQ\tO.000\t0.935\t0.065\tB"));
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string err;  // the whole of standard error
  };
  // Each status-2 message here is followed by this usage line.
  const std::string usage =
      "Usage: zep-plot REPORT [-o OUT.svg] [--prob FILE] [--data FILE [--shifts WHICH] [--model FILE]] [--title TEXT]\n";
  const Case cases[] = {
      {"another program's TSV",
       {report, "--prob", dir + "/export.tsv"},
       1,
       "zep-plot: " + dir +
           "/export.tsv:1: not a zep-prob table: the first line is 'number\\tresidue\\tHA', not the header "
           "'number residue p_helix p_strand p_coil state', alone or followed by 'shifts d_HA d_CA d_CO d_CB d_N "
           "d_H' (tabs between)\n"},
      {"cut row",
       {report, "--prob", dir + "/cut_row.tsv"},
       1,
       "zep-plot: " + dir + "/cut_row.tsv:7: a row has 6 fields separated by tabs, this one 3\n"},
      {"cut file",
       {report, "--prob", dir + "/cut_file.tsv"},
       1,
       "zep-plot: " + dir + "/cut_file.tsv:33: the table is cut short: the last row has no line end\n"},
      {"not a number",
       {report, "--prob", dir + "/letters.tsv"},
       1,
       "zep-plot: " + dir + "/letters.tsv:3: p_helix 'O.000' is not a probability from 0 to 1\n"},
      {"table text shown escaped",
       {report, "--prob", dir + "/escape.tsv"},
       1,
       "zep-plot: " + dir + "/escape.tsv:12: the state '\\x1b[2J' is not H, B or C\n"},
      {"a number differs",
       {report, "--prob", dir + "/renumbered.tsv"},
       1,
       "zep-plot: " + dir +
           "/renumbered.tsv:12: residue 11 where the report has 13: the probabilities are not for this report\n"},
      {"another protein's table",
       {PLOT_DATA + "/ubiquitin_bmr17769.report", "--prob", prob},
       1,
       "zep-plot: " + prob + ": 32 residues where the report has 76: the probabilities are not for this report\n"},
      {"missing table",
       {report, "--prob", dir + "/none.tsv"},
       1,
       "zep-plot: " + dir + "/none.tsv: cannot read: No such file or directory\n"},
      {"endless table",
       {report, "--prob", "/dev/zero"},
       1,
       "zep-plot: /dev/zero: not a zep-prob table: larger than 4 MiB (a table of 999 residues is about 30 KB)\n"},
      {"--prob without a name", {report, "--prob"}, 2, "zep-plot: option '--prob' needs a value\n" + usage},
      {"--prob= empty", {report, "--prob="}, 2, "zep-plot: option '--prob' needs a value\n" + usage},
      {"--prob twice",
       {report, "--prob", prob, "--prob", prob},
       2,
       "zep-plot: option '--prob' is given twice\n" + usage},
      {"both on standard input",
       {"-", "--prob", "-"},
       2,
       "zep-plot: the report and the probabilities cannot both be standard input\n" + usage},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // -o comes first on every command line so that the loop can check that no picture is left
    // behind.
    std::vector<std::string> args = {"-o", dir + "/out.svg"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = run_plot(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    // A refused table leaves standard output empty as well.
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(file_exists(dir + "/out.svg")) << "a refused table leaves no picture";
  }

  std::string copy = dir + "/copy.tsv";
  write_file(copy, table);
  // The output path is the table itself: refused with status 1, and the check below shows the
  // table unchanged.
  RunResult self = run_plot({report, "--prob", copy, "-o", copy});
  EXPECT_EQ(self.status, 1);
  EXPECT_EQ(self.err, "zep-plot: " + copy + ": is the probabilities' file itself; choose another output file\n");
  EXPECT_EQ(read_file(copy), table);
}

// zep-prob's newer table: residues without prediction drawn as no data,
// and the data file's unassigned shifts (small.txt lacks glycine 10's CB)
// drawn hollow. Without such a row the newer table draws the band exactly as
// the older one did.
TEST(PlotProgram, WholePictureOfWhatWasMeasured) {
  // The newer table carries per-residue shift columns; together with --data, rows without a
  // prediction and missing shifts appear in the picture.
  const std::string report = PLOT_DATA + "/small.report", table = PLOT_DATA + "/small_shifts.prob.tsv";
  RunResult r = run_plot({report, "--prob", table, "--data", PLOT_DATA + "/small.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string expected = PLOT_DATA + "/small_measured.svg";
  if (getenv("ZEP_REGENERATE") != nullptr) write_file(expected, r.out);
  EXPECT_TRUE(r.out == read_file(expected)) << "picture differs from " << expected;

  // The older table with the newer columns added, every residue predicted.
  const std::string dir = make_temp_dir();
  // newer is the older table with seven columns appended: the header gets their names, and each
  // row gets 3 shifts, d_HA 0.100, d_CO -1.000 and NA elsewhere.
  std::string older = read_file(PLOT_DATA + "/small.prob.tsv"), newer;
  // Only lines ending in a newline are copied; start == 0 picks out the header line.
  for (std::size_t start = 0, end; (end = older.find('\n', start)) != std::string::npos; start = end + 1)
    newer += older.substr(start, end - start) +
             (start == 0 ? "\tshifts\td_HA\td_CA\td_CO\td_CB\td_N\td_H\n" : "\t3\t0.100\tNA\t-1.000\tNA\tNA\tNA\n");
  write_file(dir + "/newer.tsv", newer);
  RunResult same = run_plot({report, "--prob", dir + "/newer.tsv"});
  ASSERT_EQ(same.status, 0) << same.err;
  // With every residue predicted, the added columns must leave the band exactly as small_prob.svg
  // has it.
  EXPECT_TRUE(same.out == read_file(PLOT_DATA + "/small_prob.svg")) << "the newer table changed the picture";
}

// The data file is read by zep's own reader and must be the report's: the
// same residue numbers in the same order and the same nucleus columns.
TEST(PlotProgram, DataFileErrors) {
  const std::string dir = make_temp_dir();
  const std::string report = PLOT_DATA + "/small.report", data = PLOT_DATA + "/small.txt";
  const std::string text = read_file(data);
  // small.txt without its CB column, and the report zep writes from it.
  std::string noCB;
  // Removes the last column from the "# RES" header and from each residue line, recognised by a
  // digit at index 4 as in "   11 K". rfind finds the space before the last token, so "   11 K
  // 4.361   56.280  175.940   33.200" loses " 33.200", which here is CB.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (line.find("# RES") == 0 || (line.size() > 5 && line[4] >= '0' && line[4] <= '9'))
      line = line.substr(0, line.rfind(' ', line.find_last_not_of(' ')));
    noCB += line + "\n";
  }
  // If no line had matched, noCB would equal the text and the cases built on it would test
  // nothing.
  ASSERT_NE(noCB, text);
  write_file(dir + "/no_cb.txt", noCB);
  RunOptions zep;
  // Relative names run inside dir, so the report records no_cb.txt as its input.
  zep.args = {"-i", "no_cb.txt", "-o", "no_cb.report"};
  zep.cwd = dir;
  RunResult made = run_zep(zep);
  ASSERT_EQ(made.status, 0) << made.err;
  // Residue 1's line ending in NA confirms that zep wrote the report without CB.
  ASSERT_NE(read_file(dir + "/no_cb.report").find("1     M       0 C      0 C      0 C      NA"), std::string::npos);
  // Residue 13 (line 14) renumbered 11.
  write_file(dir + "/renumbered.txt", replace_line(text, 14, "   11 K    4.361   56.280  175.940   33.200"));
  // A single residue line with no header, which zep's own reader refuses with its own message.
  write_file(dir + "/no_header.txt", "1 M 4.230 54.450 170.540 33.270\n");
  const std::string usage =
      "Usage: zep-plot REPORT [-o OUT.svg] [--prob FILE] [--data FILE [--shifts WHICH] [--model FILE]] [--title TEXT]\n";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string err;  // the whole of standard error, or with "..." at its end a start
  };
  const Case cases[] = {
      {"another protein's data",
       {PLOT_DATA + "/ubiquitin_bmr17769.report", "--data", data},
       1,
       "zep-plot: " + data + ": 32 residues where the report has 76: not the data file of this report\n"},
      {"a number differs",
       {report, "--data", dir + "/renumbered.txt"},
       1,
       "zep-plot: " + dir + "/renumbered.txt: residue 11 where the report has 13: not the data file of this report\n"},
      {"a column fewer",
       {report, "--data", dir + "/no_cb.txt"},
       1,
       "zep-plot: " + dir + "/no_cb.txt: no CB column where the report shows CB: not the data file of this report\n"},
      {"a column more",
       {dir + "/no_cb.report", "--data", data},
       1,
       "zep-plot: " + data + ": CB shifts where the report's CB column is NA: not the data file of this report\n"},
      {"not a data file: zep's own message",
       {report, "--data", dir + "/no_header.txt"},
       1,
       "ERROR: in routine read_data...."},
      {"missing data file",
       {report, "--data", dir + "/none.txt"},
       1,
       "zep-plot: " + dir + "/none.txt: cannot read: No such file or directory\n"},
      {"--data without a name", {report, "--data"}, 2, "zep-plot: option '--data' needs a value\n" + usage},
      {"--data twice",
       {report, "--data", data, "--data", data},
       2,
       "zep-plot: option '--data' is given twice\n" + usage},
      {"report and data on standard input",
       {"-", "--data", "-"},
       2,
       "zep-plot: the report and the data file cannot both be standard input\n" + usage},
      {"probabilities and data on standard input",
       {report, "--prob", "-", "--data", "-"},
       2,
       "zep-plot: the probabilities and the data file cannot both be standard input\n" + usage},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-o", dir + "/out.svg"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = run_plot(args);
    EXPECT_EQ(r.status, c.status);
    // A case ending in "..." is matched as a prefix: "ERROR: in routine read_data...." with three
    // dots removed leaves "ERROR: in routine read_data." to compare with the start of standard
    // error.
    if (c.err.size() > 3 && c.err.compare(c.err.size() - 3, 3, "...") == 0)
      EXPECT_EQ(r.err.substr(0, c.err.size() - 3), c.err.substr(0, c.err.size() - 3)) << r.err;
    else
      EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(file_exists(dir + "/out.svg")) << "a refused data file leaves no picture";
  }

  // The data file from standard input, the report from its file.
  RunOptions fromStdin;
  fromStdin.program = ZEP_PLOT_BINARY;
  // Read once, by zep's reader, it gives no title: both pictures are given one.
  fromStdin.args = {report, "--data=-", "--title", "small"};
  fromStdin.input = text;
  RunResult piped = run_zep(fromStdin);
  ASSERT_EQ(piped.status, 0) << piped.err;
  // Both pictures carry the same --title, so any difference would come from how the data was read.
  EXPECT_EQ(piped.out, run_plot({report, "--data", data, "--title", "small"}).out);

  // The data file is an input: never written over.
  const std::string copy = dir + "/copy.txt";
  write_file(copy, text);
  // The output path is the data file itself; the run must be refused and the file left as it was.
  RunResult self = run_plot({report, "--data", copy, "-o", copy});
  EXPECT_EQ(self.status, 1);
  EXPECT_EQ(self.err, "zep-plot: " + copy + ": is the data file itself; choose another output file\n");
  EXPECT_EQ(read_file(copy), text);
}

// Memory refused by the system is told, not an abort: a report-sized file of
// four million empty lines under an 11 MB address space limit.
TEST(PlotProgram, OutOfMemoryIsAMessageAndStatusOne) {
  if (!ZEP_MEMORY_MEASURABLE) GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
  std::string dir = make_temp_dir();
  // 11 MB of address space holds the program (2 MB of it zep's reader's
  // tables, for --data) but not the program and the 4 MB file it reads.
  write_file(dir + "/lines.report", std::string(4'000'000, '\n'));
  // ulimit -v counts kilobytes, so 11000 is about 11 MB; exec makes the shell's exit status the
  // program's, and standard error goes to a file.
  const std::string cmd = "ulimit -v 11000; exec '" + std::string(ZEP_PLOT_BINARY) + "' '" + dir +
                          "/lines.report' 2>'" + dir + "/err' >/dev/null";
  // system returns a wait status; an abort or a signal makes WIFEXITED false, so only an ordinary
  // exit with status 1 passes.
  const int raw = std::system(("sh -c \"" + cmd + "\"").c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
  EXPECT_EQ(read_file(dir + "/err"), "zep-plot: " + dir + "/lines.report: out of memory\n");
}

// Within 30 MB of address space, 4 MB of any shape is read and refused for
// what it holds: empty lines, a residue line of a million tokens, a
// probability row of a million tabs cost no more than their text.
TEST(PlotProgram, AnyShapeOfInputIsReadInBoundedMemory) {
  if (!ZEP_MEMORY_MEASURABLE) GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
  const std::string dir = make_temp_dir();
  const std::string report = small_report();
  const std::string header = report.substr(0, report.find("\n1 ") + 1);
  write_file(dir + "/good.report", report);
  struct Case {
    // In file, args and err, the letter F stands for the file's name, which is replaced with "f"
    // below.
    std::string name, file, args, err;
  } const cases[] = {
      {"empty lines", std::string(4'000'000, '\n'), "F", "F:1: not a ZEP report: expected \"#\" in the header"},
      {"a residue line of a million tokens", header + "1 A" + std::string(4'000'000, ' ') + "x x\n", "F",
       "F:16: not a ZEP report: index 'x' in column HA is not -1, 0, 1 or NA"},
      {"a residue line of many tokens", header + "1 A 0 C 0 C 0 C 0 C 0 C" + std::string(2'000'000, 'x') + "\n", "F",
       ""},
      {"a probability row of a million tabs",
       "number\tresidue\tp_helix\tp_strand\tp_coil\tstate\n" + std::string(4'000'000, '\t') + "\n",
       "good.report --prob F", "F:2: a row has 6 fields separated by tabs, this one 4000001"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir + "/f", c.file);
    std::string args = c.args;
    // Only the first 'F' is replaced; the args given hold no other capital F before it.
    args.replace(args.find('F'), 1, "f");
    // Running inside dir lets both f and err be named relative to it.
    const std::string cmd = "cd '" + dir + "' && ulimit -v 30000 && exec '" + std::string(ZEP_PLOT_BINARY) + "' " +
                            args + " 2>err >/dev/null";
    const int raw = std::system(("sh -c \"" + cmd + "\"").c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    const std::string err = read_file(dir + "/err");
    // Whatever the shape of the input, running out of memory under 30 MB must not be the reason it
    // is refused.
    EXPECT_EQ(err.find("out of memory"), std::string::npos) << err;
    if (!c.err.empty()) {
      std::string expected = "zep-plot: " + c.err + "\n";
      // "zep-plot: " has no capital F, so the first "F:" is always the file's name. 4,000,000 tabs
      // split a line into 4,000,001 fields, which the expected message reports.
      expected.replace(expected.find("F:"), 1, "f");
      EXPECT_EQ(err, expected);
    }
  }
}

// The legend explains only what the picture holds; the panel, its title
// and its choices come with the data file.
TEST(PlotProgram, LegendPanelsAndTitleFollowTheOptions) {
  const std::string report = PLOT_DATA + "/small.report", data = PLOT_DATA + "/small.txt",
                    prob = PLOT_DATA + "/small.prob.tsv";
  // The legend is taken from the last group with font-size 12 to the end of the picture, so text
  // elsewhere in the picture cannot satisfy a case.
  const auto legend = [](const std::string &svg) { return svg.substr(svg.rfind("<g font-size=\"12\">")); };
  // Collects the bold right-aligned labels at x=64 from top to bottom, leaving out "Model", which
  // labels the band rather than a shift panel.
  const auto panel_names = [](const std::string &svg) {
    std::vector<std::string> names;
    const std::regex name(
        "<text x=\"64\" y=\"[0-9]+\" font-size=\"12\" font-weight=\"bold\" "
        "text-anchor=\"end\">([A-Z-]+)</text>");
    for (std::sregex_iterator it(svg.begin(), svg.end(), name), end; it != end; ++it)
      if ((*it)[1] != "Model") names.push_back((*it)[1]);
    return names;
  };

  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"report alone",
       {report},
       {">Bars<", ">Consensus<", "CB: strand at +1, never a helix"},
       {">Shifts<", ">Model<", ">Data<", ">Numbering<", "-1 for HA and CB"}},
      {"with the band", {report, "--prob", prob}, {">Model<", "0 to 1"}, {">Shifts<"}},
      {"with the data file", {report, "--data", data}, {">Shifts<", ">CA-CB<", ">Data<"}, {">Model<"}},
      {"consensus NA",
       {PLOT_DATA + "/two_nuclei.report"},
       {">Numbering<", ">HA: helix at -1, strand at +1; CB: strand at +1, never a helix<"},
       {">Consensus<", "CA and CO"}},
      {"one nucleus", {PLOT_DATA + "/one_nucleus.report"}, {">CA: helix at +1, strand at -1<"}, {"HA:", "CB:"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = run_plot(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Each present string must be in the legend and each absent string must not be.
    for (const std::string &s : c.present) EXPECT_NE(legend(r.out).find(s), std::string::npos) << s;
    for (const std::string &s : c.absent) EXPECT_EQ(legend(r.out).find(s), std::string::npos) << s;
  }
  // The band's scale stands beside it.
  const std::string banded = run_plot({report, "--prob", prob}).out;
  // The band's scale labels 0, 0.5 and 1 must appear as text.
  for (const char *tick : {">1</text>", ">0.5</text>", ">0</text>"}) EXPECT_NE(banded.find(tick), std::string::npos);

  // --shifts: the panels, top to bottom; a nucleus the file lacks, a
  // value not in the list, or no data file.
  struct Choice {
    std::string value;
    std::vector<std::string> panels;
  };
  // An empty value means --shifts is not given, and the default panel is CA-CB.
  const Choice choices[] = {{"", {"CA-CB"}},
                            {"CA-CB", {"CA-CB"}},
                            {"HA", {"HA"}},
                            {"CB", {"CB"}},
                            {"all", {"CA-CB", "HA", "CA", "CO", "CB"}}};
  for (const Choice &c : choices) {
    SCOPED_TRACE(c.value);
    std::vector<std::string> args = {report, "--data", data};
    if (!c.value.empty()) args.insert(args.end(), {"--shifts", c.value});
    RunResult r = run_plot(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(panel_names(r.out), c.panels);
  }
  // Without a data file no panel is drawn.
  EXPECT_TRUE(panel_names(run_plot({report}).out).empty());
  const std::string usage =
      "Usage: zep-plot REPORT [-o OUT.svg] [--prob FILE] [--data FILE [--shifts WHICH] [--model FILE]] [--title "
      "TEXT]\n";
  // A nucleus the data file lacks is a problem with the input, so the status is 1, not 2.
  RunResult noN = run_plot({report, "--data", data, "--shifts", "N"});
  EXPECT_EQ(noN.status, 1);
  EXPECT_EQ(noN.err, "zep-plot: " + data + ": no N column for --shifts N\n");
  EXPECT_EQ(noN.out, "");
  // A value outside the list is a command line mistake: status 2, the value named on the first
  // line and the usage after it.
  RunResult bad = run_plot({report, "--data", data, "--shifts", "CA+CB"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("CA+CB"), std::string::npos) << bad.err;
  // Everything after the first newline must be exactly the usage line.
  EXPECT_EQ(bad.err.substr(bad.err.find('\n') + 1), usage);
  RunResult alone = run_plot({report, "--shifts", "HA"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.err, "zep-plot: --shifts needs --data FILE\n" + usage);
  RunResult noModel = run_plot({report, "--data", data, "--model", PLOT_DATA + "/no such model"});
  EXPECT_EQ(noModel.status, 1);
  EXPECT_NE(noModel.err.find("no such model: cannot read the model"), std::string::npos) << noModel.err;

  // The title: the data file's first preamble line, or --title; escaped,
  // and the input's name and the date on the line below.
  const std::string dir = make_temp_dir();
  // An empty first line and a title line padded with spaces and a carriage return; the expected
  // title has neither the padding nor the \r, and the second line is not used.
  write_file(dir + "/named.txt", "\n  Protein <X> & \"Y\"  \r\nsecond line\n" + read_file(data));
  const std::string named = run_plot({report, "--data", dir + "/named.txt"}).out;
  EXPECT_NE(named.find("font-weight=\"bold\">Protein &lt;X&gt; &amp; &quot;Y&quot;</text>"), std::string::npos)
      << named.substr(0, 800);
  EXPECT_NE(named.find("<title>Protein &lt;X&gt; &amp; &quot;Y&quot;: ZEP secondary structure of"), std::string::npos);
  // small.txt is the input name held inside the report, not named.txt, the data file that was
  // given.
  EXPECT_NE(named.find(">ZEP secondary structure of small.txt; report of "), std::string::npos);
  const std::string given = run_plot({report, "--data", dir + "/named.txt", "--title", "a<b"}).out;
  EXPECT_NE(given.find("font-weight=\"bold\">a&lt;b</text>"), std::string::npos);
  // --title replaces the data file's title entirely.
  EXPECT_EQ(given.find("Protein"), std::string::npos);
  // --title works without a data file too, and is escaped the same way.
  const std::string untitled = run_plot({report, "--title", "Ubiquitin & co"}).out;
  EXPECT_NE(untitled.find(">Ubiquitin &amp; co</text>"), std::string::npos);
  // With neither a data file nor --title, the heading names the report's input file.
  EXPECT_NE(run_plot({report}).out.find(">ZEP secondary structure: small.txt</text>"), std::string::npos);
}
