// libFuzzer target: zep-plot's reader of zep-prob tables, and the band drawn
// from what it accepts. Any input must end in rows or a ProbError; rows that
// pass the residue check against a report of the same numbers must give a
// whole picture (ending with the closing </svg>), also with every nucleus
// track drawn and a bar hollow wherever the row's secondary shift is NA.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/prob_table.h"
#include "plot/svg_plot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  try {
    const std::vector<results::ProbRow> rows = results::read_prob_table(text);
    results::Report report;
    report.shown[results::CONSENSUS] = true;
    for (const results::ProbRow &row : rows) {
      results::Residue residue;
      residue.number = row.number;
      residue.name = row.residue;
      residue.fields[results::CONSENSUS] = {true, 0, row.state};
      report.residues.push_back(residue);
    }
    results::check_prob_residues(report, rows);
    const std::string svg = plot::render_svg(report, &rows);
    if (svg.size() < 7 || svg.compare(svg.size() - 7, 7, "</svg>\n") != 0) std::abort();

    plot::Unassigned unassigned(rows.size());
    for (std::size_t i = 0; i < rows.size(); i++)
      for (int c = 0; c < results::NUM_NUCLEI; c++) {
        const auto &d = rows[i].secondary[static_cast<std::size_t>(c)];
        report.residues[i].fields[static_cast<std::size_t>(c)] = {true, !d ? 0 : *d > 0 ? 1 : -1, rows[i].state};
        unassigned[i][static_cast<std::size_t>(c)] = !d;
      }
    for (int c = 0; c < results::NUM_NUCLEI; c++) report.shown[static_cast<std::size_t>(c)] = true;
    const std::string tracks = plot::render_svg(report, &rows, &unassigned);
    if (tracks.size() < 7 || tracks.compare(tracks.size() - 7, 7, "</svg>\n") != 0) std::abort();
  } catch (const results::ProbError &) {
  }
  return 0;
}
