// predict_struct: runs of like indices become helix or strand, per nucleus.
// Reads index of the present nuclei's tables; writes struc.
//
// A run starts where three consecutive residues carry the sought index and
// grows while every next three-residue window holds at least two more sought
// indices than opposite ones. Windows are shortened at the table's ends and
// never reach outside records 0 .. numData - 1.
#include <cstdlib>

#include "analysis/analysis.h"

int limit(int origin, int position) { return position >= 0 && position < numData && std::abs(position - origin) <= 2; }

namespace {

// The window at w holds w, w + step and w + 2 step, less the positions
// outside the table. Its members are never more than two apart, so of
// limit()'s two tests only the range test can fail; it is done inline on
// this hot path.
bool in_table(int position) { return position >= 0 && position < numData; }

// Sum of the indices over the window at w (an empty window sums to 0).
int window_sum(int step, const ShiftRecord table[], int w) {
  int sum = 0;
  for (int j = 0, q = w; j < 3; j++, q += step)
    if (in_table(q)) sum += table[q].index;
  return sum;
}

bool window_all(int step, const ShiftRecord table[], int w, int sought) {
  for (int j = 0, q = w; j < 3; j++, q += step)
    if (in_table(q) && table[q].index != sought) return false;
  return true;
}

// A single zero inside a run (s s 0 s s) is bridged where the stretch still
// holds a coil; the pass sees its own marks.
void bridge_gaps(ShiftRecord table[], int sought, int code) {
  for (int i = 0; i + 5 < numData; i++) {
    const ShiftRecord *t = table + i;
    if (t[0].index != sought || t[1].index != sought || t[2].index != 0 || t[3].index != sought || t[4].index != sought)
      continue;
    bool holdsCoil = false;
    for (int j = 0; j < 5; j++) holdsCoil = holdsCoil || t[j].struc == STRUC_COIL;
    if (!holdsCoil) continue;
    for (int j = 0; j < 5; j++) table[i + j].struc = code;
  }
}

// A lone nonzero index between two zeros is no structure.
void clear_isolated(ShiftRecord table[]) {
  for (int j = 0; j + 2 < numData; j++)
    if (table[j].index == 0 && table[j + 2].index == 0 && table[j + 1].index != 0) table[j + 1].struc = STRUC_COIL;
}

}  // namespace

int findEdge(int step, const ShiftRecord table[], int position, int sought) {
  // The farthest residue with the sought index within two steps beyond the
  // first window that failed.
  for (int j = 2; j >= 1; j--) {
    int q = position + j * step;
    if (in_table(q) && table[q].index == sought) return q;
  }
  return position;
}

void scan_window(int step, ShiftRecord table[], int &position, int sought, int code) {
  int w = position;
  do {
    w += step;
  } while (sought * window_sum(step, table, w) > 1);

  int edge = findEdge(step, table, w, sought);
  if (code == STRUC_HELIX && std::abs(edge - position) + 1 <= 3) {
    position = w;  // a helix needs four residues; a strand has no minimum
    return;
  }
  for (int q = position; step > 0 ? q <= edge : q >= edge; q += step) table[q].struc = code;
  position = edge + step;
}

void scan_list(int start, int end, int step, ShiftRecord table[], int sought, int code) {
  for (int p = start; end > step * p; p += step)
    if (window_all(step, table, p, sought)) scan_window(step, table, p, sought, code);
}

void get_struc(ShiftRecord table[], int sought, int code) {
  // Forward the run grows from its first residue, backward from its last, so
  // the two passes may mark different extents of one stretch.
  scan_list(0, numData, 1, table, sought, code);
  scan_list(numData - 1, 0, -1, table, sought, code);
  if (numData > 5) bridge_gaps(table, sought, code);
  if (numData > 2) clear_isolated(table);
}

void predict_struct() {
  // HA: +1 runs are strands, -1 runs helices; CA and CO the opposite; CB
  // uses only its +1 runs, as strands. A second call overwrites what it marks.
  if (HApos != -1) {
    get_struc(HA, 1, STRUC_BETA);
    get_struc(HA, -1, STRUC_HELIX);
  }
  if (CApos != -1) {
    get_struc(CA, 1, STRUC_HELIX);
    get_struc(CA, -1, STRUC_BETA);
  }
  if (COpos != -1) {
    get_struc(CO, 1, STRUC_HELIX);
    get_struc(CO, -1, STRUC_BETA);
  }
  if (CBpos != -1) get_struc(CB, 1, STRUC_BETA);
}
