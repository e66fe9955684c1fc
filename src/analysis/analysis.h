// The structure analysis: shift index, structure per nucleus, consensus and
// segments. The phases (declared in main.h) loop over the run state; these
// helpers do one step each on the table they are given, for the first
// numData records.
#pragma once

#include "driver/state.h"

// Shift index of one nucleus against its reference bands.
void get_index(ShiftRecord table[], const RefEntry refTable[NUM_AA_CODES]);
// Indices of missing shifts, then of shifts on a band edge, from the other
// nuclei of the same residue.
void check_missing();
void check_line();

// Marks runs of `sought` in `table` with structure `code`.
void get_struc(ShiftRecord table[], int sought, int code);
void scan_list(int start, int end, int step, ShiftRecord table[], int sought, int code);
void scan_window(int step, ShiftRecord table[], int &position, int sought, int code);
int findEdge(int step, const ShiftRecord table[], int position, int sought);
int limit(int origin, int position);

// Segment list of one table: maximal runs of equal structure.
void get_group(GroupEntry list[], const ShiftRecord table[]);
