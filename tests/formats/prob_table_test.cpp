// The reader of zep-prob's TSV: what it takes, and a table of broken files
// with the line and message each must give; then the check that a table
// belongs to the report it is drawn with.
#include "formats/prob_table.h"

#include <gtest/gtest.h>

#include "formats/report_reader.h"
#include "plot_test_util.h"

using results::ProbError;
using results::ProbRow;
using results::read_prob_table;

namespace {

// The six-column header of the older table; under it every row must have exactly six tab-separated
// fields, and a header that goes on after state with anything but the full shifts block is
// refused, as the "one column more" case shows.
const std::string HEADER = "number\tresidue\tp_helix\tp_strand\tp_coil\tstate\n";
// The newer header adds a count of shifts and six secondary shifts; secondary[k] follows these
// columns left to right, so secondary[0] is d_HA and secondary[5] is d_H.
const std::string HEADER_SHIFTS =
    "number\tresidue\tp_helix\tp_strand\tp_coil\tstate\tshifts\td_HA\td_CA\td_CO\td_CB\td_N\td_H\n";

// The message every table with a first line of neither header gives.
std::string not_a_header(const std::string &line) {
  // The line is quoted with its line end removed and, when long, shortened: the 51-character
  // header that stops at shifts shows as its first 40 characters and "...", while the 17-character
  // "number residue HA" shows whole, so callers pass the text exactly as it will appear.
  return "not a zep-prob table: the first line is '" + line +
         "', not the header 'number residue p_helix p_strand p_coil state', alone or followed by 'shifts d_HA d_CA "
         "d_CO d_CB d_N d_H' (tabs between)";
}

}  // namespace

TEST(ProbTable, ReadsEveryRow) {
  // The second row brings a negative number and a CR LF end; its state must still come out as 'H',
  // so the carriage return is not left on the last field.
  std::vector<ProbRow> rows =
      read_prob_table(HEADER + "1\tM\t0.100\t0.200\t0.700\tC\n-3\tK\t0.950\t0.010\t0.040\tH\r\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[0].residue, "M");
  EXPECT_DOUBLE_EQ(rows[0].helix, 0.1);
  EXPECT_DOUBLE_EQ(rows[0].strand, 0.2);
  EXPECT_DOUBLE_EQ(rows[0].coil, 0.7);
  EXPECT_EQ(rows[0].state, 'C');
  EXPECT_EQ(rows[1].number, -3);
  EXPECT_EQ(rows[1].state, 'H');
  EXPECT_TRUE(read_prob_table(HEADER).empty()) << "a header alone is a protein of no residue";
  // Rows of the six-column table get shifts -1, predicted true and no secondary shifts; the -1 is
  // what tells them from a newer-table row whose count is 0.
  EXPECT_EQ(rows[0].shifts, -1) << "the older table does not count shifts";
  EXPECT_TRUE(rows[0].predicted);
  EXPECT_FALSE(rows[0].secondary[0].has_value());
}

// The table with shifts and secondary shifts: a predicted residue, one
// without prediction, and one whose own shifts are all missing but whose
// neighbours' are not.
TEST(ProbTable, ReadsTheTableWithShifts) {
  // The middle row ends in CR LF, and the last row has a count of 2 with all six secondary shifts
  // NA, which must be accepted.
  const std::vector<ProbRow> rows =
      read_prob_table(HEADER_SHIFTS +
                      "5\tW\t0.000\t0.874\t0.126\tB\t9\t0.412\t-1.830\tNA\t2.114\tNA\tNA\n"
                      "60\tV\tNA\tNA\tNA\t-\t0\tNA\tNA\tNA\tNA\tNA\tNA\r\n"
                      "61\tP\t0.300\t0.200\t0.500\tC\t2\tNA\tNA\tNA\tNA\tNA\tNA\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].number, 5);
  EXPECT_EQ(rows[0].residue, "W");
  EXPECT_DOUBLE_EQ(rows[0].strand, 0.874);
  EXPECT_EQ(rows[0].state, 'B');
  EXPECT_TRUE(rows[0].predicted);
  EXPECT_EQ(rows[0].shifts, 9);
  // NA reads as nullopt and a number as its value, so for residue 5 only d_HA, d_CA and d_CB are
  // present.
  const std::optional<double> expected[] = {0.412, -1.830, std::nullopt, 2.114, std::nullopt, std::nullopt};
  for (int k = 0; k < results::NUM_SECONDARY; k++) EXPECT_EQ(rows[0].secondary[k], expected[k]) << k;

  EXPECT_EQ(rows[1].number, 60);
  EXPECT_EQ(rows[1].state, '-');
  EXPECT_FALSE(rows[1].predicted);
  EXPECT_EQ(rows[1].shifts, 0);
  // A '-' row's probabilities come out as numbers summing to 0, not NaN, which would make this
  // comparison fail.
  EXPECT_EQ(rows[1].helix + rows[1].strand + rows[1].coil, 0);
  for (const auto &d : rows[1].secondary) EXPECT_FALSE(d.has_value());

  EXPECT_TRUE(rows[2].predicted);
  EXPECT_EQ(rows[2].shifts, 2);
  EXPECT_TRUE(read_prob_table(HEADER_SHIFTS).empty());
}

TEST(ProbTable, BrokenTablesNameTheLine) {
  // line is the line the error names, counting the header as 1, or 0 where no line holds the
  // fault, as for an empty file.
  struct Case {
    const char *name;
    std::string text;
    int line;
    std::string message;
  };
  const std::string row = "1\tM\t0.100\t0.200\t0.700\tC\n";
  // Worked sums: "sum not 1" gives 0.1+0.2+0.6 = 0.9, while "negative probability" sums to
  // -0.1+0.4+0.7 = 1.0 and "probability above 1" to 2.0, yet both name the range, so each value
  // fails on its own before any sum is checked. 99999999999 is beyond INT_MAX (2147483647) and is
  // refused as not whole instead of wrapping. A blank line, or a line with spaces for tabs, counts
  // as one field. The escape bytes are expected raw in the message.
  const Case cases[] = {
      {"empty file", "", 0, "not a zep-prob table: the file is empty"},
      // zep-export's TSV or a report given by mistake.
      {"another header", "number\tresidue\tHA\n" + row, 1, not_a_header("number\tresidue\tHA")},
      {"the header with one column more", "number\tresidue\tp_helix\tp_strand\tp_coil\tstate\tshifts\n" + row, 1,
       not_a_header("number\tresidue\tp_helix\tp_strand\tp_coil\ts...")},
      // Read as the older table, NA and '-' are what they always were: wrong.
      {"NA in the older table", HEADER + "60\tV\tNA\tNA\tNA\t-\n", 2, "p_helix 'NA' is not a probability from 0 to 1"},
      {"no prediction in the older table", HEADER + "60\tV\t0.1\t0.2\t0.7\t-\n", 2, "the state '-' is not H, B or C"},
      {"a row of the newer table under the older header",
       HEADER + "5\tW\t0.000\t0.874\t0.126\tB\t9\t0.412\t-1.830\tNA\t2.114\tNA\tNA\n", 2,
       "a row has 6 fields separated by tabs, this one 13"},
      {"header without line end", HEADER.substr(0, HEADER.size() - 1), 1,
       "the table is cut short: the last row has no line end"},
      // A file cut in the middle of a number would otherwise read as a smaller number.
      {"cut in a number", HEADER + row + "2\tK\t0.1", 3, "the table is cut short: the last row has no line end"},
      {"cut row", HEADER + "2\tK\t0.100\n", 2, "a row has 6 fields separated by tabs, this one 3"},
      {"blank line", HEADER + row + "\n", 3, "a row has 6 fields separated by tabs, this one 1"},
      {"spaces for tabs", HEADER + "1 M 0.100 0.200 0.700 C\n", 2, "a row has 6 fields separated by tabs, this one 1"},
      {"number not a number", HEADER + "x1\tM\t0.1\t0.2\t0.7\tC\n", 2, "the residue number 'x1' is not a whole number"},
      {"fractional number", HEADER + "1.5\tM\t0.1\t0.2\t0.7\tC\n", 2, "the residue number '1.5' is not a whole number"},
      {"number beyond an int", HEADER + "99999999999\tM\t0.1\t0.2\t0.7\tC\n", 2,
       "the residue number '99999999999' is not a whole number"},
      {"empty residue", HEADER + "1\t\t0.1\t0.2\t0.7\tC\n", 2, "the residue is empty"},
      {"probability not a number", HEADER + "1\tM\tnan\t0.2\t0.7\tC\n", 2,
       "p_helix 'nan' is not a probability from 0 to 1"},
      {"probability empty", HEADER + "1\tM\t0.1\t\t0.7\tC\n", 2, "p_strand '' is not a probability from 0 to 1"},
      {"probability above 1", HEADER + "1\tM\t0.1\t0.2\t1.7\tC\n", 2, "p_coil '1.7' is not a probability from 0 to 1"},
      {"negative probability", HEADER + "1\tM\t-0.1\t0.4\t0.7\tC\n", 2,
       "p_helix '-0.1' is not a probability from 0 to 1"},
      {"sum not 1", HEADER + "1\tM\t0.1\t0.2\t0.6\tC\n", 2, "p_helix, p_strand and p_coil do not sum to 1"},
      {"bad state", HEADER + "1\tM\t0.1\t0.2\t0.7\tE\n", 2, "the state 'E' is not H, B or C"},
      {"control characters kept for the program to show escaped", HEADER + "1\tM\t0.1\t0.2\t0.7\t\x1b[2J\n", 2,
       "the state '\x1b[2J' is not H, B or C"},
  };
  // Each case must throw ProbError; reaching ADD_FAILURE means the text was read without
  // complaint, and an exception of another type is not caught here and fails the test by itself.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      read_prob_table(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ProbError &e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Rows of the table with shifts: what each column may hold, and which
// columns must agree that a residue has no prediction.
TEST(ProbTable, BrokenRowsOfTheTableWithShifts) {
  struct Case {
    const char *name;
    std::string row;
    std::string message;
  };
  // In a newer-table row '-' is a fourth allowed state, and '-', NA probabilities and a count of 0
  // must all come together. Where several columns break that, the first from the left is named:
  // three NAs name p_helix, and NA, NA, 1.000 names p_coil. 0.3+0.0+0.7 = 1.0 with 'H' passes the
  // sum and fails only on the count 0; 0.3+0.3+0.7 = 1.3 fails the sum.
  const Case cases[] = {
      {"a row of the older table", "1\tM\t0.100\t0.200\t0.700\tC\n",
       "a row has 13 fields separated by tabs, this one 6"},
      {"no prediction with probabilities", "60\tV\t0.100\t0.200\t0.700\t-\t0\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "the state '-' (no prediction) goes with NA probabilities, not p_helix '0.100'"},
      {"no prediction with one probability", "60\tV\tNA\tNA\t1.000\t-\t0\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "the state '-' (no prediction) goes with NA probabilities, not p_coil '1.000'"},
      {"a letter with NA", "60\tV\tNA\tNA\tNA\tC\t3\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "p_helix NA goes with the state '-' (no prediction), not 'C'"},
      {"a letter with one NA", "60\tV\t0.300\tNA\t0.700\tH\t3\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "p_strand NA goes with the state '-' (no prediction), not 'H'"},
      {"numbers that do not sum to 1", "60\tV\t0.300\t0.300\t0.700\tH\t3\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "p_helix, p_strand and p_coil do not sum to 1"},
      {"na in small letters", "60\tV\tna\tNA\tNA\t-\t0\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "p_helix 'na' is not a probability from 0 to 1"},
      {"another state", "60\tV\tNA\tNA\tNA\tX\t0\tNA\tNA\tNA\tNA\tNA\tNA\n", "the state 'X' is not H, B, C or -"},
      {"an empty state", "60\tV\tNA\tNA\tNA\t\t0\tNA\tNA\tNA\tNA\tNA\tNA\n", "the state '' is not H, B, C or -"},
      {"a prediction on no shift", "60\tV\t0.300\t0.000\t0.700\tH\t0\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "shifts 0 goes with the state '-' (no prediction), not 'H'"},
      {"no prediction on shifts", "60\tV\tNA\tNA\tNA\t-\t2\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "the state '-' (no prediction) goes with shifts 0, not '2'"},
      {"shifts NA", "60\tV\tNA\tNA\tNA\t-\tNA\tNA\tNA\tNA\tNA\tNA\tNA\n", "shifts 'NA' is not a count of shifts"},
      {"negative shifts", "60\tV\t0.3\t0.0\t0.7\tC\t-1\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "shifts '-1' is not a count of shifts"},
      {"fractional shifts", "60\tV\t0.3\t0.0\t0.7\tC\t1.5\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "shifts '1.5' is not a count of shifts"},
      {"shifts beyond an int", "60\tV\t0.3\t0.0\t0.7\tC\t99999999999\tNA\tNA\tNA\tNA\tNA\tNA\n",
       "shifts '99999999999' is not a count of shifts"},
      {"a secondary shift not a number", "60\tV\t0.3\t0.0\t0.7\tC\t1\tNA\t1,25\tNA\tNA\tNA\tNA\n",
       "d_CA '1,25' is not a shift in ppm or NA"},
      {"an empty secondary shift", "60\tV\t0.3\t0.0\t0.7\tC\t1\tNA\tNA\tNA\tNA\tNA\t\n",
       "d_H '' is not a shift in ppm or NA"},
      {"an endless secondary shift", "60\tV\t0.3\t0.0\t0.7\tC\t1\tNA\tNA\tNA\tinf\tNA\tNA\n",
       "d_CB 'inf' is not a shift in ppm or NA"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      read_prob_table(HEADER_SHIFTS + "5\tW\t0.000\t0.874\t0.126\tB\t9\t0.412\t-1.830\tNA\t2.114\tNA\tNA\n" + c.row);
      ADD_FAILURE() << "accepted";
    } catch (const ProbError &e) {
      EXPECT_EQ(e.line(), 3);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ProbTable, MustHaveTheReportsResidues) {
  // small.report's residues are numbered 1 to 10, then 13 on.
  const results::Report report = results::read_report(read_file(PLOT_DATA + "/small.report"));
  const std::vector<ProbRow> good = read_prob_table(read_file(PLOT_DATA + "/small.prob.tsv"));
  ASSERT_EQ(good.size(), report.residues.size());
  EXPECT_NO_THROW(results::check_prob_residues(report, good));

  struct Case {
    const char *name;
    std::vector<ProbRow> rows;
    int line;
    std::string message;
  };
  std::vector<ProbRow> renumbered = good, shorter = good, longer = good;
  renumbered[3].number = 40;
  shorter.pop_back();
  longer.push_back(good.back());
  // The extra residue repeats the last row with its number one higher, so only the count is wrong.
  longer.back().number++;
  const Case cases[] = {
      {"a number differs", renumbered, 5,
       "residue 40 where the report has 4: the probabilities are not for this report"},
      {"a residue fewer", shorter, 0,
       std::to_string(shorter.size()) + " residues where the report has " + std::to_string(good.size()) +
           ": the probabilities are not for this report"},
      {"a residue more", longer, 0,
       std::to_string(longer.size()) + " residues where the report has " + std::to_string(good.size()) +
           ": the probabilities are not for this report"},
      {"none",
       {},
       0,
       "0 residues where the report has " + std::to_string(good.size()) +
           ": the probabilities are not for this report"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      results::check_prob_residues(report, c.rows);
      ADD_FAILURE() << "accepted";
    } catch (const ProbError &e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}
