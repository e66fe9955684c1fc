// The TALOS table reader: the rows it makes of small tables, each showing one
// rule, and the problems it refuses with their line.
#include "formats/talos_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using formats::CA;
using formats::CB;
using formats::CO;
using formats::HA;
using formats::HN;
using formats::N;

// This header shows that a FORMAT line is accepted. It also gives three residues numbered from 1:
// M, G, and c, which the reader codes as a disulfide cysteine.
const std::string kHead =
    "DATA FIRST_RESID 1\nDATA SEQUENCE MGc\nVARS RESID RESNAME ATOMNAME SHIFT\nFORMAT %4d %1s %4s %8.3f\n";

// Joins the one code of each row in row order, so a whole sequence can be checked as one string.
std::string codes(const formats::Table &t) {
  std::string s;
  for (const auto &r : t.rows) s += r.code;
  return s;
}

TEST(TalosTable, ReadsEveryAtomIntoItsColumn) {
  const auto t = formats::read_talos(kHead +
                                     "1 M HN 8.1\n1 M HA 4.2\n1 M N 120.5\n1 M CA 55.0\n1 M CB 33.0\n1 M C 176.0\n"
                                     "3 c H 8.3\n");
  // Three rows, one per residue in DATA SEQUENCE, even though residue 2 has no shift lines.
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].number, 1);
  EXPECT_DOUBLE_EQ(t.rows[0].shift[HA], 4.2);
  EXPECT_DOUBLE_EQ(t.rows[0].shift[CA], 55.0);
  // The atom name C fills the CO column.
  EXPECT_DOUBLE_EQ(t.rows[0].shift[CO], 176.0);
  EXPECT_DOUBLE_EQ(t.rows[0].shift[CB], 33.0);
  EXPECT_DOUBLE_EQ(t.rows[0].shift[N], 120.5);
  EXPECT_DOUBLE_EQ(t.rows[0].shift[HN], 8.1);
  EXPECT_DOUBLE_EQ(t.rows[2].shift[HN], 8.3);  // "H" is the amide proton too
  EXPECT_EQ(t.rows[1].shift[CA], 0.0);         // a residue without lines is still a row
}

TEST(TalosTable, RulesOfTheFormat) {
  struct Case {
    const char *name;
    std::string text;
    std::string codes;
    int first_number;
    double first_ha;
  };
  // Glycine: (3.9 + 4.1) / 2 = 4.0. FIRST_RESID -3 makes A residue -3, so its HA stays 0.0 and the
  // 4.3 goes to K at -2. "Ac hX" plus "CB" gives A,c,h,X,C,B, coded A,B,H,O,C,O. With no sequence,
  // rows exist only for residues named in shift lines (7 and 9, not 8) and come sorted by number
  // although 9 is read first.
  const std::vector<Case> cases = {
      {"glycine HA is the mean of HA2 and HA3",
       "DATA SEQUENCE G\nVARS RESID RESNAME ATOMNAME SHIFT\n1 G HA2 3.9\n1 G HA3 4.1\n", "G", 1, 4.0},
      {"glycine with one alpha proton keeps it", "DATA SEQUENCE G\nVARS RESID RESNAME ATOMNAME SHIFT\n1 G HA3 4.1\n",
       "G", 1, 4.1},
      {"FIRST_RESID numbers the first letter",
       "DATA FIRST_RESID -3\nDATA SEQUENCE AK\nVARS RESID RESNAME ATOMNAME SHIFT\n-2 K HA 4.3\n", "AK", -3, 0.0},
      {"sequence lines and blocks join; c is a disulfide cysteine, h a histidine, X and B are O",
       "DATA SEQUENCE Ac hX\nDATA SEQUENCE CB\nVARS RESID RESNAME ATOMNAME SHIFT\n1 A HA 4.0\n", "ABHOCO", 1, 4.0},
      {"columns in any order, extra columns ignored, three-letter names",
       "VARS SHIFT ATOMNAME RESNAME RESID SIGMA\nDATA SEQUENCE AG\n4.5 HA ALA 1 0.01\n", "AG", 1, 4.5},
      {"carriage returns, tabs and REMARK lines",
       "REMARK a remark\r\nDATA SEQUENCE A\r\nVARS\tRESID RESNAME ATOMNAME SHIFT\r\n1\tA\tHA\t4.25\r\n", "A", 1, 4.25},
      {"without DATA SEQUENCE the shift lines give the residues",
       "VARS RESID RESNAME ATOMNAME SHIFT\n9 T CA 60\n7 CYS HA 4.7\n7 CYS CA 58\n", "CT", 7, 4.7},
      {"the first of two values for one atom is kept",
       "DATA SEQUENCE A\nVARS RESID RESNAME ATOMNAME SHIFT\n1 A HA 4.0\n1 A HA 5.0\n", "A", 1, 4.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    formats::Table t;
    // The assignment sits inside ASSERT_NO_THROW, so a throw ends only this case's checks and is
    // reported with its trace.
    ASSERT_NO_THROW(t = formats::read_talos(c.text));
    EXPECT_EQ(codes(t), c.codes);
    ASSERT_FALSE(t.rows.empty());
    EXPECT_EQ(t.rows[0].number, c.first_number);
    EXPECT_DOUBLE_EQ(t.rows[0].shift[HA], c.first_ha);
  }
}

TEST(TalosTable, SaysWhatItDidThatTheUserShouldKnow) {
  // A sequence built from shift lines is accepted, but the user gets a note saying there was no
  // DATA SEQUENCE.
  const auto built = formats::read_talos("VARS RESID RESNAME ATOMNAME SHIFT\n1 A HA 4.0\n");
  ASSERT_EQ(built.notes.size(), 1u);
  EXPECT_NE(built.notes[0].find("no DATA SEQUENCE"), std::string::npos);
  // Two values for one atom keep the first value and add one note that names a line.
  const auto twice = formats::read_talos("DATA SEQUENCE A\nVARS RESID RESNAME ATOMNAME SHIFT\n1 A HA 4\n1 A HA 5\n");
  ASSERT_EQ(twice.notes.size(), 1u);
  EXPECT_NE(twice.notes[0].find("(the first at line 4)"), std::string::npos);
}

// Shift lines for residues 1 to `count`, one CA each.
std::string many_residues(int count) {
  // With no DATA SEQUENCE, the result is exactly `count` rows numbered 1 to `count`.
  std::string lines;
  for (int n = 1; n <= count; ++n) lines += std::to_string(n) + " A CA 52\n";
  return lines;
}

TEST(TalosTable, TakesWhatIsJustWithinTheLimits) {
  const std::string vars = "VARS RESID RESNAME ATOMNAME SHIFT\n";
  struct Case {
    const char *name;
    std::string text;
    std::size_t rows;
  };
  // 0.0005 is accepted, while -0.0004 is refused as rounding to 0.000. A zero is refused only for
  // atoms that fill a column: HG is not read, and HA2 counts only for glycine, so a zero in either
  // passes. 40000 residues, from a sequence or from shift lines, is the largest count taken.
  const std::vector<Case> cases = {
      {"shifts just under the range", "DATA SEQUENCE AA\n" + vars + "1 A CA 99999.999\n2 A CA -99999.999\n", 2},
      {"the smallest shift that is not written as 0.000", "DATA SEQUENCE A\n" + vars + "1 A CA 52\n1 A HN 0.0005\n", 1},
      {"a zero shift of an atom zep skips", "DATA SEQUENCE A\n" + vars + "1 A CA 52\n1 A HG 0\n", 1},
      {"a zero shift of a glycine proton that is not HA", "DATA SEQUENCE A\n" + vars + "1 A CA 52\n1 A HA2 0\n", 1},
      {"a sequence as long as the longest chain",
       "DATA SEQUENCE " + std::string(40000, 'A') + "\n" + vars + "1 A CA 52\n", 40000},
      {"shift lines for as many residues", vars + many_residues(40000), 40000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    formats::Table t;
    ASSERT_NO_THROW(t = formats::read_talos(c.text));
    EXPECT_EQ(t.rows.size(), c.rows);
  }
}

TEST(TalosTable, RefusesBadInputWithLineAndProblem) {
  struct Case {
    const char *name;
    std::string text;
    int line;
    std::string problem;
  };
  const std::string vars = "VARS RESID RESNAME ATOMNAME SHIFT\n";
  const std::vector<Case> cases = {
      {"empty file", "", 0, "no VARS line: not an nmrPipe/TALOS shift table"},
      {"no VARS line at all", "REMARK x\nDATA SEQUENCE A\n", 0, "no VARS line: not an nmrPipe/TALOS shift table"},
      {"shift line before VARS", "DATA SEQUENCE A\n1 A HA 4.0\n" + vars, 2,
       "a shift line before the VARS line that names its columns ('1 A HA 4.0')"},
      {"VARS without SHIFT and RESNAME", "VARS RESID ATOMNAME\n", 1,
       "the VARS line does not name the column(s) RESNAME, SHIFT"},
      {"VARS names are case-sensitive", "VARS resid RESNAME ATOMNAME SHIFT\n", 1,
       "the VARS line does not name the column(s) RESID"},
      {"second VARS line", vars + vars, 2, "a second VARS line (the first is line 1)"},
      {"too few fields", "DATA SEQUENCE A\n" + vars + "1 A HA\n", 3, "3 fields where the VARS line (line 2) names 4"},
      {"too many fields", "DATA SEQUENCE A\n" + vars + "1 A HA 4.0 0.1\n", 3,
       "5 fields where the VARS line (line 2) names 4"},
      {"shift not a number", "DATA SEQUENCE A\n" + vars + "1 A HA 4.0x\n", 3, "SHIFT '4.0x' is not a number"},
      {"shift not finite", "DATA SEQUENCE A\n" + vars + "1 A HA nan\n", 3, "SHIFT 'nan' is not a number"},
      {"control characters are escaped", "DATA SEQUENCE A\n" + vars + "1 A HA 4\x1b[2J\n", 3,
       "SHIFT '4\\x1b[2J' is not a number"},
      {"RESID not a whole number", "DATA SEQUENCE A\n" + vars + "1.5 A HA 4.0\n", 3,
       "RESID '1.5' is not a whole number"},
      {"bad FIRST_RESID", "DATA FIRST_RESID one\n", 1, "DATA FIRST_RESID needs one whole number, not ' one'"},
      {"name disagrees with the sequence", "DATA SEQUENCE AG\n" + vars + "2 A HA 4.0\n", 3,
       "residue 2 is 'A' here but 'G' in DATA SEQUENCE"},
      {"three-letter name disagrees", "DATA SEQUENCE AG\n" + vars + "1 GLY HA 4.0\n", 3,
       "residue 1 is 'GLY' here but 'A' in DATA SEQUENCE"},
      {"names disagree without a sequence", vars + "1 A HA 4.0\n1 G CA 45\n", 3,
       "residue 1 is 'G' here but 'A' on line 2"},
      {"residue outside the sequence", "DATA FIRST_RESID 5\nDATA SEQUENCE AG\n" + vars + "7 A HA 4.0\n", 4,
       "residue 7 is not in DATA SEQUENCE (residues 5 to 6)"},
      {"empty DATA SEQUENCE", "DATA SEQUENCE\n" + vars + "1 A HA 4\n", 0, "the DATA SEQUENCE lines hold no residue"},
      {"only N and H", "DATA SEQUENCE A\n" + vars + "1 A N 120\n1 A HN 8\n", 0,
       "the table holds no HA, CA, C or CB shift"},
      {"no shift lines", "DATA SEQUENCE A\n" + vars, 0, "the table holds no HA, CA, C or CB shift"},
      {"shift too large to write", "DATA SEQUENCE A\n" + vars + "1 A CA 1e300\n", 3, "SHIFT '1e300' is out of range"},
      {"large negative shift", "DATA SEQUENCE A\n" + vars + "1 A CA -99999999\n", 3,
       "SHIFT '-99999999' is out of range"},
      {"out of range in an atom zep skips", "DATA SEQUENCE A\n" + vars + "1 A CA 52\n1 A HB2 100000\n", 4,
       "SHIFT '100000' is out of range"},
      {"a shift of zero", "DATA SEQUENCE A\n" + vars + "1 A CA 52\n1 A CB 0\n", 4,
       "SHIFT '0' of atom CB would be written as 0.000, which zep reads as not assigned"},
      {"a shift that rounds to zero", "DATA SEQUENCE A\n" + vars + "1 A CA 52\n1 A HN -0.0004\n", 4,
       "SHIFT '-0.0004' of atom HN would be written as 0.000, which zep reads as not assigned"},
      {"glycine alpha protons whose mean is zero",
       "DATA SEQUENCE G\n" + vars + "1 G CA 45\n1 G HA2 -3.9\n1 G HA3 3.9\n", 5,
       "the HA of residue 1, the mean of HA2 and HA3, would be written as 0.000, which zep reads as not assigned"},
      {"a sequence longer than any chain", "DATA SEQUENCE " + std::string(40001, 'A') + "\n" + vars + "1 A CA 52\n", 1,
       "DATA SEQUENCE holds more than 40000 residues; no protein chain is that long"},
      {"sequence lines that add up to too many",
       "DATA SEQUENCE " + std::string(30000, 'A') + "\nREMARK\nDATA SEQUENCE " + std::string(10000, 'G') + " A\n" +
           vars + "1 A CA 52\n",
       3, "DATA SEQUENCE holds more than 40000 residues; no protein chain is that long"},
      {"shift lines that name too many residues", vars + many_residues(40001), 40002,
       "the shift lines name more than 40000 residues; no protein chain is that long"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      formats::read_talos(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const formats::TableError &e) {
      EXPECT_EQ(e.line(), c.line);
      // Unlike star::Error, what() here is the problem alone, with the line kept only in line().
      EXPECT_EQ(std::string(e.what()), c.problem);
    }
  }
}

}  // namespace
