// Small models and proteins for the model tests, built in code so that each
// test shows the numbers it depends on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/model.h"

namespace model_test {

// A model with centers 0 for every kind and nucleus, unit scales, clip 4,
// one-hot kinds and zero weights: every residue gets 1/3 each.
inline model::Model neutral_model() {
  model::Model m;
  m.provenance = {"test model"};
  for (double &s : m.scale) s = 1.0;
  for (model::WeightSet *set : {&m.four, &m.six}) {
    set->nuclei = set == &m.four ? 4 : 6;
    set->weights.assign((model::input_names(set->nuclei, m.kinds).size() + 1) * model::NUM_STATES, 0.0);
  }
  return m;
}

// Residues numbered from `numbers`, all alanine unless `kinds` says (one
// letter each), every nucleus present with the shift `shift`.
inline model::Protein protein(const std::vector<int> &numbers, const std::string &kinds = "", double shift = 1.0) {
  model::Protein p;
  for (bool &present : p.present) present = true;
  for (std::size_t i = 0; i < numbers.size(); i++) {
    model::Residue r{};
    r.number = numbers[i];
    char letter = i < kinds.size() ? kinds[i] : 'A';
    r.kind = static_cast<int>(std::string(model::KIND_LETTERS).find(letter));
    for (double &s : r.shift) s = shift;
    p.residues.push_back(r);
    p.byNumber.emplace(r.number, static_cast<int>(i));
  }
  return p;
}

inline std::string model_text(const model::Model &m) {
  char *buffer = nullptr;
  std::size_t size = 0;
  std::FILE *f = open_memstream(&buffer, &size);
  model::write_model(f, m);
  std::fclose(f);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

}  // namespace model_test
