// The backbone shifts of one residue as a converter collects them, atom by
// atom, and the data-file row they make. Shared by every converter, so that
// an NMR-STAR entry, a NEF file and a TALOS table name atoms alike.
#pragma once

#include <optional>
#include <string_view>

#include "formats/zep_data.h"

namespace formats {

struct BackboneAtoms {
  std::optional<double> ha, ha2, ha3, ca, c, cb, n, h;

  // Records one assigned shift by its atom name, in any letter case: HA,
  // HA2/HA3 (or NEF's HAx/HAy, or HA% for both), CA, C, CB, N, and the amide
  // proton as H or HN. Other atoms are not ZEP's and are skipped. Returns
  // false when the atom was given before: the first value is kept.
  bool put(std::string_view atom, double value);

  // Glycine's alpha proton is the mean of HA2 and HA3, or the one assigned.
  double alpha_proton(bool glycine) const;

  // The row for residue `number` with code `code`; 0 where not assigned.
  Row row(int number, char code) const;
};

// Appends a row and marks the columns that it holds a shift in.
void add_row(Table &table, const Row &row);

}  // namespace formats
