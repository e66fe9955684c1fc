// group_struct and get_group: maximal runs of equal structure over positions,
// named by residue numbers, the last closed by the closing record's number.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "unit/analysis_fixture.h"

using analysis_test::fresh_state;
using analysis_test::struc_letter;

namespace {

// "H3-6" for {STRUC_HELIX, 3, 6}.
std::string entry_text(const GroupEntry &e) {
  if (e.struc == -1) return "empty";
  return struc_letter(e.struc) + std::to_string(e.first) + "-" + std::to_string(e.last);
}

std::vector<std::string> used_entries(const GroupEntry list[]) {
  std::vector<std::string> out;
  for (int i = 0; i < MAX_RES_NUM && list[i].struc != -1; i++) out.push_back(entry_text(list[i]));
  return out;
}

struct GroupCase {
  const char *name;
  const char *strucs;        // records 0 .. numData - 1
  std::vector<int> numbers;  // resNum of records 0 .. numData, the closing record last
  std::vector<std::string> expected;
};

TEST(GroupStruct, SegmentsOfEqualStructure) {
  const GroupCase cases[] = {
      {"coil, helix, coil", "CCHHHHC", {1, 2, 3, 4, 5, 6, 7, 7}, {"C1-2", "H3-6", "C7-7"}},
      {"a segment spans a gap in the numbering", "BBBC", {10, 11, 15, 16, 16}, {"B10-15", "C16-16"}},
      {"one structure throughout", "HHHH", {5, 6, 7, 8, 8}, {"H5-8"}},
      // The last segment ends at the closing record's number, not at the
      // last residue's.
      {"the closing record closes the last segment", "HHBB", {1, 2, 3, 4, 9}, {"H1-2", "B3-9"}},
      {"a single residue", "B", {3, 3}, {"B3-3"}},
      {"alternating single residues", "CHCB", {1, 2, 3, 4, 4}, {"C1-1", "H2-2", "C3-3", "B4-4"}},
  };
  for (const GroupCase &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    numData = analysis_test::load_strucs(CO, c.strucs);
    for (size_t i = 0; i < c.numbers.size(); i++) CO[i].resNum = c.numbers[i];
    get_group(COgroup, CO);
    EXPECT_EQ(used_entries(COgroup), c.expected);
  }
}

TEST(GroupStruct, NoResiduesGivesRecordZeroAlone) {
  for (int n : {0, -1}) {
    SCOPED_TRACE(n);
    fresh_state();
    CA[0].resNum = 4;
    CA[1].resNum = 5;
    numData = n;
    get_group(CAgroup, CA);
    EXPECT_EQ(used_entries(CAgroup), std::vector<std::string>{"C4-4"});
  }
}

TEST(GroupStruct, ListsOfPresentNucleiAndConsensusFromThree) {
  struct Case {
    const char *name;
    bool ha, ca, co, cb;
  };
  const Case cases[] = {
      {"four nuclei", true, true, true, true},       {"three nuclei", true, true, true, false},
      {"three without HA", false, true, true, true}, {"two nuclei: no consensus", false, true, true, false},
      {"one nucleus", true, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    analysis_test::set_positions(c.ha, c.ca, c.co, c.cb);
    numData = 2;
    for (ShiftRecord *t : {HA, CA, CO, CB, consensus})
      for (int i = 0; i <= numData; i++) t[i].resNum = i + 1;
    group_struct();
    // Absent nuclei's tables hold coil throughout, yet get no list.
    EXPECT_EQ(HAgroup[0].struc != -1, c.ha);
    EXPECT_EQ(CAgroup[0].struc != -1, c.ca);
    EXPECT_EQ(COgroup[0].struc != -1, c.co);
    EXPECT_EQ(CBgroup[0].struc != -1, c.cb);
    EXPECT_EQ(Consensgroup[0].struc != -1, c.ha + c.ca + c.co + c.cb >= 3);
  }
}

// Random structures over random increasing residue numbers (fixed seed):
// the segments cover every position once, in order, alternate in code, and
// the entries after them stay empty. The table is a heap array of exactly
// numData + 1 records and the list of exactly as many entries as there are
// segments, so under the address sanitizer any access beyond them aborts.
TEST(GroupStruct, SegmentsCoverEveryPositionOnceOverRandomTables) {
  std::mt19937 rng(777);
  std::uniform_int_distribution<int> length(1, 40), code(0, 2), gap(1, 3);
  std::bernoulli_distribution repeat(0.6);
  for (int iteration = 0; iteration < 2000; iteration++) {
    fresh_state();
    int n = length(rng);
    numData = n;
    std::unique_ptr<ShiftRecord[]> table(new ShiftRecord[static_cast<size_t>(n) + 1]());
    std::vector<int> position_of(1, -1);  // residue number -> position
    int number = gap(rng);
    int segments = 0;
    for (int i = 0; i < n; i++) {
      ShiftRecord &r = table[static_cast<size_t>(i)];
      r.struc = i > 0 && repeat(rng) ? table[static_cast<size_t>(i) - 1].struc : code(rng);
      if (i == 0 || r.struc != table[static_cast<size_t>(i) - 1].struc) segments++;
      r.resNum = number;
      position_of.resize(static_cast<size_t>(number) + 1, -1);
      position_of[static_cast<size_t>(number)] = i;
      number += gap(rng);
    }
    // The closing record repeats the last residue.
    table[static_cast<size_t>(n)] = table[static_cast<size_t>(n) - 1];
    std::string strucs;
    for (int i = 0; i < n; i++) strucs += struc_letter(table[static_cast<size_t>(i)].struc);
    SCOPED_TRACE(strucs);

    std::unique_ptr<GroupEntry[]> list(new GroupEntry[static_cast<size_t>(segments)]());
    get_group(list.get(), table.get());
    int next = 0;  // the position the next entry must start at
    for (int k = 0; k < segments; k++) {
      const GroupEntry &e = list[static_cast<size_t>(k)];
      auto position = [&](int num) {
        return num >= 0 && static_cast<size_t>(num) < position_of.size() ? position_of[static_cast<size_t>(num)] : -2;
      };
      int from = position(e.first);
      int to = position(e.last);
      ASSERT_EQ(from, next) << "entry " << k;
      ASSERT_GE(to, from) << "entry " << k;
      for (int i = from; i <= to; i++) ASSERT_EQ(table[static_cast<size_t>(i)].struc, e.struc) << "entry " << k;
      if (k > 0) {
        ASSERT_NE(e.struc, list[static_cast<size_t>(k) - 1].struc) << "entry " << k;
      }
      next = to + 1;
    }
    ASSERT_EQ(next, n);

    // In a global list the entries after the segments keep struc -1.
    for (int i = 0; i <= n; i++) HA[i] = table[static_cast<size_t>(i)];
    get_group(HAgroup, HA);
    ASSERT_EQ(HAgroup[segments].struc, -1);
  }
}

}  // namespace
