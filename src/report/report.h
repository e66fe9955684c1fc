// The report writer's pieces; output_struc (main.h) runs them.
#pragma once

#include "driver/state.h"

// One 6-character index field: the computed index, or with "-f" the index
// that the residue's structure implies (strandSign for a strand).
void print_index(const ShiftRecord &record, int strandSign);
// One 3-character structure field: " H ", " C " or " B ".
void print_ss(int struc);

// The secondary structure summary; leaves the last line "# " open.
void print_ss2();
// One summary cell: the letter, then first and last residue numbers.
void print_struc_line(const GroupEntry &entry);
// The console confirmation naming the report file.
void print_tailer();
