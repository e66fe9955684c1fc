// Carbon re-referencing: estimates a constant offset of the CA, CB and CO
// shifts of one entry from the shifts themselves and removes it.
#pragma once

#include <array>
#include <string>

#include "formats/zep_data.h"

namespace formats {

struct CarbonOffsets {
  // Per column (only CA, CB and CO are used): the estimated offset in ppm
  // (measured minus expected), and whether it was estimated at all.
  std::array<double, kColumns> offset{};
  std::array<bool, kColumns> estimated{};
  std::array<bool, kColumns> applied{};  // estimated and at least kMinOffset
  std::array<int, kColumns> used{};      // residues behind each estimate
  int helix = 0, strand = 0;             // residues recognised as helix / strand
  int with_ca_and_cb = 0;                // residues that could be recognised at all
};

// Residues that need no reference: those whose CA and CB deviations from the
// coil means of their kind agree on helix (CA up, CB down) or on strand (CA
// down, CB up). The difference of the two deviations does not depend on a
// common carbon offset, so it recognises these residues whatever the
// referencing; a residue counts when the mean difference over it and its
// two neighbours reaches kMinSeparation ppm, and itself agrees in sign.
// Each nucleus's offset is then the median, over those residues, of the
// shift minus the mean shift of its kind in that structure. A nucleus with
// fewer than kMinResidues such residues is not estimated.
constexpr double kMinSeparation = 1.5;
constexpr int kMinResidues = 8;
// Offsets smaller than this are within what the estimate can tell from a
// well referenced entry (up to a few tenths of a ppm), so they are stated
// but not applied.
constexpr double kMinOffset = 0.5;

CarbonOffsets estimate_carbon_offsets(const Table &table);

// Subtracts each estimated offset (rounded to 0.01 ppm) of at least
// kMinOffset ppm from every assigned shift of its column, and adds a
// preamble line that states the estimates and what was applied.
CarbonOffsets rereference(Table &table);

// The preamble line for these offsets.
std::string describe(const CarbonOffsets &o);

}  // namespace formats
