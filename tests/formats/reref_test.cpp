// Carbon re-referencing: a known offset is found and removed, small
// estimates are stated but left, and too little data changes nothing.
#include "formats/reref.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_util.h"

namespace formats::test {
namespace {

const std::string kData = STAR2ZEP_TEST_DATA;

// A protein of one helix and one strand, built from typical shifts of each
// residue kind in that structure with a small deterministic scatter, plus an
// offset per carbon. Without CB (with_cb false) no residue can be placed.
Table synthetic(double ca_off, double cb_off, double co_off, bool with_cb = true) {
  struct Kind {
    char code;
    double ca, cb, co;
  };
  // Helix: Ala, Leu, Glu, Lys; strand: Val, Ile, Thr, Tyr.
  const Kind helix[] = {
      {'A', 55.0, 18.2, 179.6}, {'L', 57.8, 41.6, 178.7}, {'E', 59.4, 29.4, 178.8}, {'K', 59.4, 32.3, 178.7}};
  const Kind strand[] = {
      {'V', 60.5, 34.4, 174.4}, {'I', 59.9, 40.7, 174.6}, {'T', 61.1, 70.9, 173.3}, {'Y', 56.6, 41.5, 174.3}};
  const double scatter[] = {0.31, -0.17, 0.07, -0.43, 0.19, 0.02, -0.11};
  Table t;
  t.present = {false, true, true, with_cb};
  int n = 0;
  auto add = [&](const Kind &k) {
    Row r;
    r.number = ++n;
    r.code = k.code;
    const double s = scatter[n % 7];
    r.shift[CA] = k.ca + s + ca_off;
    r.shift[CB] = with_cb ? k.cb - s + cb_off : 0.0;
    r.shift[CO] = k.co + s + co_off;
    t.rows.push_back(r);
  };
  for (int i = 0; i < 16; ++i) add(helix[i % 4]);
  for (int i = 0; i < 12; ++i) add(strand[i % 4]);
  return t;
}

TEST(Reref, FindsAndRemovesKnownOffsets) {
  struct Case {
    double ca, cb, co;
  } cases[] = {{0, 0, 0}, {2.0, 2.0, 2.0}, {-1.5, -1.5, -1.5}, {1.0, 1.0, -1.2}, {0.3, 0.3, -0.3}};
  const Table truth = synthetic(0, 0, 0);
  const CarbonOffsets base = estimate_carbon_offsets(truth);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.ca) + " " + std::to_string(c.cb) + " " + std::to_string(c.co));
    Table t = synthetic(c.ca, c.cb, c.co);
    const CarbonOffsets o = rereference(t);
    EXPECT_EQ(o.helix, base.helix);
    EXPECT_EQ(o.strand, base.strand);
    const double want[kColumns] = {0, c.ca, c.co, c.cb};
    for (Column col : {CA, CO, CB}) {
      ASSERT_TRUE(o.estimated[col]);
      // What the estimate sees of a correctly referenced set, plus the offset.
      EXPECT_NEAR(o.offset[col], base.offset[col] + want[col], 0.011);
      EXPECT_EQ(o.applied[col], std::abs(o.offset[col]) >= kMinOffset);
      // Applied offsets bring every shift back; small ones leave it.
      const double left = o.applied[col] ? want[col] - o.offset[col] : want[col];
      for (std::size_t i = 0; i < t.rows.size(); ++i)
        EXPECT_NEAR(t.rows[i].shift[col], truth.rows[i].shift[col] + left, 1e-9);
    }
    EXPECT_LT(std::abs(base.offset[CA]), 0.3);
    ASSERT_EQ(t.preamble.size(), 1u);
    EXPECT_EQ(t.preamble[0].rfind("Carbon referencing checked (--reref) on 14 helix and 10 strand residues:", 0), 0u)
        << t.preamble[0];
  }
}

TEST(Reref, StatesWhatItDid) {
  Table t = synthetic(2.0, 2.0, 0.1);
  const CarbonOffsets o = rereference(t);
  const std::string &line = t.preamble.at(0);
  char piece[80];
  std::snprintf(piece, sizeof piece, "CA offset %+.2f ppm, subtracted; CB offset %+.2f ppm, subtracted; ", o.offset[CA],
                o.offset[CB]);
  EXPECT_NE(line.find(piece), std::string::npos) << line;
  std::snprintf(piece, sizeof piece, "CO offset %+.2f ppm, under 0.50, left.", o.offset[CO]);
  EXPECT_NE(line.find(piece), std::string::npos) << line;
  EXPECT_EQ(line.find('#'), std::string::npos);
}

TEST(Reref, TooFewResiduesChangesNothing) {
  // Without CB no residue is recognised; a two-residue table has no
  // residue with two neighbours.
  Table no_cb = synthetic(2.0, 0, 2.0, false);
  Table tiny = synthetic(2.0, 2.0, 2.0);
  tiny.rows.resize(2);
  // Each says why: no CB at all, or too few residues.
  const std::pair<Table *, const char *> cases[] = {
      {&no_cb, "CA not corrected (no residue has both CA and CB shifts, which tell helix from strand)"},
      {&tiny, "CA not corrected (0 usable residues, 8 needed)"}};
  for (const auto &[t, why] : cases) {
    const std::vector<Row> before = t->rows;
    const CarbonOffsets o = rereference(*t);
    for (Column col : {CA, CO, CB}) EXPECT_FALSE(o.estimated[col]);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(t->rows[i].shift, before[i].shift);
    EXPECT_NE(t->preamble.at(0).find(why), std::string::npos) << t->preamble[0];
  }
}

TEST(Reref, RealEntryWithAddedOffsetIsRecovered) {
  // Chymotrypsin inhibitor 2 as deposited, then with 1.5 ppm added to
  // every carbon: the estimate moves by exactly that (the structure test
  // does not depend on a common offset).
  const Table real = table_from(read_text(kData + "/bmr4974_ci2.str"));
  Table shifted = real;
  for (Row &r : shifted.rows)
    for (Column col : {CA, CO, CB})
      if (r.shift[col] != 0.0) r.shift[col] += 1.5;
  const CarbonOffsets a = estimate_carbon_offsets(real);
  const CarbonOffsets b = estimate_carbon_offsets(shifted);
  EXPECT_GT(a.helix + a.strand, 15);
  EXPECT_EQ(a.helix, b.helix);
  EXPECT_EQ(a.strand, b.strand);
  for (Column col : {CA, CO, CB}) {
    ASSERT_TRUE(b.estimated[col]);
    EXPECT_NEAR(b.offset[col] - a.offset[col], 1.5, 0.011);
    EXPECT_LT(std::abs(a.offset[col]), kMinOffset);
    EXPECT_TRUE(b.applied[col]);
  }
}

TEST(Reref, CommandLine) {
  const std::string entry = kData + "/bmr4974_ci2.str";
  const RunResult plain = run_star2zep({entry});
  const RunResult reref = run_star2zep({entry, "--reref"});
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(reref.status, 0) << reref.err;
  // The preamble gains one line after the third; the deposited entry's
  // offsets are small, so the shifts stay as they were.
  const std::size_t third = plain.out.find('\n', plain.out.find('\n', plain.out.find('\n') + 1) + 1) + 1;
  EXPECT_EQ(reref.out.substr(0, third), plain.out.substr(0, third));
  const std::size_t fourth = reref.out.find('\n', third) + 1;
  EXPECT_EQ(reref.out.substr(third, 36), "Carbon referencing checked (--reref)");
  EXPECT_EQ(reref.out.substr(fourth), plain.out.substr(third));
  EXPECT_NE(run_star2zep({"--help"}).out.find("--reref"), std::string::npos);
}

}  // namespace
}  // namespace formats::test
