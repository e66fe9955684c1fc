// predict_struct and its passes: index strings in, structure strings out.
// Index strings list positions 0, 1, 2, ...; structure strings use B, H, C.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "unit/analysis_fixture.h"

using analysis_test::fresh_state;
using analysis_test::load_indices;
using analysis_test::struc_string;

namespace {

struct StrucCase {
  const char *name;
  const char *index;
  int sought;
  int code;
  const char *expected;
};

TEST(PredictStruct, GetStrucMarksRuns) {
  const StrucCase cases[] = {
      {"three in a row is too short for a helix", "0 +1 +1 +1 0 0 0 0", 1, STRUC_HELIX, "CCCCCCCC"},
      {"three in a row is a strand", "0 +1 +1 +1 0 0 0 0", 1, STRUC_BETA, "CBBBCCCC"},
      // The run ends at position 5 (findEdge passes over the 0 at 6); the
      // isolated pass then returns 5 to coil.
      {"run extended past a zero, then trimmed", "0 -1 -1 -1 0 -1 0 0 0", -1, STRUC_HELIX, "CHHHHCCCC"},
      {"one zero inside a long run", "0 +1 +1 +1 +1 0 +1 +1 0 0 0 0", 1, STRUC_HELIX, "CHHHHHHHCCCC"},
      {"gap bridged without a run of three", "0 0 +1 +1 0 +1 +1 0 0", 1, STRUC_BETA, "CCBBBBBCC"},
      {"an opposite index is not bridged", "0 +1 +1 +1 -1 +1 +1 +1 0 0", 1, STRUC_HELIX, "CCCCCCCCCC"},
      {"run at the end of the table", "0 0 +1 +1 +1 +1 0", 1, STRUC_HELIX, "CCHHHHC"},
      {"backward pass near position 0", "0 +1 +1 +1 0 0", 1, STRUC_BETA, "CBBBCC"},
      // Forward the run from 4 stops at 6; only the backward pass, growing
      // from 6, reaches back over the 0 at 3 to position 2.
      {"the backward pass extends a run's start", "0 -1 +1 0 +1 +1 +1 0 0", 1, STRUC_BETA, "CCBBBBBCC"},
      // The mirror image: only the forward pass reaches position 6.
      {"the forward pass extends a run's end", "0 0 +1 +1 +1 0 +1 -1 0", 1, STRUC_BETA, "CCBBBBBCC"},
      {"a helix of exactly four", "0 0 -1 -1 -1 -1 0 0", -1, STRUC_HELIX, "CCHHHHCC"},
      {"the other sign is not sought", "0 -1 -1 -1 -1 0", 1, STRUC_BETA, "CCCCCC"},
      {"three residues", "0 +1 0", 1, STRUC_BETA, "CCC"},
      {"two residues", "0 0", 1, STRUC_BETA, "CC"},
  };
  for (const StrucCase &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    load_indices(HA, c.index);
    get_struc(HA, c.sought, c.code);
    EXPECT_EQ(struc_string(HA, numData), c.expected);
  }
}

TEST(PredictStruct, LateGetStrucPassesWorkOnTheMarksAlreadyThere) {
  struct Case {
    const char *name;
    const char *index;
    const char *before;
    const char *expected;
  };
  // Helix, sought +1; the table already holds marks from elsewhere.
  const Case cases[] = {
      // No coil left in the stretch: it is not bridged.
      {"a bridge needs a coil", "0 +1 +1 0 +1 +1 0", "CBBBBBC", "CBBBBBC"},
      {"one coil is enough", "0 +1 +1 0 +1 +1 0", "CBBCBBC", "CHHHHHC"},
      // Isolated residues go back to coil whatever the sign and the mark.
      {"isolated residues of either sign", "0 +1 0 -1 0", "BBBBB", "BCBCB"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    load_indices(HA, c.index);
    analysis_test::load_strucs(HA, c.before);
    get_struc(HA, 1, STRUC_HELIX);
    EXPECT_EQ(struc_string(HA, numData), c.expected);
  }
}

TEST(PredictStruct, EachNucleusItsOwnSigns) {
  struct Case {
    const char *name;
    const char *index;
    std::array<bool, 4> present;           // HA, CA, CO, CB
    std::array<const char *, 4> expected;  // HA, CA, CO, CB
  };
  const char *runs = "0 +1 +1 +1 +1 0 -1 -1 -1 -1 0 0";
  const Case cases[] = {
      {"all four nuclei",
       runs,
       {true, true, true, true},
       {"CBBBBCHHHHCC", "CHHHHCBBBBCC", "CHHHHCBBBBCC", "CBBBBCCCCCCC"}},
      {"absent nuclei are not touched",
       runs,
       {false, true, false, false},
       {"CCCCCCCCCCCC", "CHHHHCBBBBCC", "CCCCCCCCCCCC", "CCCCCCCCCCCC"}},
      {"HA: strand from the first call",
       "0 +1 +1 +1 0 0 -1 -1 -1 -1 0 0",
       {true, false, false, false},
       {"CBBBCCHHHHCC", "CCCCCCCCCCCC", "CCCCCCCCCCCC", "CCCCCCCCCCCC"}},
      // The helix of positions 1 to 5 comes only from the second call's
      // gap-bridging pass.
      {"HA: helix from the second call's bridge",
       "0 -1 -1 0 -1 -1 0 +1 +1 +1 0 0",
       {true, false, false, false},
       {"CHHHHHCBBBCC", "CCCCCCCCCCCC", "CCCCCCCCCCCC", "CCCCCCCCCCCC"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    analysis_test::set_positions(c.present[0], c.present[1], c.present[2], c.present[3]);
    for (ShiftRecord *t : {HA, CA, CO, CB}) load_indices(t, c.index);
    predict_struct();
    EXPECT_EQ(struc_string(HA, numData), c.expected[0]);
    EXPECT_EQ(struc_string(CA, numData), c.expected[1]);
    EXPECT_EQ(struc_string(CO, numData), c.expected[2]);
    EXPECT_EQ(struc_string(CB, numData), c.expected[3]);
  }
}

TEST(PredictStruct, NoResiduesMarksNothing) {
  for (int n : {0, -1}) {
    SCOPED_TRACE(n);
    fresh_state();
    load_indices(CA, "+1 +1 +1 +1 +1 +1 +1");
    numData = n;
    predict_struct();
    EXPECT_EQ(struc_string(CA, 7), "CCCCCCC");
  }
}

TEST(PredictStruct, FindEdgeTriesTwoStepsBeyondThenOne) {
  struct Case {
    const char *name;
    const char *index;
    int step;
    int position;
    int sought;
    int edge;
  };
  const Case cases[] = {
      {"two steps beyond first", "0 0 +1 +1 0", 1, 1, 1, 3},
      {"then one step", "0 0 +1 0 0", 1, 1, 1, 2},
      {"else the position itself, whatever its index", "0 0 0 0 0", 1, 1, 1, 1},
      {"backward", "0 +1 +1 0 0", -1, 3, 1, 1},
      {"the other sign does not count", "0 -1 +1 0", 1, 0, -1, 1},
      // The record after the last one carries the sought index: not read.
      {"beyond the last residue", "0 +1 0 +1", 1, 2, 1, 3},
      {"before the first residue", "+1 0 0", -1, 1, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    load_indices(CA, c.index);
    CA[numData].index = c.sought;
    CA[numData + 1].index = c.sought;
    EXPECT_EQ(findEdge(c.step, CA, c.position, c.sought), c.edge);
  }
}

TEST(PredictStruct, LimitIsAWindowOfThreeInsideTheTable) {
  struct Case {
    int origin;
    int position;
    int expected;
  };
  const Case cases[] = {{2, 2, 1}, {2, 0, 1}, {2, 4, 1}, {1, 4, 0}, {4, 1, 0}, {3, 5, 0}, {0, -1, 0}, {4, 6, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.origin << " position " << c.position);
    fresh_state();
    numData = 5;
    EXPECT_EQ(limit(c.origin, c.position), c.expected);
  }
}

TEST(PredictStruct, ScanWindowTellsWhereToResume) {
  struct Case {
    const char *name;
    const char *index;
    int step;
    int start;
    int code;
    const char *expected;
    int resume;
  };
  // Sought +1 throughout. A rejected helix resumes at the first window that
  // failed, a marked run one step past its edge.
  const Case cases[] = {
      {"rejected helix", "0 +1 +1 +1 0 0 0 0", 1, 1, STRUC_HELIX, "CCCCCCCC", 3},
      // The run's edge (3) lies past the failed window (2): resume at 2.
      {"rejected helix before its edge", "0 +1 +1 +1 -1 0 0", 1, 1, STRUC_HELIX, "CCCCCCC", 2},
      {"marked strand", "0 +1 +1 +1 0 0 0 0", 1, 1, STRUC_BETA, "CBBBCCCC", 4},
      {"marked strand, backward", "0 +1 +1 +1 0 0", -1, 3, STRUC_BETA, "CBBBCC", 0},
      {"rejected helix, backward", "0 +1 +1 +1 0 0", -1, 3, STRUC_HELIX, "CCCCCC", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    load_indices(CO, c.index);
    int position = c.start;
    scan_window(c.step, CO, position, 1, c.code);
    EXPECT_EQ(struc_string(CO, numData), c.expected);
    EXPECT_EQ(position, c.resume);
  }
}

// ---------------------------------------------------------------------------
// Random index strings (fixed seed). First and last index 0, as the index
// phase leaves them; runs of like values are made likely.

std::vector<int> random_indices(std::mt19937 &rng) {
  int n = std::uniform_int_distribution<int>(0, 40)(rng);
  std::vector<int> v(static_cast<size_t>(n), 0);
  std::uniform_int_distribution<int> value(-1, 1);
  std::bernoulli_distribution repeat(0.6);
  for (int i = 1; i < n - 1; i++) {
    size_t k = static_cast<size_t>(i);
    v[k] = repeat(rng) ? v[k - 1] : value(rng);
  }
  if (n > 0) v.back() = 0;
  return v;
}

std::string as_text(const std::vector<int> &v) {
  std::string s;
  for (int x : v) s += x > 0 ? "+1 " : x < 0 ? "-1 " : "0 ";
  return s;
}

// Lengths of the maximal runs of `code` in `table`.
std::vector<int> segment_lengths(const ShiftRecord table[], int n, int code) {
  std::vector<int> lengths;
  for (int i = 0; i < n; i++) {
    if (table[i].struc != code) continue;
    if (i == 0 || table[i - 1].struc != code) lengths.push_back(0);
    lengths.back()++;
  }
  return lengths;
}

// Records numData .. numData + SENTINELS - 1 of a global table hold this; the
// analysis must neither change them nor let them change its result.
constexpr int SENTINELS = 3;
ShiftRecord sentinel(int sought) {
  ShiftRecord r{};
  r.index = sought;
  r.struc = 77;
  r.resNum = -999;
  return r;
}

// What one get_struc call on a fresh table must always give:
// - the first and the last residue stay coil;
// - only `code` is written, and only on residues whose index is `sought` or
//   0 (a run's windows and a bridged stretch never hold the opposite sign);
// - every maximal stretch marked `code` is at least four long for a helix
//   and three for a strand. A run is marked from its start P to an edge
//   e >= P + 2 (the three triggering residues), and a helix only when
//   e >= P + 3. The isolated-residue pass can clear only a run's far edge,
//   and only when findEdge took it one step past a failed window whose start
//   w holds a 0 preceded by the sought index; then w >= P + 3, so what is
//   left (P .. w) still has four residues or more. It never clears a bridged
//   stretch (its nonzero residues have sought neighbours), and bridges add
//   five. A union of stretches that are each long enough is long enough.
// - `index` is not changed.
void check_one_call(const std::vector<int> &idx, const ShiftRecord table[], int sought, int code) {
  int n = static_cast<int>(idx.size());
  if (n > 0) {
    EXPECT_EQ(table[0].struc, STRUC_COIL);
    EXPECT_EQ(table[n - 1].struc, STRUC_COIL);
  }
  for (int i = 0; i < n; i++) {
    size_t k = static_cast<size_t>(i);
    EXPECT_EQ(table[i].index, idx[k]) << "index changed at " << i;
    if (table[i].struc == STRUC_COIL) continue;
    EXPECT_EQ(table[i].struc, code) << "at " << i;
    EXPECT_NE(idx[k], -sought) << "marked against its sign at " << i;
  }
  int shortest = code == STRUC_HELIX ? 4 : 3;
  for (int len : segment_lengths(table, n, code)) EXPECT_GE(len, shortest);
}

TEST(PredictStruct, PropertiesOverRandomIndexStrings) {
  std::mt19937 rng(20240611);
  const std::array<std::array<int, 2>, 4> calls = {
      {{1, STRUC_HELIX}, {-1, STRUC_HELIX}, {1, STRUC_BETA}, {-1, STRUC_BETA}}};
  for (int iteration = 0; iteration < 4000; iteration++) {
    std::vector<int> idx = random_indices(rng);
    int n = static_cast<int>(idx.size());
    for (const auto &[sought, code] : calls) {
      SCOPED_TRACE(testing::Message() << as_text(idx) << "sought " << sought << " code " << code);

      // A heap table of exactly numData records: under the address
      // sanitizer any access outside 0 .. numData - 1 aborts the test.
      fresh_state();
      numData = n;
      std::unique_ptr<ShiftRecord[]> exact(new ShiftRecord[static_cast<size_t>(n)]());
      for (int i = 0; i < n; i++) {
        exact[static_cast<size_t>(i)].index = idx[static_cast<size_t>(i)];
        exact[static_cast<size_t>(i)].struc = STRUC_COIL;
      }
      get_struc(exact.get(), sought, code);
      check_one_call(idx, exact.get(), sought, code);

      // The two run passes alone: every run they mark is long enough.
      for (int i = 0; i < n; i++) CB[i].index = idx[static_cast<size_t>(i)];
      scan_list(0, n, 1, CB, sought, code);
      scan_list(n - 1, 0, -1, CB, sought, code);
      for (int len : segment_lengths(CB, n, code)) EXPECT_GE(len, code == STRUC_HELIX ? 4 : 3);

      // The same in a global table with sentinels past the end: they stay
      // as they are and do not change the result (without the sanitizer).
      for (int i = 0; i < n; i++) HA[i].index = idx[static_cast<size_t>(i)];
      for (int i = n; i < n + SENTINELS; i++) HA[i] = sentinel(sought);
      get_struc(HA, sought, code);
      EXPECT_EQ(struc_string(HA, n), struc_string(exact.get(), n));
      ShiftRecord expect = sentinel(sought);
      for (int i = n; i < n + SENTINELS; i++) EXPECT_EQ(memcmp(&HA[i], &expect, sizeof expect), 0) << "record " << i;
    }

    // The whole phase, a different string per nucleus: a second call on a
    // table only adds marks of its own code where the first call's marks
    // are not (runs of opposite sign never overlap), so every helix stretch
    // keeps four residues, and CB, which only looks for strands, has none.
    fresh_state();
    std::array<std::vector<int>, 4> per{idx, random_indices(rng), random_indices(rng), random_indices(rng)};
    for (std::vector<int> &v : per) v.resize(idx.size(), 0);
    if (n > 0)
      for (std::vector<int> &v : per) v.back() = 0;
    numData = n;
    ShiftRecord *tables[] = {HA, CA, CO, CB};
    for (size_t t = 0; t < 4; t++) {
      for (int i = 0; i < n; i++) tables[t][i].index = per[t][static_cast<size_t>(i)];
      for (int i = n; i < n + SENTINELS; i++) tables[t][i] = sentinel(1);
    }
    predict_struct();
    for (size_t t = 0; t < 4; t++) {
      SCOPED_TRACE(testing::Message() << "table " << t << ": " << as_text(per[t]));
      if (n > 0) {
        EXPECT_EQ(tables[t][0].struc, STRUC_COIL);
        EXPECT_EQ(tables[t][n - 1].struc, STRUC_COIL);
      }
      for (int i = 0; i < n; i++) EXPECT_EQ(tables[t][i].index, per[t][static_cast<size_t>(i)]);
      for (int len : segment_lengths(tables[t], n, STRUC_HELIX)) EXPECT_GE(len, 4);
      ShiftRecord expect = sentinel(1);
      for (int i = n; i < n + SENTINELS; i++) EXPECT_EQ(memcmp(&tables[t][i], &expect, sizeof expect), 0);
    }
    EXPECT_TRUE(segment_lengths(CB, n, STRUC_HELIX).empty());
    if (HasFailure()) break;
  }
}

}  // namespace
