// A ZEP report as a PyMOL script that colours a structure already loaded by
// the predicted states: the picture's colours, residue ranges by `resi`.
#pragma once

#include <string>
#include <vector>

#include "formats/prob_table.h"
#include "formats/report.h"

namespace zep_export {

struct PymolOptions {
  std::string report;  // the report's name for the header
  std::string table;   // zep-prob's table's name; empty without one
  std::string chain;   // the chain to colour; empty: every chain
  long offset = 0;     // structure numbering = residue number + offset
};

// Whether `chain` can stand unquoted in a PyMOL selection: one to four
// letters or digits.
bool pymol_chain_ok(const std::string &chain);

// Colours by the consensus letters, or with `prob` (one row per residue of
// the report, checked by the caller) by zep-prob's states, with the
// certainty of each as the cartoon's transparency.
std::string to_pymol(const results::Report &report, const std::vector<results::ProbRow> *prob,
                     const PymolOptions &options);

}  // namespace zep_export
