// The per-residue probabilities that zep-prob writes as TSV (a header row,
// then number, residue, p_helix, p_strand, p_coil and state per residue),
// read for the band under the consensus track, and held against the report
// they are drawn with.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "formats/report.h"

namespace results {

struct ProbRow {
  long number = 0;
  std::string residue;
  double helix = 0, strand = 0, coil = 0;  // each 0 to 1, summing to 1
  char state = 'C';                        // 'H', 'B' or 'C'
};

// What is wrong with a table, and on which line (0: the file as a whole).
class ProbError : public std::runtime_error {
 public:
  ProbError(int line, const std::string &what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

inline constexpr const char *PROB_HEADER = "number\tresidue\tp_helix\tp_strand\tp_coil\tstate";

std::vector<ProbRow> read_prob_table(const std::string &text);

// Throws unless the table has one row per residue of the report, with the
// same numbers in the same order. The error's line is the table's.
void check_prob_residues(const Report &report, const std::vector<ProbRow> &rows);

}  // namespace results
