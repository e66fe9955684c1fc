// libFuzzer target: zep-plot's reader of zep-prob tables, and the band drawn
// from what it accepts. Any input must end in rows or a ProbError; rows that
// pass the residue check against a report of the same numbers must give a
// whole picture (ending with the closing </svg>).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "prob_table.h"
#include "svg_plot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  try {
    const std::vector<zep_plot::ProbRow> rows = zep_plot::read_prob_table(text);
    zep_plot::Report report;
    report.shown[zep_plot::CONSENSUS] = true;
    for (const zep_plot::ProbRow &row : rows) {
      zep_plot::Residue residue;
      residue.number = row.number;
      residue.name = row.residue;
      residue.fields[zep_plot::CONSENSUS] = {true, 0, row.state};
      report.residues.push_back(residue);
    }
    zep_plot::check_prob_residues(report, rows);
    const std::string svg = zep_plot::render_svg(report, &rows);
    if (svg.size() < 7 || svg.compare(svg.size() - 7, 7, "</svg>\n") != 0) std::abort();
  } catch (const zep_plot::ProbError &) {
  }
  return 0;
}
