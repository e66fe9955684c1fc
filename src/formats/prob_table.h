// The per-residue probabilities that zep-prob writes as TSV, read for the
// band under the consensus track, and held against the report they are drawn
// with. A table is a header row, then per residue: number, residue, p_helix,
// p_strand, p_coil and state; newer tables go on with the count of shifts
// the prediction rests on and the six secondary shifts. There a residue
// without any shift at itself or its neighbours has no prediction: state
// '-', probabilities NA, shifts 0.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/report.h"

namespace results {

// The secondary shifts' columns, in the table's order.
inline constexpr int NUM_SECONDARY = 6;
inline constexpr std::array<const char *, NUM_SECONDARY> SECONDARY_NAMES = {"d_HA", "d_CA", "d_CO",
                                                                            "d_CB", "d_N",  "d_H"};

struct ProbRow {
  long number = 0;
  std::string residue;
  // Each 0 to 1, summing to 1; all 0 for a residue without prediction.
  double helix = 0, strand = 0, coil = 0;
  char state = 'C';       // 'H', 'B' or 'C'; '-' without prediction
  bool predicted = true;  // false exactly for state '-'
  int shifts = -1;        // shifts the prediction rests on; -1: the table does not say
  std::array<std::optional<double>, NUM_SECONDARY> secondary;  // ppm; empty for NA or a table without them
};

// What is wrong with a table, and on which line (0: the file as a whole).
class ProbError : public std::runtime_error {
 public:
  ProbError(int line, const std::string &what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The two headers, exactly (tabs between the names).
inline constexpr const char *PROB_HEADER = "number\tresidue\tp_helix\tp_strand\tp_coil\tstate";
inline constexpr const char *PROB_HEADER_SHIFTS =
    "number\tresidue\tp_helix\tp_strand\tp_coil\tstate\tshifts\td_HA\td_CA\td_CO\td_CB\td_N\td_H";

std::vector<ProbRow> read_prob_table(const std::string &text);

// Throws unless the table has one row per residue of the report, with the
// same numbers in the same order. The error's line is the table's.
void check_prob_residues(const Report &report, const std::vector<ProbRow> &rows);

}  // namespace results
