// Which indices of a report rest on no shift: the data file the report was
// made from holds 0.0 for every shift that was not assigned, and zep fills
// the index of such a shift in from the other nuclei.
#pragma once

#include <stdexcept>

#include "formats/report.h"
#include "model/model.h"
#include "plot/svg_plot.h"

namespace unassigned {

// The data file is not the one the report was made from.
class Mismatch : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Per residue of the report, per nucleus column, whether the data file left
// the shift unassigned. Throws Mismatch unless the data file has the
// report's residues (the same numbers in the same order) and exactly the
// nucleus columns the report shows.
plot::Unassigned of_report(const results::Report &report, const model::Protein &data);

}  // namespace unassigned
