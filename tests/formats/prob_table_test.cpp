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

const std::string HEADER = "number\tresidue\tp_helix\tp_strand\tp_coil\tstate\n";

}  // namespace

TEST(ProbTable, ReadsEveryRow) {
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
}

TEST(ProbTable, BrokenTablesNameTheLine) {
  struct Case {
    const char *name;
    std::string text;
    int line;
    std::string message;
  };
  const std::string row = "1\tM\t0.100\t0.200\t0.700\tC\n";
  const Case cases[] = {
      {"empty file", "", 0, "not a zep-prob table: the file is empty"},
      // zep-export's TSV or a report given by mistake.
      {"another header", "number\tresidue\tHA\n" + row, 1,
       "not a zep-prob table: the first line is 'number\tresidue\tHA', not the header 'number residue p_helix "
       "p_strand p_coil state' (tabs between)"},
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
