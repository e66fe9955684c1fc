// calc_shift_index and its steps: the index of one shift against its band,
// the fills of missing and on-edge shifts from the other nuclei of the same
// residue, and the ends of the chain.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>

#include "analysis/analysis.h"
#include "unit/analysis_fixture.h"

using analysis_test::fresh_state;

namespace {

struct BandCase {
  const char *name;
  double center;
  double halfWidth;
  double shift;
  int index;
  int onLine;
};

TEST(ShiftIndex, ShiftAgainstItsBand) {
  const BandCase cases[] = {
      {"below the band", 52.5, 0.75, 51.7, -1, -1},
      {"above the band", 52.5, 0.75, 53.3, 1, -1},
      {"inside the band", 52.5, 0.75, 52.0, 0, -1},
      {"on the lower edge", 52.5, 0.75, 51.75, 0, 0},
      {"on the upper edge", 52.5, 0.75, 53.25, 0, 0},
      // 4.35 - 0.1 computes to exactly 4.25, 4.35 + 0.1 to just below 4.45:
      // no tolerance in either comparison.
      {"lower edge that computes exactly", 4.35, 0.1, 4.25, 0, 0},
      {"upper edge that computes short", 4.35, 0.1, 4.45, 1, -1},
      {"unread row 0.0 and 0.0", 0.0, 0.0, 0.01, 1, -1},
      {"missing shift", 52.5, 0.75, 0.0, 0, -1},
  };
  constexpr int AA = 5;
  for (const BandCase &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    numData = 1;
    CA[0] = {};
    CA[0].aa = AA;
    CA[0].shift = c.shift;
    CA[0].index = 9;
    // A band in every other row: the record's own row must be the one read.
    for (RefEntry &row : CAshift) row = {c.shift + 50.0, 1.0};
    CAshift[AA] = {c.center, c.halfWidth};
    get_index(CA, CAshift);
    EXPECT_EQ(CA[0].index, c.index);
    EXPECT_EQ(CA[0].onLine, c.onLine);
  }
}

// One residue's shift per nucleus: '+' above its band, '-' below, '0'
// inside, 'e' on an edge, 'm' missing (0.0), '.' nucleus absent.
double shift_of(char kind) {
  switch (kind) {
    case '+':
      return 12.0;
    case '-':
      return 8.0;
    case '0':
      return 10.0;
    case 'e':
      return 9.0;
    default:
      return 0.0;
  }
}

constexpr std::array<ShiftRecord *, 4> TABLES = {HA, CA, CO, CB};

// Every nucleus's band for amino acid 0 is 9 .. 11; `kinds` gives HA, CA, CO,
// CB. Residues 0 .. numData - 1 all get the same shifts.
void load_residues(const char kinds[4], int n) {
  HApos = kinds[0] == '.' ? -1 : 0;
  CApos = kinds[1] == '.' ? -1 : 1;
  COpos = kinds[2] == '.' ? -1 : 2;
  CBpos = kinds[3] == '.' ? -1 : 3;
  for (RefEntry *ref : {HAshift, CAshift, COshift, CBshift}) ref[0] = {10.0, 1.0};
  numData = n;
  for (int t = 0; t < 4; t++)
    if (kinds[t] != '.')
      for (int i = 0; i < n; i++) TABLES[t][i].shift = shift_of(kinds[t]);
}

struct FillCase {
  const char *name;
  const char *kinds;  // HA, CA, CO, CB
  std::array<int, 4> index;
};

TEST(ShiftIndex, MissingAndEdgeShiftsFilledFromTheOtherNuclei) {
  const FillCase cases[] = {
      {"untouched when every shift is usable", "+-0+", {1, -1, 0, 1}},
      {"only CA: the others follow it across and within the pairs", ".+..", {-1, 1, 1, -1}},
      {"only CA, on an edge", ".e..", {0, 0, 0, 0}},
      {"only CA, missing", ".m..", {0, 0, 0, 0}},
      {"every nucleus missing", "mmmm", {0, 0, 0, 0}},
      {"HA missing takes -CA, not -CO", "m+-.", {-1, 1, -1, -1}},
      {"HA and CA missing: HA takes -CO", "mm++", {-1, 1, 1, 1}},
      {"CA missing takes CO, not -HA", "+m+.", {1, 1, 1, 1}},
      {"CO missing takes CA; an absent CB takes HA", "++m.", {1, 1, 1, 1}},
      {"CA and CO missing take -HA", "+mm.", {1, -1, -1, 1}},
      // Rule 4 reads CA as rule 2 has just filled it (from CO), not as 0.
      {"a rule sees the index an earlier rule just set", "mm+m", {-1, 1, 1, -1}},
      {"CB and HA missing: CB takes -CA, not -CO", "m+-m", {-1, 1, -1, -1}},
      {"HA on an edge takes -CA", "e+-+", {-1, 1, -1, 1}},
      {"HA and CA on an edge: HA takes -CO, CA takes CO", "ee+.", {-1, 1, 1, -1}},
      {"CA and CO on an edge take -HA", "+ee.", {1, -1, -1, 1}},
      {"CA on an edge takes CO", "-e+.", {-1, 1, 1, -1}},
      // An absent CB counts as missing and as on an edge: check_missing's
      // CB = HA (0, HA is on an edge but not missing) is overwritten by
      // check_line's fallback, which takes -CO where check_missing takes -CA.
      {"absent CB ends with the edge fill's -CO", "e+-.", {-1, 1, -1, 1}},
      {"CB on an edge, HA on an edge: CB takes -CO", "e+-e", {-1, 1, -1, 1}},
      {"CO and CB only, CB on an edge: CB takes -CO", "..-e", {1, -1, -1, 1}},
      // check_line runs after check_missing: HA on an edge reads the CA that
      // was filled from CO, so it is not left at 0.
      {"the edge fill sees the missing fill", "em+.", {-1, 1, 1, -1}},
  };
  for (const FillCase &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    load_residues(c.kinds, 3);
    calc_shift_index();
    for (int t = 0; t < 4; t++) EXPECT_EQ(TABLES[t][1].index, c.index[static_cast<size_t>(t)]) << "nucleus " << t;
  }
}

TEST(ShiftIndex, ChainEndsAreZeroAndTheClosingRecordIsLeftAlone) {
  struct Case {
    const char *name;
    const char *kinds;
    int numData;
  };
  const Case cases[] = {
      {"all four nuclei", "+++-", 4},
      {"absent nuclei too", ".+..", 4},
      {"a single residue", "+-+-", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    load_residues(c.kinds, c.numData);
    // The closing record repeats the last residue; it must not be indexed.
    for (ShiftRecord *t : TABLES) {
      t[c.numData] = t[c.numData - 1];
      t[c.numData].index = 7;
      t[c.numData].onLine = 7;
    }
    calc_shift_index();
    for (ShiftRecord *t : TABLES) {
      EXPECT_EQ(t[0].index, 0);
      EXPECT_EQ(t[c.numData - 1].index, 0);
      for (int i = 1; i < c.numData - 1; i++) EXPECT_NE(t[i].index, 0) << "record " << i;
      EXPECT_EQ(t[c.numData].index, 7);
      EXPECT_EQ(t[c.numData].onLine, 7);
    }
  }
}

TEST(ShiftIndex, NoResiduesChangesNothing) {
  for (int n : {0, -1}) {
    SCOPED_TRACE(n);
    fresh_state();
    load_residues("++++", 3);
    for (ShiftRecord *t : TABLES)
      for (int i = 0; i < 3; i++) {
        t[i].index = 5;
        t[i].onLine = 5;
      }
    ShiftRecord before[4][3];
    for (size_t t = 0; t < 4; t++) memcpy(before[t], TABLES[t], sizeof before[t]);
    numData = n;
    calc_shift_index();
    for (size_t t = 0; t < 4; t++) EXPECT_EQ(memcmp(before[t], TABLES[t], sizeof before[t]), 0) << "table " << t;
  }
}

}  // namespace
