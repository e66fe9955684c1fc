// The run state straight after init(), from the process-start zero state.
#include "driver/state.h"

#include <gtest/gtest.h>

#include "support/reset_state.h"

TEST(State, InitSetsCoilAndEmptyGroupsOnly) {
  reset_state_for_testing();
  init();
  for (const ShiftRecord *table : {HA, CA, CO, CB, consensus}) {
    for (int i = 0; i < MAX_RES_NUM; i++) {
      const ShiftRecord &r = table[i];
      ASSERT_EQ(r.struc, STRUC_COIL);
      ASSERT_EQ(r.aa, 0);
      ASSERT_EQ(r.name[0], '\0');
      ASSERT_EQ(r.resNum, 0);
      ASSERT_EQ(r.onLine, 0);
      ASSERT_EQ(r.shift, 0.0);
      ASSERT_EQ(r.index, 0);
    }
  }
  for (const GroupEntry *list : {HAgroup, CAgroup, COgroup, CBgroup, Consensgroup})
    for (int i = 0; i < MAX_RES_NUM; i++) {
      ASSERT_EQ(list[i].struc, -1);
      ASSERT_EQ(list[i].first, 0);
      ASSERT_EQ(list[i].last, 0);
    }
  // The positions are 0, not -1, until the data reader runs.
  EXPECT_EQ(HApos, 0);
  EXPECT_EQ(CBpos, 0);
  EXPECT_EQ(numData, 0);
}

TEST(State, ResetUndoesEveryWrite) {
  // Dirty every variable, then reset: the state must compare equal to a
  // fresh process's, so a variable the reset forgets shows here.
  init();
  HA[5].shift = 1.0;
  CAshift[3].center = 2.0;
  HApos = 3;
  numData = 7;
  filtered = 1;
  reportToStdout = 1;
  inFname[0] = 'x';
  libPath[0] = 'y';
  reset_state_for_testing();
  EXPECT_EQ(HA[5].shift, 0.0);
  EXPECT_EQ(HA[5].struc, 0);
  EXPECT_EQ(CAshift[3].center, 0.0);
  EXPECT_EQ(HApos, 0);
  EXPECT_EQ(numData, 0);
  EXPECT_EQ(filtered, 0);
  EXPECT_EQ(reportToStdout, 0);
  EXPECT_EQ(inFname[0], '\0');
  EXPECT_EQ(libPath[0], '\0');
}
