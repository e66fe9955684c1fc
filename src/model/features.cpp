// The model's inputs for one residue: a window of secondary shifts (shift
// minus the model's center for the residue kind, over the nucleus's scale,
// clipped), flags for missing shifts and missing neighbours, and the kinds.
// Neighbours are found by residue number, not by line, so a gap in the
// numbering is a missing neighbour rather than a false one.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "model/model.h"

namespace model {

const char *const NUCLEUS_NAMES[NUM_NUCLEI] = {"HA", "CA", "CO", "CB", "N", "H"};
const char KIND_LETTERS[] = "ACDEFGHIKLMNPQRSTVWYBO";
const char STATE_LETTERS[] = "HBC-";

namespace {

std::string offset_text(int d) {
  char text[16];
  snprintf(text, sizeof text, "%+d", d);
  return text;
}

}  // namespace

std::vector<std::string> input_names(int nuclei, KindInputs kinds) {
  std::vector<std::string> names;
  for (int d = -WINDOW; d <= WINDOW; d++) {
    std::string at = offset_text(d);
    for (int j = 0; j < nuclei; j++) {
      names.push_back(std::string(NUCLEUS_NAMES[j]) += at);
      names.push_back(std::string(NUCLEUS_NAMES[j]) += at + ".missing");
    }
    // Residue i itself always exists.
    if (d != 0) names.push_back(at + ".absent");
  }
  if (kinds == KINDS_ONE_HOT) {
    for (int k = 0; k < NUM_ONE_HOT; k++) names.push_back(std::string("kind.") + KIND_LETTERS[k]);
  } else {
    for (int d = -WINDOW; d <= WINDOW; d++) {
      names.push_back(std::string("helix-kind") += offset_text(d));
      names.push_back(std::string("strand-kind") += offset_text(d));
    }
  }
  return names;
}

bool shift_counts(const Residue &r, int nucleus) {
  if (r.shift[nucleus] == 0.0) return false;
  if (nucleus == NUC_CB && r.kind == KIND_GLY) return false;
  if (nucleus == NUC_H && r.kind == KIND_PRO) return false;
  return true;
}

int window_shifts(const Protein &p, int i, int nuclei) {
  int count = 0;
  const long long base = p.residues[i].number;
  for (int d = -1; d <= 1; d++) {
    const Residue *r = nullptr;
    if (d == 0) {
      r = &p.residues[i];
    } else if (const long long number = base + d; number >= INT_MIN && number <= INT_MAX) {
      auto found = p.byNumber.find(static_cast<int>(number));
      if (found != p.byNumber.end()) r = &p.residues[found->second];
    }
    if (r == nullptr) continue;
    for (int j = 0; j < nuclei; j++) count += shift_counts(*r, j) ? 1 : 0;
  }
  return count;
}

bool secondary_shift(const Model &m, const Residue &r, int nucleus, double &value) {
  if (!shift_counts(r, nucleus)) return false;
  value = r.shift[nucleus] - m.center[r.kind][nucleus];
  return true;
}

void inputs_of(const Model &m, const Protein &p, int i, int nuclei, double *out) {
  // In a wider type: the numbers at the ends of int's range are not
  // neighbours of each other.
  const long long base = p.residues[i].number;
  int n = 0;
  const Residue *window[2 * WINDOW + 1];
  for (int d = -WINDOW; d <= WINDOW; d++) {
    const Residue *r = nullptr;
    if (d == 0) {
      r = &p.residues[i];
    } else if (const long long number = base + d; number >= INT_MIN && number <= INT_MAX) {
      auto found = p.byNumber.find(static_cast<int>(number));
      if (found != p.byNumber.end()) r = &p.residues[found->second];
    }
    window[d + WINDOW] = r;
    for (int j = 0; j < nuclei; j++) {
      if (r != nullptr && shift_counts(*r, j)) {
        double x = (r->shift[j] - m.center[r->kind][j]) / m.scale[j];
        out[n++] = std::clamp(x, -m.clip, m.clip);
        out[n++] = 0.0;
      } else {
        out[n++] = 0.0;
        out[n++] = 1.0;
      }
    }
    if (d != 0) out[n++] = r == nullptr ? 1.0 : 0.0;
  }
  if (m.kinds == KINDS_ONE_HOT) {
    for (int k = 0; k < NUM_ONE_HOT; k++) out[n++] = p.residues[i].kind == k ? 1.0 : 0.0;
  } else {
    for (const Residue *r : window) {
      out[n++] = r == nullptr ? 0.0 : m.propensity[r->kind][0];
      out[n++] = r == nullptr ? 0.0 : m.propensity[r->kind][1];
    }
  }
}

}  // namespace model
