// From entry to ZEP rows: residue codes, the glycine alpha protons, which
// columns appear, and the exact text written.
#include "formats/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "fixtures.h"
#include "test_util.h"

namespace formats::test {
namespace {

// Concatenates each row's code in row order, so a table reads as one string such as "MBGMBCO".
std::string codes(const Table &t) {
  std::string s;
  for (const Row &r : t.rows) s += r.code;
  return s;
}

// True when any note contains `part` as a substring.
bool any_note(const Table &t, const std::string &part) {
  for (const std::string &n : t.notes)
    if (n.find(part) != std::string::npos) return true;
  return false;
}

// The same shifts in each dictionary's layout.
const char *kRows31 = R"(
      1 1 1 MET HA   4.10  10
      1 1 1 MET CA  55.10  10
      1 1 1 MET C  170.50  10
      1 1 2 CYS CB  40.20  11
      1 1 3 GLY HA2  3.90  12
      1 1 3 GLY HA3  4.00  12
      1 1 4 MSE CA  56.00  13
      1 1 6 CYS HA   4.50  15
      1 1 7 UNK CA  50.00  16)";
// The shifts of kRows31 in the 2.1 loop layout: residue 3's two glycine alpha protons, no shift
// for residue 5, and a shift each for MSE and UNK.
const char *kRows21 = R"(
      1 1 MET HA  H   4.10 1
      2 1 MET CA  C  55.10 1
      3 1 MET C   C 170.50 1
      4 2 CYS CB  C  40.20 1
      5 3 GLY HA2 H   3.90 2
      6 3 GLY HA3 H   4.00 2
      7 4 MSE CA  C  56.00 1
      8 6 CYS HA  H   4.50 1
      9 7 UNK CA  C  50.00 1)";

TEST(Convert, BothDictionariesGiveTheSameRows) {
  for (const std::string &text : {v31_entry(kRows31), v21_entry(kRows21)}) {
    const Table t = table_from(text);
    SCOPED_TRACE(t.list_frame);
    // Cysteines 2 and 5 are bonded to each other, 6 only to zinc;
    // selenomethionine takes its parent's letter, UNK has none.
    EXPECT_EQ(codes(t), "MBGMBCO");
    // Seven rows, one per sequence residue, including residue 5, which has no shift.
    ASSERT_EQ(t.rows.size(), 7u);
    EXPECT_EQ(t.rows[0].number, 1);
    EXPECT_DOUBLE_EQ(t.rows[0].shift[HA], 4.10);
    EXPECT_DOUBLE_EQ(t.rows[0].shift[CO], 170.50);
    EXPECT_DOUBLE_EQ(t.rows[1].shift[CB], 40.20);
    // The mean of HA2 3.90 and HA3 4.00.
    EXPECT_DOUBLE_EQ(t.rows[2].shift[HA], 3.95);
    EXPECT_DOUBLE_EQ(t.rows[3].shift[CA], 56.00);
    // Residue 5 has no shift, so all six columns stay 0.
    EXPECT_EQ(t.rows[4].shift, (std::array<double, kColumns>{0, 0, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(t.rows[6].shift[CA], 50.00);
    EXPECT_EQ(t.entry_id, "99999");
    EXPECT_EQ(t.entity_name, "test protein");
    EXPECT_EQ(t.assembly_id, "1");
  }
}

TEST(Convert, AlphaProtonOfGlycineIsTheMeanOrTheOneAssigned) {
  struct Case {
    const char *name;
    std::string rows;  // shifts of residue 3 (GLY) and 1 (MET)
    double gly_ha, met_ha;
  };
  // A 0 expectation means that residue's HA stays unassigned.
  const std::vector<Case> cases = {
      {"both", "1 1 3 GLY HA2 3.90 . 1 1 3 GLY HA3 4.10 .", 4.00, 0},
      {"only HA3", "1 1 3 GLY HA3 4.10 .", 4.10, 0},
      {"only HA2", "1 1 3 GLY HA2 3.80 .", 3.80, 0},
      {"glycine given as HA", "1 1 3 GLY HA 3.70 .", 3.70, 0},
      {"HA2 wins over a plain HA", "1 1 3 GLY HA 3.70 . 1 1 3 GLY HA2 3.80 .", 3.80, 0},
      {"other residues take HA only", "1 1 1 MET HA2 2.00 . 1 1 1 MET HA 4.40 . 1 1 3 GLY CA 45.0 .", 0, 4.40},
      {"first of repeated shifts", "1 1 1 MET HA 4.40 . 1 1 1 MET HA 4.90 . 1 1 3 GLY HA2 3.0 .", 3.0, 4.40},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Table t = table_from(v31_entry(c.rows));
    // Index 2 is residue 3 (GLY) and index 0 is residue 1 (MET), because the fixture's sequence
    // runs 1 to 7.
    EXPECT_DOUBLE_EQ(t.rows[2].shift[HA], c.gly_ha);
    EXPECT_DOUBLE_EQ(t.rows[0].shift[HA], c.met_ha);
  }
}

TEST(Convert, WritesOnlyColumnsThatHoldAShift) {
  const Table t = table_from(v31_entry("1 1 1 MET CB 33.1 . 1 1 3 GLY CA 45.123 . 1 1 2 CYS N 120.0 ."));
  // Only the base name t.str of the given path appears. The columns are CA, CB and N because no
  // row holds HA, CO or the amide proton. Every shift is written with three decimals (45.123), and
  // unassigned shifts are written as 0.000.
  EXPECT_EQ(format_zep(t, "/some/dir/t.str"),
            "Entry 99999: A test protein on two lines\n"
            "Shift list 1 (assigned_chem_shift_list_1), entity 1 (test protein), entity assembly 1; "
            "residue numbers as in the entry.\n"
            "Converted by star2zep from t.str; a shift of 0.000 was not assigned. Shifts in ppm.\n"
            "\n"
            "# RES CA CB N\n"
            "    1 M    0.000   33.100    0.000\n"
            "    2 B    0.000    0.000  120.000\n"
            "    3 G   45.123    0.000    0.000\n"
            "    4 M    0.000    0.000    0.000\n"
            "    5 B    0.000    0.000    0.000\n"
            "    6 C    0.000    0.000    0.000\n"
            "    7 O    0.000    0.000    0.000\n");
}

TEST(Convert, AmideNitrogenAndProtonFollowTheFourColumns) {
  // The amide proton is H in most entries and HN in some; the first one
  // listed wins, as for every atom.
  const Table t =
      table_from(v31_entry("1 1 1 MET H 8.30 . 1 1 1 MET N 121.5 . 1 1 1 MET HA 4.1 . "
                           "1 1 3 GLY HN 8.55 . 1 1 3 GLY H 9.0 . 1 1 3 GLY N 109.2 ."));
  EXPECT_DOUBLE_EQ(t.rows[0].shift[N], 121.5);
  EXPECT_DOUBLE_EQ(t.rows[0].shift[HN], 8.30);
  // For glycine, HN 8.55 is listed before H 9.0, so it wins.
  EXPECT_DOUBLE_EQ(t.rows[2].shift[HN], 8.55);
  EXPECT_DOUBLE_EQ(t.rows[2].shift[N], 109.2);
  const std::string out = format_zep(t, "t.str");
  // The amide proton's column is headed H, after HA and N.
  EXPECT_NE(out.find("# RES HA N H\n    1 M    4.100  121.500    8.300\n"), std::string::npos) << out;
}

TEST(Convert, PreambleCannotStartAHeaderAndKeepsTokensShort) {
  const std::string long_word(400, 'x');
  std::string entry = v31_entry("1 1 1 MET CA 55.0 .");
  // 16 is the length of "A test   protein"; the replacement puts "# RES" and a 400-character word
  // in the entity name.
  entry.replace(entry.find("A test   protein"), 16, "# RES " + long_word);
  const std::string out = format_zep(table_from(entry), "t.str");
  const std::string first = out.substr(0, out.find('\n'));
  // The preamble line still begins with "Entry 99999: ", so "# RES" cannot open a line and be read
  // as the header.
  EXPECT_EQ(first.rfind("Entry 99999: # RES xxx", 0), 0u) << first;
  std::size_t longest = 0, run = 0;
  // `run` counts non-space characters since the last whitespace and resets to 0 on whitespace;
  // `longest` keeps the largest count.
  for (char ch : out) longest = std::max(longest, run = std::isspace(static_cast<unsigned char>(ch)) ? 0 : run + 1);
  EXPECT_LE(longest, 255u);
}

TEST(Convert, SequenceFromTheShiftLoopWhenTheEntryHasNone) {
  // Drop the sequence loop: residues are then those that have shifts.
  std::string entry = v31_entry("1 1 9 ALA CA 52.0 . 1 1 4 GLY CA 45.0 . 1 1 9 ALA CB 19.0 .");
  const std::size_t from = entry.find("   loop_\n      _Entity_comp_index.ID");
  // Erases from "loop_" through the end of "stop_" (5 characters), removing the whole sequence
  // loop.
  entry.erase(from, entry.find("stop_", from) + 5 - from);
  const Table t = table_from(entry);
  // Residue 4 comes before 9 even though ALA is listed first, and ALA's two shifts share one row.
  EXPECT_EQ(codes(t), "GA");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].number, 4);
  EXPECT_EQ(t.rows[1].number, 9);
  EXPECT_TRUE(any_note(t, "gives no sequence for entity 1"));
}

TEST(Convert, SequenceFromOneLetterCodeWhenThereIsNoLoop) {
  // 2.1 entries sometimes give the sequence only as text.
  std::string entry = v21_entry("1 2 CYS CA C 58.0 1");
  const std::size_t from = entry.find("   loop_\n      _Residue_seq_code");
  entry.erase(from, entry.find("stop_", from) + 5 - from);
  // The one-letter text gives O at position 4 where the loop gave M.
  EXPECT_EQ(codes(table_from(entry)), "MBGOBCO");  // X has no parent to name
}

TEST(Convert, AuthorNumbering) {
  Choice authors;
  authors.author_numbering = true;
  const Table t = table_from(v31_entry("1 1 1 MET CA 55.0 10"), authors);
  std::vector<int> numbers;
  for (const Row &r : t.rows) numbers.push_back(r.number);
  // With author numbering, the numbers come from the fixture sequence's author column, 10 to 16.
  EXPECT_EQ(numbers, (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));

  // Without author numbers in the sequence, the shifts' own are used and
  // the rest continue from the nearest numbered residue.
  std::string entry = v31_entry("1 1 2 CYS CA 58.0 -4 1 1 6 CYS CA 58.0 0");
  const std::size_t from = entry.find("1 10 MET");
  // 8 is the length of "7 16 UNK"; every author number in the sequence becomes ".".
  entry.replace(from, entry.find("7 16 UNK") + 8 - from, "1 . MET 2 . CYS 3 . GLY 4 . MSE 5 . CYS 6 . CYS 7 . UNK");
  const Table u = table_from(entry, authors);
  numbers.clear();
  for (const Row &r : u.rows) numbers.push_back(r.number);
  // The shifts give residue 2 the number -4 and residue 6 the number 0; the others count on from
  // the nearest, e.g. residue 1 gets -5 and residue 7 gets 1.
  EXPECT_EQ(numbers, (std::vector<int>{-5, -4, -3, -2, -1, 0, 1}));
  const std::string notes = ::testing::PrintToString(u.notes);
  EXPECT_NE(notes.find("5 residues of entity 1 have no author number (residues 1, 3, 4, 5, 7)"), std::string::npos)
      << notes;

  // No author numbers anywhere is an error, not a silent renumbering.
  entry.replace(entry.find("58.0 -4"), 7, "58.0 .");
  entry.replace(entry.find("58.0 0"), 6, "58.0 .");
  // Both shift author numbers become ".", so no residue has one left.
  EXPECT_THROW(table_from(entry, authors), star::Error);
}

TEST(Convert, ShiftsOutsideTheSequenceAreLeftOutWithANote) {
  // Residue 8 lies beyond the seven-residue sequence, and residue 3 is GLY, not ALA. Neither shift
  // reaches a row, and the codes stay as in the sequence.
  const Table t = table_from(v31_entry("1 1 1 MET CA 55.0 . 1 1 8 ALA CA 52.0 . 1 1 3 ALA CA 45.0 ."));
  EXPECT_EQ(t.rows.size(), 7u);
  EXPECT_EQ(codes(t), "MBGMBCO");
  EXPECT_TRUE(any_note(t, "1 shifts name residues that are not in the sequence of entity 1"));
  EXPECT_TRUE(any_note(t, "1 shifts name another residue kind than the sequence (the first at line"));
}

}  // namespace
}  // namespace formats::test
