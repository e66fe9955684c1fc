// The picture of a report as one standalone SVG document: per row of
// residues a track of index bars for every nucleus the report holds, the
// consensus as helix blocks and strand arrows, the residue codes and a
// numbered axis; a title from the report header and a legend. The output is
// a function of the report alone (whole pixels, no clock), so the same
// report always gives the same bytes. Given zep-prob's probabilities (one row
// per residue of the report), a band under the consensus shows them.
#pragma once

#include <string>
#include <vector>

#include "formats/prob_table.h"
#include "formats/report.h"

namespace plot {

std::string render_svg(const results::Report &report, const std::vector<results::ProbRow> *prob = nullptr);

}  // namespace plot
