// Helpers for the analysis tests: index strings such as "0 +1 +1 -1" into a
// table's index fields, and a table's structures out as "CBHC".
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/main.h"
#include "driver/state.h"
#include "support/reset_state.h"

namespace analysis_test {

// The zero state of a fresh process, then init(): every struc coil, every
// group entry empty, every position 0 (so every nucleus counts as present
// until a test sets its position to -1).
inline void fresh_state() {
  reset_state_for_testing();
  init();
}

inline void set_positions(bool ha, bool ca, bool co, bool cb) {
  HApos = ha ? 0 : -1;
  CApos = ca ? 1 : -1;
  COpos = co ? 2 : -1;
  CBpos = cb ? 3 : -1;
}

// "0 +1 -1" -> {0, 1, -1}.
inline std::vector<int> parse_indices(const std::string &text) {
  std::istringstream in(text);
  std::vector<int> values;
  int v;
  while (in >> v) values.push_back(v);
  if (!in.eof()) throw std::invalid_argument("bad index string: " + text);
  return values;
}

// Writes the indices into records 0.. of `table` and sets numData to their
// count.
inline void load_indices(ShiftRecord table[], const std::string &text) {
  std::vector<int> values = parse_indices(text);
  numData = static_cast<int>(values.size());
  for (int i = 0; i < numData; i++) table[i].index = values[static_cast<size_t>(i)];
}

inline char struc_letter(int code) {
  switch (code) {
    case STRUC_BETA:
      return 'B';
    case STRUC_HELIX:
      return 'H';
    case STRUC_COIL:
      return 'C';
    default:
      return '?';
  }
}

inline int struc_code(char letter) {
  switch (letter) {
    case 'B':
      return STRUC_BETA;
    case 'H':
      return STRUC_HELIX;
    case 'C':
      return STRUC_COIL;
    default:
      throw std::invalid_argument(std::string("bad structure letter: ") + letter);
  }
}

// Structures of records 0 .. n - 1 as letters, "CHHHHC".
inline std::string struc_string(const ShiftRecord table[], int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += struc_letter(table[i].struc);
  return s;
}

// Sets struc of records 0.. from letters (spaces ignored) and returns the
// count.
inline int load_strucs(ShiftRecord table[], const std::string &letters) {
  int n = 0;
  for (char c : letters)
    if (c != ' ') table[n++].struc = struc_code(c);
  return n;
}

}  // namespace analysis_test
