// The TSV and JSON forms of zep-prob's result. Probabilities are printed in
// thousandths rounded so that each row sums to exactly 1.
#include "zep-prob/output.h"

#include <string>

namespace {

// The three probabilities, each after its label (TSV: a tab; JSON: a key).
void print_probabilities(std::FILE *out, const double p[model::NUM_STATES], const char *const labels[]) {
  int t[model::NUM_STATES];
  model::round_to_thousandths(p, t);
  for (int s = 0; s < model::NUM_STATES; s++) std::fprintf(out, "%s%d.%03d", labels[s], t[s] / 1000, t[s] % 1000);
}

const char *const TSV_LABELS[] = {"\t", "\t", "\t"};
const char *const JSON_LABELS[] = {", \"p_helix\": ", ", \"p_strand\": ", ", \"p_coil\": "};

// The length of the valid UTF-8 sequence that starts at s[i], or 0: no
// overlong forms, surrogates or code points past U+10FFFF.
std::size_t utf8_length(const std::string &s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  const std::size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  const unsigned char low = c == 0xe0 ? 0xa0 : c == 0xf0 ? 0x90 : 0x80;
  const unsigned char high = c == 0xed ? 0x9f : c == 0xf4 ? 0x8f : 0xbf;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; k++)
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
  return n;
}

// A JSON string literal of arbitrary bytes (a file name, a provenance
// line): quotes, backslashes and control characters escaped, and each byte
// that is not part of valid UTF-8 replaced by U+FFFD, as zep-export does,
// so that the document is valid JSON whatever the bytes.
void json_string(std::FILE *out, const std::string &text) {
  std::fputc('"', out);
  for (std::size_t i = 0; i < text.size(); i++) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      std::fprintf(out, "\\%c", c);
    } else if (c < 0x20 || c == 0x7f) {
      std::fprintf(out, "\\u%04x", c);
    } else if (c < 0x80) {
      std::fputc(c, out);
    } else if (const std::size_t n = utf8_length(text, i); n > 0) {
      std::fwrite(text.data() + i, 1, n, out);
      i += n - 1;
    } else {
      std::fputs("\\ufffd", out);
    }
  }
  std::fputc('"', out);
}

}  // namespace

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
  std::vector<model::Segment> segs = model::segments(p, r.states);
  for (std::size_t i = 0; i < segs.size(); i++)
    std::fprintf(out, "%s\n    {\"first\": %d, \"last\": %d, \"state\": \"%c\"}", i == 0 ? "" : ",", segs[i].first,
                 segs[i].last, model::STATE_LETTERS[segs[i].state]);
  std::fputs(segs.empty() ? "]\n}\n" : "\n  ]\n}\n", out);
}
