// The TSV and JSON forms of zep-prob's result. Probabilities are printed in
// thousandths rounded so that each row sums to exactly 1; a residue without
// a prediction shows NA (TSV) or null (JSON) in their place, and so does a
// secondary shift that was not measured.
#include "model/prob_output.h"

#include <cmath>
#include <string>

#include "io/message_text.h"

namespace {

// What stands for a missing number: NA in TSV, null in JSON.
struct Form {
  const char *missing;
  // Text printed before each probability, in H, B, C order. In TSV it is a bare tab; in JSON it
  // also carries the key, so one printing loop serves both forms.
  const char *const probLabels[model::NUM_STATES];
  const char *shiftsLabel;
  // Printed before each secondary shift, in the order of the nuclei columns. The JSON keys show
  // it: HA CA CO CB N H.
  const char *const deltaLabels[model::NUM_NUCLEI];
};

// The TSV labels are only tabs because write_tsv names the columns once in its header. The order
// here must match that header.
const Form TSV = {"NA", {"\t", "\t", "\t"}, "\t", {"\t", "\t", "\t", "\t", "\t", "\t"}};
const Form JSON = {"null",
                   {", \"p_helix\": ", ", \"p_strand\": ", ", \"p_coil\": "},
                   ", \"shifts\": ",
                   {", \"d_HA\": ", ", \"d_CA\": ", ", \"d_CO\": ", ", \"d_CB\": ", ", \"d_N\": ", ", \"d_H\": "}};

void print_probabilities(std::FILE *out, const ProbResult &r, std::size_t i, const Form &form) {
  // probabilities gives every residue a softmax row, but a residue that letters left at ST_NONE
  // prints the missing text in all three places instead.
  if (r.states[i] == model::ST_NONE) {
    for (const char *label : form.probLabels) std::fprintf(out, "%s%s", label, form.missing);
    return;
  }
  int t[model::NUM_STATES];
  // Integer thousandths that sum to exactly 1000 are printed as whole and fraction. For example,
  // 0.3334, 0.3333, 0.3333 floor to 333 each, a total of 999. The largest remainder (0.4, state 0)
  // gets the last one, giving 0.334, 0.333, 0.333.
  model::round_to_thousandths(r.prob[i].data(), t);
  for (int s = 0; s < model::NUM_STATES; s++)
    std::fprintf(out, "%s%d.%03d", form.probLabels[s], t[s] / 1000, t[s] % 1000);
}

// Secondary shifts in ppm to three decimals; one that rounds to zero is
// written 0.000, never -0.000.
void print_secondary_shifts(std::FILE *out, const ProbResult &r, const model::Model &m, std::size_t i,
                            const Form &form) {
  const model::Residue &residue = r.protein->residues[i];
  for (int j = 0; j < model::NUM_NUCLEI; j++) {
    double d = 0.0;
    // A column missing from the whole file, or a shift that secondary_shift declines for this
    // residue, prints the missing text. d is used only when the call returns true.
    if (!r.protein->present[j] || !model::secondary_shift(m, residue, j, d)) {
      std::fprintf(out, "%s%s", form.deltaLabels[j], form.missing);
      continue;
    }
    // %.3f would print -0.0004 as -0.000, so anything within half a thousandth of zero is set to 0
    // first.
    if (std::fabs(d) < 0.0005) d = 0.0;
    std::fprintf(out, "%s%.3f", form.deltaLabels[j], d);
  }
}

// A JSON string literal of arbitrary bytes (a file name, a provenance line).
void json_string(std::FILE *out, const std::string &text) { std::fputs(io::json_string(text).c_str(), out); }

}  // namespace

ProbResult predict(const model::Model &m, const model::Protein &p) {
  ProbResult r{&p, model::probabilities(m, p), {}, {}};
  // weight_set_for gets the same arguments that probabilities gave it, so the shift windows count
  // the same nuclei the model's inputs used.
  const int nuclei = model::weight_set_for(m, p).nuclei;
  for (int i = 0; i < static_cast<int>(p.residues.size()); i++) r.shifts.push_back(model::window_shifts(p, i, nuclei));
  // letters splits the chain where a residue's count is 0 or its number skips. It indexes prob and
  // shifts together, so both hold one entry per residue.
  r.states = model::letters(p, r.prob, r.shifts);
  return r;
}

void write_tsv(std::FILE *out, const ProbResult &r, const model::Model &m) {
  std::fputs("number\tresidue\tp_helix\tp_strand\tp_coil\tstate\tshifts\td_HA\td_CA\td_CO\td_CB\td_N\td_H\n", out);
  const auto &residues = r.protein->residues;
  for (std::size_t i = 0; i < residues.size(); i++) {
    std::fprintf(out, "%d\t%c", residues[i].number, model::KIND_LETTERS[residues[i].kind]);
    print_probabilities(out, r, i, TSV);
    std::fprintf(out, "\t%c\t%d", model::STATE_LETTERS[r.states[i]], r.shifts[i]);
    print_secondary_shifts(out, r, m, i, TSV);
    std::fputc('\n', out);
  }
}

// The JSON is written by hand. Each list closes on its own line when it has items and as [] when
// empty, which is why each closing string depends on empty().
void write_json(std::FILE *out, const ProbResult &r, const model::Model &m, const JsonNames &names) {
  const model::Protein &p = *r.protein;
  std::fputs("{\n  \"program\": \"zep-prob\",\n  \"version\": ", out);
  json_string(out, names.version);
  std::fputs(",\n  \"input\": ", out);
  json_string(out, names.input);
  std::fputs(",\n  \"nuclei\": [", out);
  bool first = true;
  for (int j = 0; j < model::NUM_NUCLEI; j++) {
    if (!p.present[j]) continue;
    std::fprintf(out, "%s\"%s\"", first ? "" : ", ", model::NUCLEUS_NAMES[j]);
    first = false;
  }
  std::fputs("],\n  \"model\": {\n    \"file\": ", out);
  json_string(out, names.model);
  std::fprintf(out, ",\n    \"weight_set\": %d,\n    \"provenance\": [", model::weight_set_for(m, p).nuclei);
  for (std::size_t i = 0; i < m.provenance.size(); i++) {
    std::fputs(i == 0 ? "\n      " : ",\n      ", out);
    json_string(out, m.provenance[i]);
  }
  std::fputs(m.provenance.empty() ? "]\n  },\n" : "\n    ]\n  },\n", out);

  std::fputs("  \"residues\": [", out);
  for (std::size_t i = 0; i < p.residues.size(); i++) {
    std::fprintf(out, "%s\n    {\"number\": %d, \"residue\": \"%c\"", i == 0 ? "" : ",", p.residues[i].number,
                 model::KIND_LETTERS[p.residues[i].kind]);
    print_probabilities(out, r, i, JSON);
    std::fprintf(out, ", \"state\": \"%c\"%s%d", model::STATE_LETTERS[r.states[i]], JSON.shiftsLabel, r.shifts[i]);
    print_secondary_shifts(out, r, m, i, JSON);
    std::fputc('}', out);
  }
  std::fputs(p.residues.empty() ? "],\n" : "\n  ],\n", out);

  std::fputs("  \"segments\": [", out);
  // Segments are rebuilt from the letters. A run ends where the state changes or the residue
  // numbers skip, so a numbering gap splits even a run of one state.
  std::vector<model::Segment> segs = model::segments(p, r.states);
  for (std::size_t i = 0; i < segs.size(); i++)
    std::fprintf(out, "%s\n    {\"state\": \"%c\", \"first\": %d, \"last\": %d}", i == 0 ? "" : ",",
                 model::STATE_LETTERS[segs[i].state], segs[i].first, segs[i].last);
  std::fputs(segs.empty() ? "]\n}\n" : "\n  ]\n}\n", out);
}
