// read_data and convert_int against small in-memory data files:
// positions, numData, the records (closing record included) and the exact
// error blocks, with the quirks of the item-by-item reading kept.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/main.h"
#include "driver/state.h"
#include "input/readers.h"
#include "support/capture.h"
#include "support/error_text.h"
#include "support/memory_stream.h"
#include "support/reset_state.h"

namespace {

void fresh_state() {
  reset_state_for_testing();
  init();
}

// Runs read_data over `text` in a child and returns how it ended.
RunResult read_data_in_child(const std::string &text) {
  MemoryStream stream(text);
  return run_in_child([&] {
    fresh_state();
    strcpy(inFname, "data");
    infp = stream.get();
    read_data();
  });
}

// A file that holds no data set is refused, never read as an empty one.
const std::string NO_HEADER = general_error(
    "read_data",
    "no header line (a line whose first word is \"#\" alone, then a word, then the column names) was found in data");
const std::string NO_COLUMNS =
    general_error("read_data", "the header of data names none of the columns HA, CA, CO and CB");
const std::string NO_RESIDUES = general_error("read_data", "data has no residue lines");

const std::string CAPACITY =
    general_error("read_data", "MAX_RES_NUM exceeded.  \nChange the value in main then recompile");

// What record k of the tables should hold: HA's master fields, and aa,
// resNum and shift in every present nucleus's table (shift[] in the order
// HA, CA, CO, CB; entries of absent nuclei are not used).
struct Rec {
  int k;
  int resNum;
  std::string name;
  int aa;
  std::array<double, 4> shift;
};

struct DataCase {
  std::string what;
  std::string text;
  int numData;
  std::array<int, 4> pos;  // HApos, CApos, COpos, CBpos
  std::vector<Rec> recs;   // every record 0..numData; nothing after is touched
};

ShiftRecord *const TABLES[4] = {HA, CA, CO, CB};
const char *const NUCLEI[4] = {"HA", "CA", "CO", "CB"};

void check_untouched(int k, int t) {
  const ShiftRecord &r = TABLES[t][k];
  SCOPED_TRACE(std::string(NUCLEI[t]) + "[" + std::to_string(k) + "] untouched");
  EXPECT_EQ(r.aa, 0);
  EXPECT_EQ(r.resNum, 0);
  EXPECT_STREQ(r.name, "");
  EXPECT_EQ(r.shift, 0.0);
  EXPECT_EQ(r.onLine, 0);
  EXPECT_EQ(r.index, 0);
  EXPECT_EQ(r.struc, STRUC_COIL);
}

void check_case(const DataCase &c) {
  SCOPED_TRACE(c.what);
  fresh_state();
  MemoryStream stream(c.text);
  infp = stream.get();
  read_data();
  EXPECT_EQ(numData, c.numData);
  EXPECT_EQ(HApos, c.pos[0]);
  EXPECT_EQ(CApos, c.pos[1]);
  EXPECT_EQ(COpos, c.pos[2]);
  EXPECT_EQ(CBpos, c.pos[3]);
  bool anyPresent = false;
  for (int p : c.pos) anyPresent = anyPresent || p != -1;
  for (const Rec &rec : c.recs) {
    SCOPED_TRACE("record " + std::to_string(rec.k));
    for (int t = 0; t < 4; t++) {
      const ShiftRecord &r = TABLES[t][rec.k];
      SCOPED_TRACE(NUCLEI[t]);
      if (c.pos[t] != -1) {
        EXPECT_EQ(r.shift, rec.shift[t]);
        EXPECT_EQ(r.resNum, rec.resNum);
        EXPECT_EQ(r.aa, rec.aa);
      } else {
        EXPECT_EQ(r.shift, 0.0);
        EXPECT_EQ(r.aa, 0);
        if (t != 0) {
          EXPECT_EQ(r.resNum, 0);
        }
      }
      if (t == 0) {
        // The master row, whichever nuclei are present (at least one).
        EXPECT_EQ(r.resNum, anyPresent ? rec.resNum : 0);
        EXPECT_EQ(std::string(r.name), anyPresent ? rec.name : "");
      } else {
        EXPECT_STREQ(r.name, "");
      }
      // The reader leaves these alone.
      EXPECT_EQ(r.onLine, 0);
      EXPECT_EQ(r.index, 0);
      EXPECT_EQ(r.struc, STRUC_COIL);
    }
  }
  // Nothing beyond the last listed record (the closing record) is written.
  int after = c.recs.empty() ? 0 : c.recs.back().k + 1;
  for (int t = 0; t < 4; t++) check_untouched(after, t);
}

// "n A v" lines with one HA column, residues 1..n.
std::string many_lines(int n) {
  std::string text = "# RES HA\n";
  for (int i = 1; i <= n; i++) text += std::to_string(i) + " A " + std::to_string(i) + ".5\n";
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// convert_int

TEST(ConvertInt, EveryCodeLetterInTableOrder) {
  const std::string letters = "ACDEFGHIKLMNPQRSTVWYBO";
  for (int code = 0; code < 22; code++) {
    const char token[2] = {letters[code], '\0'};
    EXPECT_EQ(convert_int(token), code) << token;
  }
}

TEST(ConvertInt, OnlyTheFirstCharacterCounts) {
  EXPECT_EQ(convert_int("GLU"), 5);  // glutamic acid's three-letter name reads as glycine
  EXPECT_EQ(convert_int("Glu"), 5);
  EXPECT_EQ(convert_int("Ax?9"), 0);
  EXPECT_EQ(convert_int("O1"), 21);
  EXPECT_EQ(convert_int("B"), 20);
}

TEST(ConvertInt, InvalidFirstCharacterEndsWithCode5AndTheWholeToken) {
  for (const std::string token : {"J", "U", "X", "Z", "a", "glu", "xA", "1A", "#", "-", ".0", ""}) {
    SCOPED_TRACE("token '" + token + "'");
    RunResult r = run_in_child([&] { convert_int(token.c_str()); });
    EXPECT_EQ(r.err, bad_code(token));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

// ---------------------------------------------------------------------------
// read_data: files that are read to their end

TEST(ReadData, ColumnPositions) {
  const DataCase cases[] = {
      {"four nuclei in order",
       "Title line\n# RES HA CA CO CB\n1 M 4.19 55.05 173.14 33.14\n",
       1,
       {0, 1, 2, 3},
       {{0, 1, "M", 10, {4.19, 55.05, 173.14, 33.14}}, {1, 1, "M", 10, {33.14, 33.14, 33.14, 33.14}}}},
      {"other columns are counted, their values discarded",
       "# RES N HA X CA\n3 K 120.5 4.1 9.9 56.2\n",
       1,
       {1, 3, -1, -1},
       {{0, 3, "K", 8, {4.1, 56.2, 0, 0}}, {1, 3, "K", 8, {56.2, 56.2, 0, 0}}}},
      {"a name given twice: the later column counts",
       "# RES CA HA CA\n1 A 50.0 4.0 51.0\n",
       1,
       {1, 2, -1, -1},
       {{0, 1, "A", 0, {4.0, 51.0, 0, 0}}, {1, 1, "A", 0, {51.0, 51.0, 0, 0}}}},
      {"names are exact and upper case",
       "# RES ha Ca CA\n1 A 1.0 2.0 3.0\n",
       1,
       {-1, 2, -1, -1},
       {{0, 1, "A", 0, {0, 3.0, 0, 0}}, {1, 1, "A", 0, {0, 3.0, 0, 0}}}},
      {"a column name that begins with a digit is the first residue number",
       "# RES HA 2CA\nA 4.0\n",
       1,
       {0, -1, -1, -1},
       {{0, 2, "A", 0, {4.0, 0, 0, 0}}, {1, 2, "A", 0, {4.0, 0, 0, 0}}}},
      {"signed first residue number ends the column list",
       "# RES CO\n-1 G 170.0\n+2 S 171.0\n",
       2,
       {-1, -1, 0, -1},
       {{0, -1, "G", 5, {0, 0, 170.0, 0}}, {1, 2, "S", 15, {0, 0, 171.0, 0}}, {2, 2, "S", 15, {0, 0, 171.0, 0}}}},
      {"a sign alone is a column name",
       "# RES - HA\n1 A 9.0 4.0\n",
       1,
       {1, -1, -1, -1},
       {{0, 1, "A", 0, {4.0, 0, 0, 0}}, {1, 1, "A", 0, {4.0, 0, 0, 0}}}},
      {"header found after preamble lines with # glued or inside",
       "#comment\nsome # text\n  # RES CB\n1 A 19.0\n",
       1,
       {-1, -1, -1, 0},
       {{0, 1, "A", 0, {0, 0, 0, 19.0}}, {1, 1, "A", 0, {0, 0, 0, 19.0}}}},
  };
  for (const DataCase &c : cases) check_case(c);
}

TEST(ReadData, ACColumnIsTheCarbonyl) {
  // NMR-STAR, NEF and TALOS call the carbonyl C: without a CO column it is
  // the CO column; beside one it is read and discarded.
  const DataCase cases[] = {
      {"C without CO is read as CO",
       "# RES HA C CB\n1 A 4.0 170.0 19.0\n",
       1,
       {0, -1, 1, 2},
       {{0, 1, "A", 0, {4.0, 0, 170.0, 19.0}}, {1, 1, "A", 0, {19.0, 0, 19.0, 19.0}}}},
      {"C alone is a known column",
       "# RES C\n7 G 172.5\n",
       1,
       {-1, -1, 0, -1},
       {{0, 7, "G", 5, {0, 0, 172.5, 0}}, {1, 7, "G", 5, {0, 0, 172.5, 0}}}},
      {"CO before C: CO is read",
       "# RES CO C\n1 A 171.0 999.0\n",
       1,
       {-1, -1, 0, -1},
       {{0, 1, "A", 0, {0, 0, 171.0, 0}}, {1, 1, "A", 0, {0, 0, 999.0, 0}}}},
      // The closing record repeats the last value read, here the discarded C's.
      {"C before CO: CO is read all the same",
       "# RES C CO\n1 A 999.0 171.0\n",
       1,
       {-1, -1, 1, -1},
       {{0, 1, "A", 0, {0, 0, 171.0, 0}}, {1, 1, "A", 0, {0, 0, 171.0, 0}}}},
      {"names are exact: c and CA are no carbonyl",
       "# RES c CA\n1 A 170.0 52.0\n",
       1,
       {-1, 1, -1, -1},
       {{0, 1, "A", 0, {0, 52.0, 0, 0}}, {1, 1, "A", 0, {0, 52.0, 0, 0}}}},
  };
  for (const DataCase &c : cases) check_case(c);
}

TEST(ReadData, BothCOAndCWarnOnceOnStandardError) {
  const std::string warning =
      "data: warning: the header names both CO and C; the CO column is read, the C column discarded\n";
  const struct {
    const char *what;
    std::string text;
    std::string err;
  } cases[] = {
      {"CO and C", "# RES CO C\n1 A 171.0 170.0\n2 C 172.0 171.0\n", warning},
      {"C given twice beside CO: one line", "# RES C CO C\n1 A 1.0 171.0 2.0\n", warning},
      {"C alone says nothing", "# RES HA C\n1 A 4.0 170.0\n", ""},
      {"CO alone says nothing", "# RES HA CO\n1 A 4.0 170.0\n", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = read_data_in_child(c.text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(ReadData, RecordsAndTheClosingRecord) {
  const DataCase cases[] = {
      {"N complete lines: numData N, record N repeats residue N - 1",
       "# RES HA CA\n1 M 4.19 55.0\n2 Q 4.20 56.0\n3 I 4.21 57.0\n",
       3,
       {0, 1, -1, -1},
       {{0, 1, "M", 10, {4.19, 55.0, 0, 0}},
        {1, 2, "Q", 13, {4.20, 56.0, 0, 0}},
        {2, 3, "I", 7, {4.21, 57.0, 0, 0}},
        // The closing record: the last residue again, every shift the last value read.
        {3, 3, "I", 7, {57.0, 57.0, 0, 0}}}},
      {"no newline at the end",
       "# RES HA CA\n1 M 4.19 55.0\n2 Q 4.20 56.0",
       2,
       {0, 1, -1, -1},
       {{0, 1, "M", 10, {4.19, 55.0, 0, 0}}, {1, 2, "Q", 13, {4.20, 56.0, 0, 0}}, {2, 2, "Q", 13, {56.0, 56.0, 0, 0}}}},
      {"records spread over lines and sharing lines",
       "# RES HA CA\n1 A\n4.0\n50.0 2 G 4.1 51.0 3\nL 4.2 52.0\n",
       3,
       {0, 1, -1, -1},
       {{0, 1, "A", 0, {4.0, 50.0, 0, 0}},
        {1, 2, "G", 5, {4.1, 51.0, 0, 0}},
        {2, 3, "L", 9, {4.2, 52.0, 0, 0}},
        {3, 3, "L", 9, {52.0, 52.0, 0, 0}}}},
      {"a residue number glued to its code, a sign, tabs",
       "# RES CA\n1 A 50.0\n2G\t51.0\n-3 V 52.0\n+4\tE 53.0\n",
       4,
       {-1, 0, -1, -1},
       {{0, 1, "A", 0, {0, 50.0, 0, 0}},
        {1, 2, "G", 5, {0, 51.0, 0, 0}},
        {2, -3, "V", 17, {0, 52.0, 0, 0}},
        {3, 4, "E", 3, {0, 53.0, 0, 0}},
        {4, 4, "E", 3, {0, 53.0, 0, 0}}}},
      // A standard three-letter name in any case is that residue; any other
      // token is read by its first letter, and every token is stored as written.
      {"three-letter names: whole standard names, else the first letter",
       "# RES CA\n1 GLU 50.0\n2 arg 51.0\n3 Lys 52.0\n4 Bcys 53.0\n5 Orn 54.0\n6 GLUT 55.0\n",
       6,
       {-1, 0, -1, -1},
       {{0, 1, "GLU", 3, {0, 50.0, 0, 0}},
        {1, 2, "arg", 14, {0, 51.0, 0, 0}},
        {2, 3, "Lys", 8, {0, 52.0, 0, 0}},
        {3, 4, "Bcys", 20, {0, 53.0, 0, 0}},
        {4, 5, "Orn", 21, {0, 54.0, 0, 0}},
        {5, 6, "GLUT", 5, {0, 55.0, 0, 0}},
        {6, 6, "GLUT", 5, {0, 55.0, 0, 0}}}},
      {"zero in any form is stored as 0.0; other number forms",
       "# RES HA CA CO CB\n1 A 0.0 -0 0e5 .000\n2 C 4.5e0 +55 1.75E2 +.5\n",
       2,
       {0, 1, 2, 3},
       {{0, 1, "A", 0, {0.0, 0.0, 0.0, 0.0}},
        {1, 2, "C", 1, {4.5, 55.0, 175.0, 0.5}},
        {2, 2, "C", 1, {0.5, 0.5, 0.5, 0.5}}}},
      {"residue numbers are stored as read, unordered and repeated",
       "# RES HA\n5 A 4.0\n2 C 4.1\n5 D 4.2\n",
       3,
       {0, -1, -1, -1},
       {{0, 5, "A", 0, {4.0, 0, 0, 0}},
        {1, 2, "C", 1, {4.1, 0, 0, 0}},
        {2, 5, "D", 2, {4.2, 0, 0, 0}},
        {3, 5, "D", 2, {4.2, 0, 0, 0}}}},
      {"only a CB column: HA gets the numbers and names, not aa or shift",
       "# RES CB\n1 A 19.0\n2 K 33.0\n",
       2,
       {-1, -1, -1, 0},
       {{0, 1, "A", 0, {0, 0, 0, 19.0}}, {1, 2, "K", 8, {0, 0, 0, 33.0}}, {2, 2, "K", 8, {0, 0, 0, 33.0}}}},
      {"only CA and CO: HA and CB keep shift 0.0 and onLine 0",
       "# RES CA CO\n1 Y 58.0 175.0\n2 T 62.0 174.0\n",
       2,
       {-1, 0, 1, -1},
       {{0, 1, "Y", 19, {0, 58.0, 175.0, 0}},
        {1, 2, "T", 16, {0, 62.0, 174.0, 0}},
        {2, 2, "T", 16, {0, 174.0, 174.0, 0}}}},
      {"a token of exactly 255 characters is a name",
       "# RES HA\n1 " + std::string(255, 'A') + " 4.0\n",
       1,
       {0, -1, -1, -1},
       {{0, 1, std::string(255, 'A'), 0, {4.0, 0, 0, 0}}, {1, 1, std::string(255, 'A'), 0, {4.0, 0, 0, 0}}}},
  };
  for (const DataCase &c : cases) check_case(c);
}

TEST(ReadData, PreambleRestOfLineIsDiscardedIn254CharacterPieces) {
  // After the first token "p" the rest of the line is discarded 254
  // characters at a time; what follows a cut is read as a new line.
  auto text = [](int ys) { return "p " + std::string(ys, 'y') + " # RES HA\n1 A 4.0\n"; };
  // " " + 253 y is exactly 254 characters: the next token is "#", the header.
  check_case({"rest cut right before #",
              text(253),
              1,
              {0, -1, -1, -1},
              {{0, 1, "A", 0, {4.0, 0, 0, 0}}, {1, 1, "A", 0, {4.0, 0, 0, 0}}}});
  // One more y: the next token is that "y", whose line (with the #) is
  // discarded, so the file has no header (under Errors).
  // A header line longer than 254 characters is read item by item, not cut.
  check_case({"long header line",
              "# RES HA" + std::string(300, ' ') + "CA\n1 A 4.0 50.0\n",
              1,
              {0, 1, -1, -1},
              {{0, 1, "A", 0, {4.0, 50.0, 0, 0}}, {1, 1, "A", 0, {50.0, 50.0, 0, 0}}}});
}

TEST(ReadData, ADiscardedColumnMayHoldWordsThatAreNoNumbers) {
  // "NA" can begin a number ("NAN"): the scan consumes it and fails, so the
  // record stays in step. In a column that is read and discarded that harms
  // nothing; in a nucleus column it is a bad line (under Errors).
  check_case({"NA in a discarded column",
              "# RES N HA\n1 A NA 4.0\n2 C 120.5 4.1\n",
              2,
              {1, -1, -1, -1},
              {{0, 1, "A", 0, {4.0, 0, 0, 0}}, {1, 2, "C", 1, {4.1, 0, 0, 0}}, {2, 2, "C", 1, {4.1, 0, 0, 0}}}});
}

TEST(ReadData, AmideColumnsAreRecordedApartFromTheFourNuclei) {
  // N and H land in their own tables for zep-prob; a value there that is
  // not a number ("nan", which the scan reads) counts as not assigned, as a
  // discarded column never failed a run.
  fresh_state();
  MemoryStream stream("# RES N HA H CA\n1 A 120.5 4.0 8.1 52.0\n2 P nan 4.1 0 63.0\n");
  infp = stream.get();
  read_data();
  EXPECT_EQ(numData, 2);
  EXPECT_EQ(Npos, 0);
  EXPECT_EQ(HApos, 1);
  EXPECT_EQ(Hpos, 2);
  EXPECT_EQ(CApos, 3);
  EXPECT_EQ(AmideN[0].shift, 120.5);
  EXPECT_EQ(AmideN[1].shift, 0.0);
  EXPECT_EQ(AmideH[0].shift, 8.1);
  EXPECT_EQ(AmideH[1].resNum, 2);
  EXPECT_EQ(AmideH[1].aa, 12);
  EXPECT_EQ(CA[1].shift, 63.0);
}

TEST(ReadData, AmideColumnsAloneAreNoDataForZep) {
  // N and H are not among the nuclei zep analyses: a file with only them
  // is refused like one with no known column at all.
  RunResult r = read_data_in_child("# RES N H\n5 A 120.5 8.1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, NO_COLUMNS);
}

TEST(ReadData, ARealFileReadsLikeTheInMemoryOne) {
  // The program opens the data file with fopen; one case through a file.
  FILE *file = tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string text = "preamble\n# RES HA CA CO CB\n1 M 4.19 55.05 173.14 33.14\n2 Q 4.20 56.0 174.0 30.0";
  fwrite(text.data(), 1, text.size(), file);
  rewind(file);
  fresh_state();
  infp = file;
  read_data();
  EXPECT_EQ(numData, 2);
  EXPECT_EQ(CO[1].shift, 174.0);
  EXPECT_EQ(HA[2].resNum, 2);
  EXPECT_EQ(CB[2].shift, 30.0);
  fclose(file);
}

TEST(ReadData, Capacity999ResiduesAreRead) {
  fresh_state();
  MemoryStream stream(many_lines(999));
  infp = stream.get();
  read_data();
  EXPECT_EQ(numData, 999);
  EXPECT_EQ(HA[998].resNum, 999);
  EXPECT_EQ(HA[998].shift, 999.5);
  // The closing record is the last record of the table.
  EXPECT_EQ(HA[999].resNum, 999);
  EXPECT_STREQ(HA[999].name, "A");
  EXPECT_EQ(HA[999].shift, 999.5);
}

// ---------------------------------------------------------------------------
// read_data: errors (exact blocks, exit status 1, nothing on standard output)

TEST(ReadData, Errors) {
  struct ErrorCase {
    std::string what;
    std::string text;
    std::string err;
  };
  const std::string H = "# RES HA CA\n";
  const ErrorCase cases[] = {
      {"second line holds a value that is not a number", H + "1 A 4.0 50.0\n2 C 4.1 ?\n3 D 4.2 52.0\n", bad_line(1)},
      {"second line holds one value too few", H + "1 A 4.0 50.0\n2 C 4.1\n3 D 4.2 52.0\n4 E 4.3 53.0\n", bad_line(1)},
      {"second line's residue number is not a number", H + "1 A 4.0 50.0\nx C 4.1 51.0\n3 D 4.2 52.0\n", bad_line(0)},
      {"a value token that cannot begin a number, first line", H + "1 A ? 50.0\n2 C 4.1 51.0\n", bad_line(0)},
      {"a residue number followed by the end of the file", H + "1 A 4.0 50.0\n2", bad_line(0)},
      {"a residue number followed by the end of the file, later", H + "1 A 4.0 50.0\n2 C 4.1 51.0\n3\n", bad_line(1)},
      {"the file ends right after the first residue number", H + "1\n", bad_line(0)},
      {"the file ends right after the first residue number (column list)", "# RES HA 1", bad_line(0)},
      {"a surplus value is taken as a residue number and its code", H + "1 A 4.0 50.0 9.5\n2 C 4.1 51.0\n",
       bad_code(".5")},
      {"first residue with an invalid code", H + "1 X 4.0 50.0\n", bad_code("X")},
      {"lower-case name that is no standard three-letter name", H + "1 glx 4.0 50.0\n", bad_code("glx")},
      {"invalid code on a later line", H + "1 A 4.0 50.0\n2 Z 4.1 51.0\n", bad_code("Z")},
      {"invalid code on the last line, which has no values", H + "1 A 4.0 50.0\n2 J\n", bad_code("J")},
      // Without a header, a known column or a residue there is no data set.
      {"empty file", "", NO_HEADER},
      {"no header line", "a preamble\n\nmore of it 1 A 4.0\n1 A 4.0\n", NO_HEADER},
      {"# glued to the next characters is preamble", "#RES HA\n1 A 4.0\n", NO_HEADER},
      {"# not the first token of its line is preamble", "x # RES HA\n1 A 4.0\n", NO_HEADER},
      {"CR-only line ends make one preamble line", "title\r# RES HA\r1 A 4.0\r", NO_HEADER},
      {"a preamble rest cut one character after 254 swallows the header",
       "p " + std::string(254, 'y') + " # RES HA\n1 A 4.0\n", NO_HEADER},
      {"header '#' alone at the end", "pre\n#\n", NO_COLUMNS},
      {"header '#' and the uninterpreted token at the end", "pre\n# RES", NO_COLUMNS},
      {"no columns, then residues", "# RES\n1 A\n2 X\n", NO_COLUMNS},
      {"lower-case column names", "# RES ha ca\n1 A 4.0 50.0\n", NO_COLUMNS},
      {"only N and H columns", "# RES N H\n1 A 120.0 8.0\n", NO_COLUMNS},
      {"header runs into the end", "pre\n# RES HA X CB\n", NO_RESIDUES},
      {"header lines after the first are column names", "# RES CA\n# RES HA\n", NO_RESIDUES},
      // A record read from the file must hold every value: the file was cut.
      {"last line with too few values", H + "1 M 4.19 55.0\n2 Q 4.20\n", bad_line(1)},
      {"last line with no values", H + "1 M 4.19 55.0\n2 Q\n", bad_line(1)},
      {"first line with no values", H + "7 W\n", bad_line(0)},
      {"a 1000th line without values after 999 residues", many_lines(999) + "1000 W\n", bad_line(999)},
      {"1000 residues", many_lines(1000), CAPACITY},
      {"a 256-character amino-acid token", H + "1 " + std::string(256, 'A') + " 4.0 50.0\n", TOO_LONG},
      {"a 300-character amino-acid token on a later line",
       H + "1 A 4.0 50.0\n2 " + std::string(300, 'G') + " 4.1 51.0\n", TOO_LONG},
      {"a long first amino-acid token with no values after it", H + "1 " + std::string(256, 'A'), TOO_LONG},
      {"a long column name", "# RES HA " + std::string(256, 'N') + "\n1 A 4.0 1.0\n", TOO_LONG},
      {"a long column name right after the uninterpreted token", "# RES " + std::string(256, 'N') + "\n", TOO_LONG},
      {"a long first token of a preamble line", std::string(256, 'p') + "\n# RES HA\n1 A 4.0\n", TOO_LONG},
      {"a long first residue token", "# RES HA 1" + std::string(255, '0') + "\n", TOO_LONG},
      // A shift that is not a number would otherwise store the value read
      // before it (from another column or residue) without a word.
      {"a lone minus sign as a shift", H + "1 A 4.0 50.0\n2 C 4.1 -\n3 D 4.2 52.0\n", bad_line(1)},
      {"NA as a shift", H + "1 A NA 50.0\n2 C 4.1 51.0\n", bad_line(0)},
      {"nan as a shift", H + "1 A 4.0 50.0\n2 C nan 51.0\n", bad_line(1)},
      {"infinity as a shift", H + "1 A 4.0 50.0\n2 C 4.1 INF\n", bad_line(1)},
      {"a shift beyond double", H + "1 A 4.0 1e400\n", bad_line(0)},
      // Residue numbers beyond int would wrap; they are bad lines instead.
      {"a first residue number beyond int", H + "2147483648 A 4.0 50.0\n", bad_line(0)},
      {"a later residue number beyond int", H + "1 A 4.0 50.0\n-2147483649 C 4.1 51.0\n", bad_line(0)},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = read_data_in_child(c.text);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(ReadData, ANulByteIsABadLineWhereverItStands) {
  // A NUL byte is no text: read into a token it would cut it short (a name
  // shown in the report as less than the file holds), and an endless run of
  // them (/dev/zero) would keep the preamble search going for ever. The
  // index is the record whose values were read last, as for any bad line.
  const std::string H = "# RES HA CA\n";
  const std::string NUL(1, '\0');
  const struct {
    std::string what;
    std::string text;
    std::string err;
  } cases[] = {
      {"NUL bytes only", std::string(4096, '\0'), bad_line(0)},
      {"a NUL byte in the first token of a preamble line", "title" + NUL + " more\n" + H + "1 A 4.0 50.0\n",
       bad_line(0)},
      {"a NUL byte in the discarded rest of a preamble line", "title more" + NUL + "\n" + H + "1 A 4.0 50.0\n",
       bad_line(0)},
      {"a NUL byte glued to the header's #", "#" + NUL + " RES HA\n1 A 4.0\n", bad_line(0)},
      {"a NUL byte in the uninterpreted header token", "# R" + NUL + "ES HA\n1 A 4.0\n", bad_line(0)},
      {"a NUL byte in a column name", "# RES HA C" + NUL + "A\n1 A 4.0 50.0\n", bad_line(0)},
      {"a NUL byte after the column names", "# RES HA " + NUL + "\n1 A 4.0\n", bad_line(0)},
      {"a NUL byte in the first residue number", H + "1" + NUL + " A 4.0 50.0\n", bad_line(0)},
      {"a NUL byte in the first code token", H + "1 A" + NUL + "x 4.0 50.0\n2 C 4.1 51.0\n", bad_line(0)},
      {"a NUL byte for the first code token", H + "1 " + NUL + " 4.0 50.0\n", bad_line(0)},
      {"a NUL byte in a later code token", H + "1 A 4.0 50.0\n2 C" + NUL + " 4.1 51.0\n3 D 4.2 52.0\n", bad_line(0)},
      {"a NUL byte in a value", H + "1 A 4.0 50.0\n2 C 4.1 5" + NUL + "1.0\n3 D 4.2 52.0\n", bad_line(1)},
      {"a NUL byte for a value", H + "1 A 4.0 50.0\n2 C " + NUL + " 51.0\n", bad_line(1)},
      {"a NUL byte in a later residue number", H + "1 A 4.0 50.0\n2" + NUL + " C 4.1 51.0\n", bad_line(0)},
      {"a NUL byte after the last record", H + "1 A 4.0 50.0\n2 C 4.1 51.0\n" + NUL, bad_line(1)},
      {"a NUL byte after the last record and blanks", H + "1 A 4.0 50.0\n2 C 4.1 51.0\n\n  " + NUL + "\n", bad_line(1)},
      {"a NUL byte in a discarded column", "# RES X HA\n1 A 12" + NUL + " 4.0\n", bad_line(0)},
      {"a NUL byte in an amide column", "# RES HA N\n1 A 4.0 " + NUL + "\n2 C 4.1 120.0\n", bad_line(0)},
      // What comes first in reading order is reported first.
      {"a long token before a NUL byte", H + "1 " + std::string(300, 'A') + NUL + " 4.0 50.0\n", TOO_LONG},
      {"an invalid code before a NUL byte", H + "1 X 4.0 50.0\n" + NUL, bad_code("X")},
      {"a bad line before a NUL byte", H + "1 A 4.0 ?\n2 C 4.1 51.0\n" + NUL, bad_line(0)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = read_data_in_child(c.text);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(ReadData, TablesAreLeftAsTheyAreAtAnError) {
  // Records read before the bad line stay written; the child reports them.
  MemoryStream stream("# RES HA\n1 A 4.0\n2 C ?\n3 D 4.2\n");
  RunResult r = run_in_child([&] {
    fresh_state();
    infp = stream.get();
    atexit([] {
      printf("%d %s %g | %d %s %g\n", HA[0].resNum, HA[0].name, HA[0].shift, HA[1].resNum, HA[1].name, HA[1].shift);
    });
    read_data();
  });
  EXPECT_EQ(r.err, bad_line(1));
  // Record 1's shift is not a number: the run ends before any of it is stored.
  EXPECT_EQ(r.out, "1 A 4 | 0  0\n");
  EXPECT_EQ(r.status, 1);
}
