// group_struct: segment lists of equal structure, per present nucleus and,
// with three or more nuclei, for the consensus. Reads struc and resNum of the
// tables (the closing record's resNum closes the last segment); writes the
// group lists from entry 0 on.
#include "analysis/analysis.h"

void get_group(GroupEntry list[], const ShiftRecord table[]) {
  // Runs are formed over positions, so a segment may span a gap in the
  // residue numbering.
  int cur = table[0].struc;
  int first = table[0].resNum;
  int n = 0;
  if (numData <= 0) {
    list[0] = {cur, first, table[0].resNum};
    return;
  }
  for (int k = 0; k < numData; k++) {
    if (table[k].struc == cur) continue;
    list[n++] = {cur, first, table[k - 1].resNum};
    cur = table[k].struc;
    first = table[k].resNum;
  }
  list[n] = {cur, first, table[numData].resNum};
}

void group_struct() {
  if (HApos != -1) get_group(HAgroup, HA);
  if (CApos != -1) get_group(CAgroup, CA);
  if (COpos != -1) get_group(COgroup, CO);
  if (CBpos != -1) get_group(CBgroup, CB);
  if (nuclei_present() > 2) get_group(Consensgroup, consensus);
}
