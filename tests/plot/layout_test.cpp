// Where residues, gaps and jumps go, how rows wrap, and which residue
// numbers the axis shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "plot/plot_layout.h"

using namespace plot;
using results::Report;
using results::Residue;

namespace {

// A report whose residues carry only the given numbers, in the given order, each named "A".
Report numbered(const std::vector<long> &numbers) {
  Report r;
  for (long n : numbers) {
    Residue res;
    res.number = n;
    res.name = "A";
    r.residues.push_back(res);
  }
  return r;
}

// Inclusive at both ends: range(1, 3) is {1, 2, 3}.
std::vector<long> range(long first, long last) {
  std::vector<long> v;
  for (long n = first; n <= last; n++) v.push_back(n);
  return v;
}

// "R" per residue, "G<slots>" per gap, "|" per cut; rows joined by "/".
std::string shape(const std::vector<Row> &rows) {
  std::string s;
  for (const Row &row : rows) {
    if (!s.empty()) s += "/";
    // Appended piece by piece: "G" + std::to_string(...) makes g++ 12 at -O3
    // warn of a memcpy overlap that cannot happen (-Wrestrict).
    for (const Item &it : row.items) {
      if (it.kind == Item::RESIDUE) {
        s += 'R';
      } else if (it.kind == Item::GAP) {
        s += 'G';
        // A gap's width in slots, so two missing numbers print as "G2".
        s += std::to_string(it.width / SLOT_PX);
      } else {
        s += '|';
      }
    }
  }
  return s;
}

std::vector<std::string> label_texts(const Row &row) {
  std::vector<std::string> texts;
  for (const AxisLabel &l : row.labels) texts.push_back(l.text);
  return texts;
}

}  // namespace

// Numbers that follow on from one another sit side by side. Up to nine missing numbers become a
// gap drawn to scale, while ten missing numbers, a number that falls or repeats, or a jump between
// the ends of the int range become a cut.
TEST(Layout, NumberingGaps) {
  struct Case {
    std::string name;
    std::vector<long> numbers;
    std::string shape;
  };
  const Case cases[] = {
      {"consecutive through zero", {-1, 0, 1}, "RRR"},
      {"two numbers missing", {1, 2, 5}, "RRG2R"},
      {"nine missing, still to scale", {1, 11}, "RG9R"},
      {"ten missing is a jump", {1, 12}, "R|R"},
      {"falling numbers", {5, 4}, "R|R"},
      {"repeated number", {5, 5}, "R|R"},
      {"the ends of the number range", {-2147483647 - 1, 2147483647, -2147483647 - 1}, "R|R|R"},
      {"a jump that does not fit opens the next row",
       [] {
         // 99 residues leave no room in the first row for the jump to 500, so the cut opens the
         // second row.
         std::vector<long> v = range(1, 99);
         v.push_back(500);
         return v;
       }(),
       std::string(99, 'R') + "/|R"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shape(lay_out(numbered(c.numbers))), c.shape);
  }
}

TEST(Layout, WrapsLongReportsIntoRows) {
  // The expected labels ("101" to "200" on the second row) show 100 residues per row, so 999
  // residues make 10 rows.
  std::vector<Row> rows = lay_out(numbered(range(1, 999)));
  ASSERT_EQ(rows.size(), 10u);
  int next = 0;
  for (const Row &row : rows) {
    EXPECT_LE(row.width, ROW_SLOTS * SLOT_PX);
    // With no gaps, every item is a residue, and the residue indices run 0, 1, 2 ... across the
    // rows.
    for (const Item &it : row.items) EXPECT_EQ(it.residue, next++);
  }
  EXPECT_EQ(next, 999);
  EXPECT_EQ(label_texts(rows[0]).front(), "1");
  EXPECT_EQ(label_texts(rows[9]).back(), "999");
  EXPECT_EQ(label_texts(rows[1]),
            (std::vector<std::string>{"101", "110", "120", "130", "140", "150", "160", "170", "180", "190", "200"}));
  // An empty report yields no rows at all.
  EXPECT_TRUE(lay_out(Report{}).empty());
}

TEST(Layout, AxisLabelsMarkJumpsAndNeverOverlap) {
  struct Case {
    std::string name;
    std::vector<long> numbers;
    std::vector<std::string> mustShow;
  };
  // Runs of negative, four-digit and five-digit numbers, joined by jumps, so labels of different
  // widths meet at each cut.
  std::vector<long> wide = range(-12, -3);
  for (long n = 995; n <= 1014; n++) wide.push_back(n);
  for (long n = 99990; n <= 99999; n++) wide.push_back(n);
  std::vector<long> sixDigits = {100000, 100001, 999990, 999991, 999992};
  const Case cases[] = {
      {"both sides of every jump", wide, {"-12", "-3", "995", "1014", "99990", "99999"}},
      {"six-digit numbers with one-residue runs", sixDigits, {"100000", "999990"}},
      {"after a small gap", {1, 2, 3, 6, 7}, {"1", "3", "6", "7"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Row> rows = lay_out(numbered(c.numbers));
    std::vector<std::string> shown;
    for (const Row &row : rows) {
      for (std::size_t i = 1; i < row.labels.size(); i++) {
        const AxisLabel &a = row.labels[i - 1], &b = row.labels[i];
        int room = b.centre - a.centre;
        // The two centres must be at least half of each text's width apart. For "-12" and "-3"
        // that is (3 + 2) * LABEL_CHAR_PX / 2.
        int need = static_cast<int>(a.text.size() + b.text.size()) * LABEL_CHAR_PX / 2;
        EXPECT_GE(room, need) << a.text << " and " << b.text << " overlap";
      }
      for (const std::string &t : label_texts(row)) shown.push_back(t);
    }
    for (const std::string &must : c.mustShow)
      EXPECT_NE(std::find(shown.begin(), shown.end(), must), shown.end()) << must << " not labelled";
  }
}
