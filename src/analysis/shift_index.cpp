// calc_shift_index: every residue's -1/0/+1 index per nucleus, from its shift
// against the reference band of its amino acid. Reads aa and shift of the
// nucleus tables and the reference tables; writes onLine and index.
//
// Signs: CA and CO run in one sense (helix +1), HA and CB in the other (helix
// -1), so an index taken across the pairs is negated, one taken within a pair
// is not. CB is never a source.
#include <initializer_list>

#include "analysis/analysis.h"

void get_index(ShiftRecord table[], const RefEntry refTable[NUM_AA_CODES]) {
  for (int i = 0; i < numData; i++) {
    ShiftRecord &r = table[i];
    r.onLine = -1;
    if (r.shift == 0.0) {
      r.index = 0;  // missing: filled from the other nuclei
      continue;
    }
    const RefEntry &band = refTable[r.aa];
    double lower = band.center - band.halfWidth;
    double upper = band.center + band.halfWidth;
    if (r.shift < lower) {
      r.index = -1;
    } else if (r.shift > upper) {
      r.index = 1;
    } else {
      // Exactly on an edge the shift says nothing either way: filled later.
      if (r.shift == lower || r.shift == upper) r.onLine = 0;
      r.index = 0;
    }
  }
}

namespace {

// The fill rules of both passes, for residue i. `unknown` says whether a
// nucleus's own index is to be replaced (missing, or on an edge); each rule
// sees the indices the rules before it set for the same residue. Rule 4's
// fallback source differs between the passes.
template <typename Unknown>
void fill_residue(int i, Unknown unknown, const ShiftRecord cbFallback[]) {
  if (unknown(HA[i])) HA[i].index = unknown(CA[i]) ? -CO[i].index : -CA[i].index;
  if (unknown(CA[i])) CA[i].index = unknown(CO[i]) ? -HA[i].index : CO[i].index;
  if (unknown(CO[i])) CO[i].index = unknown(CA[i]) ? -HA[i].index : CA[i].index;
  if (unknown(CB[i])) CB[i].index = unknown(HA[i]) ? -cbFallback[i].index : HA[i].index;
}

bool is_missing(const ShiftRecord &r) { return r.shift == 0.0; }
bool is_on_edge(const ShiftRecord &r) { return r.onLine == 0; }

}  // namespace

void check_missing() {
  for (int i = 0; i < numData; i++) fill_residue(i, is_missing, CA);
}

void check_line() {
  for (int i = 0; i < numData; i++) fill_residue(i, is_on_edge, CO);
}

void calc_shift_index() {
  if (numData < 1) return;
  if (HApos != -1) get_index(HA, HAshift);
  if (CApos != -1) get_index(CA, CAshift);
  if (COpos != -1) get_index(CO, COshift);
  if (CBpos != -1) get_index(CB, CBshift);
  check_missing();
  check_line();
  // The ends of the chain carry no run information.
  for (ShiftRecord *table : {HA, CA, CO, CB}) {
    table[0].index = 0;
    table[numData - 1].index = 0;
  }
}
