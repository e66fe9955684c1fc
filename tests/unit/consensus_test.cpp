// get_consensus: the carbon vote of CO and CB, the three-way vote with HA and
// CA, the consensus index in HA's sense, and the residue numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analysis/analysis.h"
#include "unit/analysis_fixture.h"

using analysis_test::fresh_state;
using analysis_test::struc_code;

namespace {

struct VoteCase {
  const char *name;
  const char *strucs;  // HA, CA, CO, CB as letters; CB '-' = absent
  char expected;
  int index;
};

TEST(Consensus, VoteOverHaCaAndTheCarbons) {
  const VoteCase cases[] = {
      {"HA and CA agree, the carbons do not matter", "HHBB", 'H', -1},
      {"CB strand vetoes the CO helix; all three differ", "BHHB", 'C', 0},
      {"CO helix over CB coil agrees with CA", "BHHC", 'H', -1},
      {"CO helix, CB absent", "BHH-", 'H', -1},
      {"a present CB coil overrides the CO strand", "HCBC", 'C', 0},
      // Here the CO strand, had it stood, would have agreed with HA.
      {"a present CB coil overrides the CO strand, HA a strand", "BHBC", 'C', 0},
      {"CO strand, CB absent, agrees with HA", "BCB-", 'B', 1},
      {"CB strand decides over the CO coil", "BCCB", 'B', 1},
      {"only HA says helix", "HCC-", 'C', 0},
      {"all coil", "CCCC", 'C', 0},
  };
  for (const VoteCase &c : cases) {
    SCOPED_TRACE(c.name);
    fresh_state();
    analysis_test::set_positions(true, true, true, c.strucs[3] != '-');
    numData = 1;
    HA[0].struc = struc_code(c.strucs[0]);
    CA[0].struc = struc_code(c.strucs[1]);
    CO[0].struc = struc_code(c.strucs[2]);
    if (c.strucs[3] != '-') CB[0].struc = struc_code(c.strucs[3]);
    get_consensus();
    EXPECT_EQ(analysis_test::struc_letter(consensus[0].struc), c.expected);
    EXPECT_EQ(consensus[0].index, c.index);
  }
}

TEST(Consensus, CoHelixConsultsCbEvenWhenAbsent) {
  // Only CO's helix reads CB without asking whether it is present; an absent
  // CB holds coil there in a real run, so this strand is planted.
  fresh_state();
  analysis_test::set_positions(true, true, true, false);
  numData = 1;
  HA[0].struc = STRUC_BETA;
  CA[0].struc = STRUC_HELIX;
  CO[0].struc = STRUC_HELIX;
  CB[0].struc = STRUC_BETA;
  get_consensus();
  EXPECT_EQ(consensus[0].struc, STRUC_COIL);
  // Without CO's helix an absent CB is not read: v is CO's strand.
  fresh_state();
  analysis_test::set_positions(true, true, true, false);
  numData = 1;
  HA[0].struc = STRUC_BETA;
  CA[0].struc = STRUC_HELIX;
  CO[0].struc = STRUC_BETA;
  CB[0].struc = STRUC_HELIX;
  get_consensus();
  EXPECT_EQ(consensus[0].struc, STRUC_BETA);
}

TEST(Consensus, ResidueNumbersFromHaUpToTheClosingRecord) {
  fresh_state();
  analysis_test::set_positions(false, true, true, false);
  numData = 4;
  const int numbers[] = {3, 4, 9, 10, 10};  // a gap, then the closing record
  for (int i = 0; i <= numData; i++) HA[i].resNum = numbers[i];
  consensus[numData + 1].resNum = -5;  // past the closing record
  consensus[numData + 1].index = -5;
  get_consensus();
  for (int i = 0; i <= numData; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(consensus[i].resNum, numbers[i]);
    EXPECT_EQ(consensus[i].aa, 0);
    EXPECT_EQ(consensus[i].name[0], '\0');
    EXPECT_EQ(consensus[i].onLine, 0);
    EXPECT_EQ(consensus[i].shift, 0.0);
  }
  EXPECT_EQ(consensus[numData].index, 0);
  EXPECT_EQ(consensus[numData].struc, STRUC_COIL);
  EXPECT_EQ(consensus[numData + 1].resNum, -5);
  EXPECT_EQ(consensus[numData + 1].index, -5);
}

TEST(Consensus, NoResiduesChangesNothing) {
  for (int n : {0, -1}) {
    SCOPED_TRACE(n);
    fresh_state();
    HA[0].resNum = 8;
    HA[0].struc = CA[0].struc = STRUC_HELIX;
    numData = n;
    get_consensus();
    EXPECT_EQ(consensus[0].resNum, 0);
    EXPECT_EQ(consensus[0].struc, STRUC_COIL);
    EXPECT_EQ(consensus[0].index, 0);
  }
}

}  // namespace
