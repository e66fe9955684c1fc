// get_consensus: one structure per residue by vote over HA, CA and a carbon
// vote of CO and CB. Reads struc of the nucleus tables and HA's resNum;
// writes struc, index and resNum of consensus (closing record's resNum too).
#include "analysis/analysis.h"

namespace {

// CO's helix stands unless CB calls a strand (an absent CB reads coil); when
// CO says anything else, a present CB decides alone.
int carbon_vote(int co, int cb, bool cbPresent) {
  if (co == STRUC_HELIX) return cb == STRUC_BETA ? STRUC_COIL : STRUC_HELIX;
  return cbPresent ? cb : co;
}

// The value that at least two of the three votes share; coil when none.
int three_way_vote(int h, int a, int v) {
  if (h == a) return h;
  if (v == h) return h;
  if (v == a) return a;
  return STRUC_COIL;
}

}  // namespace

void get_consensus() {
  if (numData < 1) return;
  bool cbPresent = CBpos != -1;
  for (int k = 0; k < numData; k++) {
    int v = carbon_vote(CO[k].struc, CB[k].struc, cbPresent);
    consensus[k].struc = three_way_vote(HA[k].struc, CA[k].struc, v);
    consensus[k].resNum = HA[k].resNum;
  }
  consensus[numData].resNum = HA[numData].resNum;
  // The consensus index takes HA's sense: strand +1, helix -1.
  for (int k = 0; k < numData; k++) {
    int s = consensus[k].struc;
    consensus[k].index = s == STRUC_COIL ? 0 : s == STRUC_HELIX ? -1 : 1;
  }
}
