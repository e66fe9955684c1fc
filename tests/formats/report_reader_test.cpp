// The report reader on real reports of every shape zep writes, and on
// damaged reports, which it must refuse with the line at fault.
#include "formats/report_reader.h"

#include <gtest/gtest.h>

#include "plot_test_util.h"

using results::read_report;
using results::Report;
using results::ReportError;

namespace {

// Lists the shown columns in NUM_COLUMNS order with one space between, so a report's whole shown
// set is compared as one string such as "HA CA CO CB Consensus"; none shown gives "".
std::string shown_columns(const Report &r) {
  std::string s;
  for (int c = 0; c < results::NUM_COLUMNS; c++)
    if (r.shown[c]) s += std::string(s.empty() ? "" : " ") + results::COLUMN_NAMES[c];
  return s;
}

}  // namespace

TEST(ReportReader, ReadsEveryShapeOfReport) {
  struct Case {
    std::string file;
    std::string shown;
    std::size_t residues;
    long first, last;
  };
  // first and last are the numbers of the first and last residues, not a count:
  // residues999.report's 999 residues run from 1 to 5298 and wide_numbers from -12 to 99999, so
  // numbers need not be consecutive.
  const Case cases[] = {
      {"ubiquitin_bmr17769.report", "HA CA CO CB Consensus", 76, 1, 76},
      {"three_nuclei.report", "HA CA CO Consensus", 45, 1, 45},
      // Two nuclei or fewer: the consensus column is "NA".
      {"two_nuclei.report", "HA CB", 40, 1, 40},
      {"one_nucleus.report", "CA", 40, 1, 40},
      // Negative and five-digit numbers shift the residue lines and widen
      // the summary cells.
      {"wide_numbers.report", "HA CA CO CB Consensus", 40, -12, 99999},
      // No residue line: the summary alone says which columns hold values.
      {"empty.report", "HA CA", 0, 0, 0},
      {"residues999.report", "HA CA CO CB Consensus", 999, 1, 5298},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    Report r = read_report(read_file(PLOT_DATA + "/" + c.file));
    EXPECT_EQ(shown_columns(r), c.shown);
    ASSERT_EQ(r.residues.size(), c.residues);
    // front() and back() of an empty vector would be undefined, so a report of no residues stops
    // after the shown check.
    if (c.residues == 0) continue;
    EXPECT_EQ(r.residues.front().number, c.first);
    EXPECT_EQ(r.residues.back().number, c.last);
  }
}

TEST(ReportReader, TakesHeaderValuesAndResidueFields) {
  // The Input value has spaces and '&'; it must come back whole, without the dots and padding
  // before it.
  std::string text = replace_line(small_report(), 9, "#  Input.....:                 my data & more.txt");
  Report r = read_report(text);
  EXPECT_EQ(r.input, "my data & more.txt");
  EXPECT_EQ(r.date, "Sat Dec 12 13:34:41 2026");
  ASSERT_EQ(r.residues.size(), 3u);
  const results::Residue &q = r.residues[1];
  EXPECT_EQ(q.name, "Q");
  // Field indices run at least from -1 to 1 (-2 is refused below), and the consensus field carries
  // a structure letter.
  EXPECT_EQ(q.fields[results::HA].index, -1);
  EXPECT_EQ(q.fields[results::CA].index, 1);
  EXPECT_EQ(q.fields[results::CONSENSUS].letter, 'H');

  // Line ends of a Windows editor do not matter.
  std::string crlf;
  // Every newline becomes CR LF; reading the same three residues shows the carriage returns do not
  // reach the fields.
  for (char ch : small_report()) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  EXPECT_EQ(read_report(crlf).residues.size(), 3u);
}

TEST(ReportReader, RefusesDamagedReports) {
  struct Case {
    std::string name;
    std::string text;
    int line;
    std::string message;
  };
  const std::string good = small_report();
  const Case cases[] = {
      {"empty file", "", 0, "empty"},
      {"header cut short", good.substr(0, good.find("#  Input")), 8, "ends inside the header"},
      {"column header changed", replace_line(good, 14, "#     A       HA       CA"), 14, "column header"},
      {"bad structure letter", replace_line(good, 17, "2     Q      -1 X      1 H      1 H     -1 H        -1 H "), 17,
       "structure letter 'X'"},
      {"index out of range", replace_line(good, 17, "2     Q      -2 H      1 H      1 H     -1 H        -1 H "), 17,
       "index '-2'"},
      {"consensus missing", replace_line(good, 17, "2     Q      -1 H      1 H      1 H     -1 H"), 17,
       "before column Consensus"},
      {"extra value", replace_line(good, 17, "2     Q      -1 H      1 H      1 H     -1 H        -1 H  7"), 17,
       "unexpected '7'"},
      {"residue number not a number",
       replace_line(good, 16, "1a    M       0 C      0 C      0 C      0 C         0 C "), 16, "residue number"},
      {"residue number beyond int", replace_line(good, 16, "2147483648 M  0 C      0 C      0 C      0 C         0 C "),
       16, "residue number"},
      {"NA on one line only", replace_line(good, 18, "3     I       0 C      NA       0 C      0 C         0 C "), 18,
       "column CA is \"NA\" on line 18"},
      {"no summary", good.substr(0, good.find("#\n#\n#\n####")), 18, "ends inside the summary"},
      {"summary cut short", replace_line(good, 34, ""), 33, "ends inside the summary"},
      {"bad summary cell",
       replace_line(good, 32, "# H   2 -   x  | H   2 -   2  | H   2 -   2  | H   2 -   2  | H   2 -   2  | "), 32,
       "summary cell 'H   2 -   x' in column HA"},
      {"summary row short", replace_line(good, 32, "# H   2 -   2  | H   2 -   2  | "), 32, "before column CO"},
      {"text after the summary", good + "trailing words\n", 35, "after the summary"},
      {"summary disagrees on NA",
       replace_line(good, 31, "# C   1 -   1  |      NA      | C   1 -   1  | C   1 -   1  | C   1 -   1  | "), 0,
       "disagree on whether column CA"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      read_report(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ReportError &e) {
      EXPECT_EQ(e.line(), c.line);
      // Only a substring is matched, so the full wording can change as long as the fragment stays;
      // the whole message is printed on failure.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
