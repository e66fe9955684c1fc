// The picture of a report as one standalone SVG document: per row of
// residues a track of index bars for every nucleus the report holds, the
// consensus as helix blocks and strand arrows, the residue codes and a
// numbered axis; a title from the report header and a legend. The output is
// a function of the report alone (whole pixels, no clock), so the same
// report always gives the same bytes. Given zep-prob's probabilities (one row
// per residue of the report), a band under the consensus shows them; a
// residue they hold no prediction for is drawn as no data, not as coil. Given
// which shifts the data file left unassigned, the bars whose index zep filled
// in from the other nuclei are drawn hollow. Given panels of secondary
// shifts, they stand above the tracks; given a title, it heads the picture.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "formats/prob_table.h"
#include "formats/report.h"
#include "plot/shift_panel.h"

namespace plot {

// Per residue of the report (one entry each, in order) and per nucleus
// column (HA, CA, CO, CB): true where the data file has no shift (0.0), so
// the index shown is not measured.
using Unassigned = std::vector<std::array<bool, results::NUM_NUCLEI>>;

// What a figure adds to the picture of a report.
struct Figure {
  std::vector<ShiftPanel> panels;  // above the tracks, in order
  std::string title;               // the heading's first line; empty: the input's name
};

std::string render_svg(const results::Report &report, const std::vector<results::ProbRow> *prob = nullptr,
                       const Unassigned *unassigned = nullptr, const Figure *figure = nullptr);

}  // namespace plot
