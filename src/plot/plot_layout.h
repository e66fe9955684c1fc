// Where every residue of a report goes in the picture: residues take one
// slot each, side by side in rows of at most ROW_SLOTS slots. A break in the
// numbering is made visible: a few missing numbers leave as many empty slots
// (the axis stays to scale), a larger jump or numbering that does not rise
// leaves a cut mark two slots wide. Residue numbers are chosen for the axis
// so that no two labels overlap.
#pragma once

#include <string>
#include <vector>

#include "formats/report.h"

namespace plot {

inline constexpr int SLOT_PX = 10;        // width of one residue
inline constexpr int ROW_SLOTS = 100;     // slots per row before wrapping
inline constexpr int GAP_MAX = 9;         // missing numbers drawn to scale up to this many
inline constexpr int CUT_SLOTS = 3;       // width of the mark for a larger jump
inline constexpr int LABEL_CHAR_PX = 6;   // advance of a 10px monospace digit, rounded up
inline constexpr int LABEL_SPACE_PX = 4;  // least free space between two labels

struct Item {
  enum Kind { RESIDUE, GAP, CUT } kind = RESIDUE;
  int residue = -1;  // index into Report::residues, for RESIDUE
  int x = 0;         // left edge in pixels from the row's start
  int width = 0;     // in pixels
};

struct AxisLabel {
  int residue = -1;  // index into Report::residues
  int centre = 0;    // pixels from the row's start
  std::string text;
};

struct Row {
  std::vector<Item> items;
  std::vector<AxisLabel> labels;  // left to right
  int width = 0;                  // pixels used
};

std::vector<Row> lay_out(const results::Report &report);

}  // namespace plot
