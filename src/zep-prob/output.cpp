// The TSV and JSON forms of zep-prob's result. Probabilities are printed in
// thousandths rounded so that each row sums to exactly 1.
#include "zep-prob/output.h"

#include <string>

#include "io/message_text.h"

namespace {

// The three probabilities, each after its label (TSV: a tab; JSON: a key).
void print_probabilities(std::FILE *out, const double p[model::NUM_STATES], const char *const labels[]) {
  // Integer thousandths are printed with integer arithmetic, so the digits shown are exactly the
  // rounded counts.
  int t[model::NUM_STATES];
  model::round_to_thousandths(p, t);
  // Each count splits into whole units and thousandths, zero-padded to three digits. 437 prints as
  // 0.437, 5 as 0.005 and 1000 as 1.000.
  for (int s = 0; s < model::NUM_STATES; s++) std::fprintf(out, "%s%d.%03d", labels[s], t[s] / 1000, t[s] % 1000);
}

// Every TSV label is a bare tab, because the column names come only from the header line that
// write_tsv prints first.
const char *const TSV_LABELS[] = {"\t", "\t", "\t"};
// Each JSON label starts with a comma, because the probabilities follow the residue field inside
// the same object.
const char *const JSON_LABELS[] = {", \"p_helix\": ", ", \"p_strand\": ", ", \"p_coil\": "};

// A JSON string literal of arbitrary bytes (a file name, a provenance line).
void json_string(std::FILE *out, const std::string &text) { std::fputs(io::json_string(text).c_str(), out); }

}  // namespace

// Writes one header line, then one row per residue of r.protein. r.prob and r.states are read at
// the same index, so each must have an entry for every residue.
void write_tsv(std::FILE *out, const ProbResult &r) {
  std::fputs("number\tresidue\tp_helix\tp_strand\tp_coil\tstate\n", out);
  const auto &residues = r.protein->residues;
  for (std::size_t i = 0; i < residues.size(); i++) {
    // number  residue  p_helix  p_strand  p_coil  state
    std::fprintf(out, "%d\t%c", residues[i].number, model::KIND_LETTERS[residues[i].kind]);
    print_probabilities(out, r.prob[i].data(), TSV_LABELS);
    std::fprintf(out, "\t%c\n", model::STATE_LETTERS[r.states[i]]);
  }
}

void write_json(std::FILE *out, const ProbResult &r, const model::Model &m, const char *dataName,
                const char *modelName) {
  const model::Protein &p = *r.protein;
  std::fputs("{\n  \"program\": \"zep-prob\",\n  \"data\": ", out);
  json_string(out, dataName);
  std::fputs(",\n  \"nuclei\": [", out);
  // Only the nuclei marked present are listed, in NUCLEUS_NAMES order. The flag keeps the comma
  // off the first name.
  bool first = true;
  for (int j = 0; j < model::NUM_NUCLEI; j++) {
    if (!p.present[j]) continue;
    std::fprintf(out, "%s\"%s\"", first ? "" : ", ", model::NUCLEUS_NAMES[j]);
    first = false;
  }
  std::fputs("],\n  \"model\": {\n    \"file\": ", out);
  json_string(out, modelName);
  std::fprintf(out, ",\n    \"weight_set\": %d,\n    \"provenance\": [", model::weight_set_for(m, p).nuclei);
  for (std::size_t i = 0; i < m.provenance.size(); i++) {
    std::fputs(i == 0 ? "\n      " : ",\n      ", out);
    json_string(out, m.provenance[i]);
  }
  // An empty list closes as [] on one line; otherwise the bracket gets its own line. The residue
  // and segment arrays below close the same way.
  std::fputs(m.provenance.empty() ? "]\n  },\n" : "\n    ]\n  },\n", out);

  std::fputs("  \"residues\": [", out);
  for (std::size_t i = 0; i < p.residues.size(); i++) {
    std::fprintf(out, "%s\n    {\"number\": %d, \"residue\": \"%c\"", i == 0 ? "" : ",", p.residues[i].number,
                 model::KIND_LETTERS[p.residues[i].kind]);
    print_probabilities(out, r.prob[i].data(), JSON_LABELS);
    std::fprintf(out, ", \"state\": \"%c\"}", model::STATE_LETTERS[r.states[i]]);
  }
  std::fputs(p.residues.empty() ? "],\n" : "\n  ],\n", out);

  std::fputs("  \"segments\": [", out);
  // Segments come from the protein and its state letters. Each is written with its first and last
  // residue numbers.
  std::vector<model::Segment> segs = model::segments(p, r.states);
  for (std::size_t i = 0; i < segs.size(); i++)
    std::fprintf(out, "%s\n    {\"first\": %d, \"last\": %d, \"state\": \"%c\"}", i == 0 ? "" : ",", segs[i].first,
                 segs[i].last, model::STATE_LETTERS[segs[i].state]);
  std::fputs(segs.empty() ? "]\n}\n" : "\n  ]\n}\n", out);
}
