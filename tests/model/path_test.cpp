// The letters and the printed probabilities: the most probable path under
// the minimum lengths, segments, and rounding that sums to exactly 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/model_fixture.h"

namespace {

// Per residue a letter of the most probable state: strong (0.8 against 0.1
// and 0.1) when upper case; weak when lower case: 0.4, then 0.35 for coil
// (for helix when the letter is c) and 0.25 for the third state.
std::vector<std::vector<double>> probabilities(const std::string &pattern) {
  std::vector<std::vector<double>> out;
  for (char c : pattern) {
    int top = static_cast<int>(std::string("HBC").find(static_cast<char>(std::toupper(static_cast<unsigned char>(c)))));
    std::vector<double> p(3, 0.1);
    if (std::isupper(static_cast<unsigned char>(c))) {
      p[top] = 0.8;
    } else {
      int second = top == 2 ? 0 : 2;
      p.assign(3, 0.25);
      p[top] = 0.4;
      p[second] = 0.35;
    }
    out.push_back(p);
  }
  return out;
}

std::string letters(const std::vector<int> &states) {
  std::string s;
  for (int st : states) s += model::STATE_LETTERS[st];
  return s;
}

TEST(BestPath, MinimumLengths) {
  struct Case {
    const char *name, *probable, *expected;
  } cases[] = {
      {"long elements stay as they are", "CCHHHHHCCBBBCC", "CCHHHHHCCBBBCC"},
      {"a weak helix of three becomes coil", "CCChhhCCC", "CCCCCCCCC"},
      {"a strong helix of three takes in a weak neighbour", "CCCHHHcCC", "CCCHHHHCC"},
      {"a weak fourth residue joins a helix", "CCHHHcCC", "CCHHHHCC"},
      {"a single weak strand residue goes", "CCCbCCC", "CCCCCCC"},
      {"a strand of two stays", "CCBBCC", "CCBBCC"},
      {"helix at both ends of the chain", "HHHHCCHHHH", "HHHHCCHHHH"},
      {"helix straight into strand", "HHHHBB", "HHHHBB"},
      {"one residue", "B", "C"},
      {"nothing", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(letters(model::best_path(probabilities(c.probable))), c.expected);
  }
}

TEST(BestPath, NoShortHelixOnNoisyInput) {
  // Alternating weak preferences: whatever the path, no helix under 4 and
  // no strand under 2.
  std::string pattern;
  for (int i = 0; i < 200; i++) pattern += "hbchhbcbhh"[(i * 7) % 10];
  std::string got = letters(model::best_path(probabilities(pattern)));
  for (std::size_t i = 0; i < got.size();) {
    std::size_t j = i;
    while (j < got.size() && got[j] == got[i]) j++;
    EXPECT_TRUE(got[i] != 'H' || j - i >= 4) << got;
    EXPECT_TRUE(got[i] != 'B' || j - i >= 2) << got;
    i = j;
  }
}

TEST(Segments, RunsOfOneStateByResidueNumber) {
  model::Protein p = model_test::protein({3, 4, 5, 6, 7, 8});
  std::vector<model::Segment> s = model::segments(p, {2, 1, 1, 1, 1, 2});
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1].first, 4);
  EXPECT_EQ(s[1].last, 7);
  EXPECT_EQ(s[1].state, model::ST_STRAND);
  EXPECT_EQ(s[2].first, 8);
}

// A gap in the numbering ends a segment even where the state goes on.
TEST(Segments, EndAtAGapInTheNumbering) {
  model::Protein p = model_test::protein({3, 4, 9, 10});
  std::vector<model::Segment> s = model::segments(p, {0, 0, 0, 3});
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].last, 4);
  EXPECT_EQ(s[1].first, 9);
  EXPECT_EQ(s[1].last, 9);
  EXPECT_EQ(s[2].state, model::ST_NONE);
}

// Residues with nothing measured in their window get no letter, and no
// helix or strand runs across them or across a gap in the numbering: each
// piece keeps the minimum lengths on its own.
TEST(Letters, NoElementAcrossResiduesWithoutDataOrGaps) {
  struct Case {
    const char *name;
    std::vector<int> numbers;
    std::vector<int> shifts;
    const char *probable, *expected;
  } cases[] = {
      {"no data in the middle of a helix",
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       {4, 4, 4, 4, 0, 4, 4, 4, 4},
       "HHHHHHHHH",
       "HHHH-HHHH"},
      {"too short on one side", {1, 2, 3, 4, 5, 6, 7, 8}, {4, 4, 4, 0, 4, 4, 4, 4}, "hhhHhhhh", "CCC-HHHH"},
      {"a gap splits like a residue without data",
       {1, 2, 3, 10, 11, 12, 13},
       {4, 4, 4, 4, 4, 4, 4},
       "hhhhhhh",
       "CCCHHHH"},
      {"nothing measured", {1, 2, 3}, {0, 0, 0}, "HBC", "---"},
      {"all measured: best_path itself", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1}, "CCbCCC", "CCCCCC"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    model::Protein p = model_test::protein(c.numbers);
    EXPECT_EQ(letters(model::letters(p, probabilities(c.probable), c.shifts)), c.expected);
  }
}

// The shifts a prediction rests on: residues i-1, i, i+1 by number, the
// weight set's nuclei only, and only shifts the model counts (no glycine
// CB, no proline amide proton).
TEST(WindowShifts, CountsAssignedShiftsOfTheNeighboursByNumber) {
  model::Protein p = model_test::protein({1, 2, 3, 5, 6}, "AGPAA");
  for (model::Residue &r : p.residues) std::fill(r.shift, r.shift + model::NUM_NUCLEI, 0.0);
  p.residues[0].shift[model::NUC_CA] = 52.0;  // residue 1
  p.residues[1].shift[model::NUC_CB] = 30.0;  // glycine 2: does not count
  p.residues[2].shift[model::NUC_H] = 8.0;    // proline 3: does not count
  p.residues[2].shift[model::NUC_N] = 120.0;  // counts with six nuclei
  p.residues[3].shift[model::NUC_HA] = 4.2;   // residue 5; 4 is absent
  EXPECT_EQ(model::window_shifts(p, 0, 4), 1);
  EXPECT_EQ(model::window_shifts(p, 1, 4), 1);
  EXPECT_EQ(model::window_shifts(p, 1, 6), 2);
  EXPECT_EQ(model::window_shifts(p, 2, 4), 0);  // 4 is not there: 5 is no neighbour of 3
  EXPECT_EQ(model::window_shifts(p, 2, 6), 1);
  EXPECT_EQ(model::window_shifts(p, 4, 4), 1);  // 5's HA
}

TEST(Rounding, ThousandthsSumToOne) {
  struct Case {
    double p[3];
    int expected[3];
  } cases[] = {
      {{1.0 / 3, 1.0 / 3, 1.0 / 3}, {334, 333, 333}},  // a tie goes to the earlier state
      {{0.0005, 0.0005, 0.999}, {1, 0, 999}},
      {{0.1234, 0.5678, 0.3088}, {123, 568, 309}},
      {{1.0, 0.0, 0.0}, {1000, 0, 0}},
      {{0.9996, 0.0002, 0.0002}, {1000, 0, 0}},
  };
  for (const Case &c : cases) {
    int got[3];
    model::round_to_thousandths(c.p, got);
    EXPECT_EQ(got[0], c.expected[0]);
    EXPECT_EQ(got[1], c.expected[1]);
    EXPECT_EQ(got[2], c.expected[2]);
  }
  // Every row: within one thousandth of the value, summing to 1000.
  for (int i = 0; i < 1000; i++) {
    double a = std::fmod(i * 0.6180339887, 1.0), b = std::fmod(i * 0.4142135623, 1.0) * (1 - a);
    double p[3] = {a, b, 1 - a - b};
    int got[3];
    model::round_to_thousandths(p, got);
    EXPECT_EQ(got[0] + got[1] + got[2], 1000);
    for (int s = 0; s < 3; s++) EXPECT_LT(std::fabs(got[s] - 1000 * p[s]), 1.0);
  }
}

// A value that is not a probability (NaN, infinite, negative) never reaches
// the integer conversion: it counts as 0 or 1, and the row still sums to
// 1000 at once.
TEST(Rounding, ValuesThatAreNotProbabilities) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    double p[3];
    int expected[3];
  } cases[] = {
      {{nan, nan, nan}, {334, 333, 333}},
      {{nan, 0.25, 0.75}, {0, 250, 750}},
      {{inf, 0.0, 0.0}, {1000, 0, 0}},
      {{-inf, -0.5, 1.0}, {0, 0, 1000}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<double>(c.p, c.p + 3)));
    int got[3];
    model::round_to_thousandths(c.p, got);
    EXPECT_EQ(got[0], c.expected[0]);
    EXPECT_EQ(got[1], c.expected[1]);
    EXPECT_EQ(got[2], c.expected[2]);
  }
}

TEST(Probabilities, SoftmaxOfTheWeightSetThatFits) {
  model::Model m = model_test::neutral_model();
  m.four.weights[0] = std::log(2.0);  // bias: helix twice as likely
  m.six.weights[1] = std::log(2.0);   // strand
  model::Protein p = model_test::protein({1, 2});
  // Both amide columns: six nuclei; without one of them: four.
  auto six = model::probabilities(m, p);
  EXPECT_NEAR(six[0][1], 0.5, 1e-12);
  p.present[model::NUC_H] = false;
  auto four = model::probabilities(m, p);
  EXPECT_NEAR(four[1][0], 0.5, 1e-12);
  EXPECT_NEAR(four[1][0] + four[1][1] + four[1][2], 1.0, 1e-12);
}

}  // namespace
