// Every process-wide variable of the run state, back to zero. A variable
// added to the state without a line here fails the state test.
#include "support/reset_state.h"

#include <cstring>
#include <initializer_list>

#include "driver/state.h"
#include "io/output_file.h"

void reset_state_for_testing() {
  for (ShiftRecord *table : {HA, CA, CO, CB, consensus, AmideN, AmideH})
    memset(table, 0, sizeof(ShiftRecord) * MAX_RES_NUM);
  for (GroupEntry *list : {HAgroup, CAgroup, COgroup, CBgroup, Consensgroup})
    memset(list, 0, sizeof(GroupEntry) * MAX_RES_NUM);
  for (RefEntry *table : {HAshift, CAshift, COshift, CBshift}) memset(table, 0, sizeof(RefEntry) * NUM_AA_CODES);
  HApos = CApos = COpos = CBpos = Npos = Hpos = 0;
  numData = 0;
  filtered = 0;
  reportToStdout = 0;
  inFname[0] = outFname[0] = libPath[0] = '\0';
  infp = nullptr;
  outfp = nullptr;
  // The files a run protected from its output (the data file, the tables).
  io::forget_protected();
}
