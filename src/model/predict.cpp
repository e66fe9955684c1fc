// The probabilities: a softmax over H, B and C of the weight set that fits
// the data file, and their rounding for output.
#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace model {

// Six nuclei only when both amide columns are there: the six-nuclei weights
// lean on H, and with a whole column missing they do worse than the four.
const WeightSet &weight_set_for(const Model &m, const Protein &p) {
  return p.present[NUC_N] && p.present[NUC_H] ? m.six : m.four;
}

std::vector<std::vector<double>> probabilities(const Model &m, const Protein &p) {
  const WeightSet &set = weight_set_for(m, p);
  std::size_t inputs = set.weights.size() / NUM_STATES - 1;
  std::vector<double> x(inputs);
  std::vector<std::vector<double>> out;
  for (int i = 0; i < static_cast<int>(p.residues.size()); i++) {
    inputs_of(m, p, i, set.nuclei, x.data());
    double z[NUM_STATES];
    for (int s = 0; s < NUM_STATES; s++) {
      z[s] = set.weights[s];
      for (std::size_t f = 0; f < inputs; f++) z[s] += x[f] * set.weights[(f + 1) * NUM_STATES + s];
    }
    double top = std::max({z[0], z[1], z[2]});
    double sum = 0.0;
    for (double &v : z) sum += v = std::exp(v - top);
    out.push_back({z[0] / sum, z[1] / sum, z[2] / sum});
  }
  return out;
}

void round_to_thousandths(const double p[NUM_STATES], int out[NUM_STATES]) {
  double rest[NUM_STATES];
  int total = 0;
  for (int s = 0; s < NUM_STATES; s++) {
    // NaN fails both comparisons: it counts as 0, never reaching the cast.
    double scaled = p[s] * 1000.0 >= 0.0 ? std::min(p[s] * 1000.0, 1000.0) : 0.0;
    out[s] = static_cast<int>(std::floor(scaled));
    rest[s] = scaled - out[s];
    total += out[s];
  }
  // Hand the missing thousandths to the largest remainders, the earlier
  // state first on a tie, so equal inputs always round alike. (A row of
  // probabilities misses at most 2; a row of zeros goes round in turn.)
  while (total < 1000) {
    int best = 0;
    for (int s = 1; s < NUM_STATES; s++)
      if (rest[s] > rest[best]) best = s;
    out[best]++;
    rest[best] -= 1.0;
    total++;
  }
}

}  // namespace model
