// zep-prob's two output forms: TSV rows, or JSON with the segments and the
// model's provenance.
#pragma once

#include <cstdio>
#include <vector>

#include "model/model.h"

struct ProbResult {
  const model::Protein *protein = nullptr;
  std::vector<std::vector<double>> prob;  // per residue, H B C
  std::vector<int> shifts;                // per residue, window_shifts; 0: no prediction
  std::vector<int> states;                // the letters' states (ST_NONE: no prediction)
};

// Probabilities, letters and shift counts of a protein with the weight set
// that fits it.
ProbResult predict(const model::Model &m, const model::Protein &p);

void write_tsv(std::FILE *out, const ProbResult &r, const model::Model &m);
// What the JSON names: the program's version, the data file as given
// ("standard input" for -) and the model file.
struct JsonNames {
  const char *version, *input, *model;
};
void write_json(std::FILE *out, const ProbResult &r, const model::Model &m, const JsonNames &names);
