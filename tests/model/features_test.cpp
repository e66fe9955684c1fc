// The model's inputs: the window is found by residue number, missing shifts
// and missing neighbours are flagged, shifts are centered, scaled, clipped.
#include <gtest/gtest.h>

#include <map>

#include "model/model_fixture.h"

namespace {

using model_test::neutral_model;
using model_test::protein;

// The inputs of residue i by name, for readable expectations.
std::map<std::string, double> named_inputs(const model::Model &m, const model::Protein &p, int i, int nuclei) {
  std::vector<std::string> names = model::input_names(nuclei, m.kinds);
  std::vector<double> x(names.size());
  model::inputs_of(m, p, i, nuclei, x.data());
  std::map<std::string, double> out;
  for (std::size_t f = 0; f < names.size(); f++) out[names[f]] = x[f];
  return out;
}

TEST(Inputs, LayoutCounts) {
  // Per offset two inputs a nucleus, an absent flag except at 0, and 21 kinds.
  EXPECT_EQ(model::input_names(4, model::KINDS_ONE_HOT).size(), 83u);
  EXPECT_EQ(model::input_names(6, model::KINDS_ONE_HOT).size(), 111u);
  EXPECT_EQ(model::input_names(4, model::KINDS_PROPENSITY).size(), 76u);
}

TEST(Inputs, NeighboursByNumberNotByLine) {
  // Residue 10 follows 7 on the next line: 8 and 9 are absent, 7 is at -3.
  model::Protein p = protein({5, 6, 7, 10, 11});
  auto x = named_inputs(neutral_model(), p, 3, 4);
  EXPECT_EQ(x["-3.absent"], 0.0);
  EXPECT_EQ(x["CA-3"], 1.0);
  EXPECT_EQ(x["-2.absent"], 1.0);
  EXPECT_EQ(x["-1.absent"], 1.0);
  EXPECT_EQ(x["CA-1"], 0.0);
  EXPECT_EQ(x["CA-1.missing"], 1.0);
  EXPECT_EQ(x["+1.absent"], 0.0);
  EXPECT_EQ(x["+2.absent"], 1.0);
}

// The numbers at the ends of the int range are not neighbours of each
// other: the window does not wrap round.
TEST(Inputs, NoNeighboursAcrossTheEndsOfTheNumbers) {
  const int top = 2147483647, bottom = -2147483647 - 1;
  model::Protein p = protein({top - 1, top, bottom, bottom + 1});
  auto atTop = named_inputs(neutral_model(), p, 1, 4);
  EXPECT_EQ(atTop["-1.absent"], 0.0);
  for (const char *after : {"+1.absent", "+2.absent", "+3.absent"}) EXPECT_EQ(atTop[after], 1.0) << after;
  auto atBottom = named_inputs(neutral_model(), p, 2, 4);
  EXPECT_EQ(atBottom["+1.absent"], 0.0);
  for (const char *before : {"-1.absent", "-2.absent", "-3.absent"}) EXPECT_EQ(atBottom[before], 1.0) << before;
}

TEST(Inputs, SecondaryShiftsAreCenteredScaledAndClipped) {
  model::Model m = neutral_model();
  m.center[0][model::NUC_CA] = 52.0;  // alanine
  m.scale[model::NUC_CA] = 2.0;
  struct Case {
    double shift, expected;
  } cases[] = {{53.0, 0.5}, {51.0, -0.5}, {70.0, 4.0}, {30.0, -4.0}, {52.0, 0.0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shift);
    model::Protein p = protein({1});
    p.residues[0].shift[model::NUC_CA] = c.shift;
    auto x = named_inputs(m, p, 0, 4);
    EXPECT_DOUBLE_EQ(x["CA+0"], c.expected);
    EXPECT_EQ(x["CA+0.missing"], 0.0);
  }
}

TEST(Inputs, ShiftsThatDoNotCount) {
  struct Case {
    const char *name;
    char kind;
    int nucleus;
    double shift;
    bool counts;
  } cases[] = {
      {"0.000 is not assigned", 'A', model::NUC_HA, 0.0, false},
      {"a negative shift is a shift", 'A', model::NUC_HA, -0.5, true},
      {"glycine has no CB", 'G', model::NUC_CB, 40.0, false},
      {"glycine's CA counts", 'G', model::NUC_CA, 45.0, true},
      {"proline has no amide proton", 'P', model::NUC_H, 8.0, false},
      {"proline's N counts", 'P', model::NUC_N, 135.0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    model::Protein p = protein({1}, std::string(1, c.kind));
    p.residues[0].shift[c.nucleus] = c.shift;
    EXPECT_EQ(model::shift_counts(p.residues[0], c.nucleus), c.counts);
    auto x = named_inputs(neutral_model(), p, 0, 6);
    std::string name = std::string(model::NUCLEUS_NAMES[c.nucleus]) + "+0";
    EXPECT_EQ(x[name + ".missing"], c.counts ? 0.0 : 1.0);
    if (!c.counts) {
      EXPECT_EQ(x[name], 0.0);
    }
  }
}

TEST(Inputs, KindsOneHotOrPropensity) {
  model::Model m = neutral_model();
  model::Protein p = protein({1, 2, 3}, "GBO");
  auto x = named_inputs(m, p, 1, 4);
  EXPECT_EQ(x["kind.B"], 1.0);
  EXPECT_EQ(x["kind.G"], 0.0);
  // O, a residue of no standard kind, has no one-hot input.
  auto o = named_inputs(m, p, 2, 4);
  double sum = 0.0;
  for (const char *k : {"kind.A", "kind.G", "kind.B", "kind.Y"}) sum += o[k];
  EXPECT_EQ(sum, 0.0);

  m.kinds = model::KINDS_PROPENSITY;
  m.propensity[5][0] = -1.5;  // glycine, helix
  m.propensity[20][1] = 0.5;  // cystine, strand
  auto y = named_inputs(m, p, 1, 4);
  EXPECT_EQ(y["helix-kind-1"], -1.5);
  EXPECT_EQ(y["strand-kind+0"], 0.5);
  EXPECT_EQ(y["helix-kind-2"], 0.0);  // no residue there
}

}  // namespace
