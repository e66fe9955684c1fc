// Secondary shifts as panels above the tracks: per residue of the report the
// shift minus the model's center for its kind, exactly as zep-prob writes
// them (d_HA .. d_H), or for "CA-CB" the difference of the CA and CB ones.
#pragma once

#include <string>
#include <vector>

#include "model/model.h"

namespace plot {

// Pixels from a panel's zero line to the end of its range.
inline constexpr int SHIFT_HALF_PX = 30;

struct ShiftValue {
  bool has = false;      // no value: the panel leaves a gap
  double ppm = 0.0;      // the secondary shift
  bool partial = false;  // CA-CB with only one of the two: drawn lighter
};

struct ShiftPanel {
  std::string name;                // "CA-CB", "HA", ...
  bool helixUp = true;             // a helix raises the value (CA-CB, CA, CO) or lowers it (HA, CB, N, H)
  double range = 1.0;              // the axis runs from -range to +range ppm, and holds every value
  std::vector<ShiftValue> values;  // per residue of the data file (the report's, one to one)
};

// What --shifts takes: one panel, or "all" (CA-CB then every nucleus the
// data file has, in the model's order).
inline const std::vector<std::string> SHIFT_CHOICES = {"CA-CB", "CA", "CB", "CO", "HA", "N", "H", "all"};

// The panels for `choice` (one of SHIFT_CHOICES). A single nucleus the data
// file has no column for gives no panel: `missing` names it.
std::vector<ShiftPanel> shift_panels(const std::string &choice, const model::Model &m, const model::Protein &data,
                                     std::string &missing);

// The first non-empty line before the "#" header of a data file's text,
// its surrounding blanks removed: the converters write the protein's name
// there. Empty when there is none.
std::string preamble_title(const std::string &text);

}  // namespace plot
