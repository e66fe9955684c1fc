// The letters: the path of states with the highest product of the model's
// probabilities in which every helix has at least MIN_HELIX residues and
// every strand at least MIN_STRAND. Sub-states count the residues of an
// element so far; no transition has a cost of its own, so where the plain
// most probable letters already keep the lengths the path is just those.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "model/model.h"

namespace model {

namespace {

// Sub-states: helix residue 1..MIN_HELIX (the last one repeats), strand
// residue 1..MIN_STRAND (likewise), coil.
constexpr int SUB_STATES = MIN_HELIX + MIN_STRAND + 1;
constexpr int COIL_SUB = SUB_STATES - 1;

int state_of(int sub) { return sub < MIN_HELIX ? ST_HELIX : sub < MIN_HELIX + MIN_STRAND ? ST_STRAND : ST_COIL; }

// Where an element starts, and whether a sub-state may end one.
bool is_start(int sub) { return sub == 0 || sub == MIN_HELIX || sub == COIL_SUB; }
bool may_end(int sub) { return sub == MIN_HELIX - 1 || sub == MIN_HELIX + MIN_STRAND - 1 || sub == COIL_SUB; }

bool may_follow(int from, int to) {
  if (to == from + 1 && state_of(to) == state_of(from) && to != COIL_SUB) return true;  // one residue longer
  if (to == from && may_end(from)) return true;                                         // long enough: stays
  return may_end(from) && is_start(to) && state_of(to) != state_of(from);               // the next element
}

}  // namespace

std::vector<int> best_path(const std::vector<std::vector<double>> &prob) {
  int n = static_cast<int>(prob.size());
  std::vector<int> states(n, ST_COIL);
  if (n == 0) return states;
  constexpr double NONE = -std::numeric_limits<double>::infinity();
  // A probability of 0 (a softmax underflow) would forbid a state outright.
  auto score = [&](int i, int sub) { return std::log(std::max(prob[i][state_of(sub)], 1e-300)); };

  std::vector<std::array<double, SUB_STATES>> best(n);
  std::vector<std::array<int, SUB_STATES>> from(n);
  for (int s = 0; s < SUB_STATES; s++) best[0][s] = is_start(s) ? score(0, s) : NONE;
  for (int i = 1; i < n; i++) {
    for (int s = 0; s < SUB_STATES; s++) {
      best[i][s] = NONE;
      from[i][s] = -1;
      for (int t = 0; t < SUB_STATES; t++) {
        // Strictly greater: the lowest sub-state wins a tie.
        if (best[i - 1][t] == NONE || !may_follow(t, s) || !(best[i - 1][t] > best[i][s])) continue;
        best[i][s] = best[i - 1][t];
        from[i][s] = t;
      }
      if (best[i][s] != NONE) best[i][s] += score(i, s);
    }
  }
  // Coil can always end a path, and every residue can be coil.
  int sub = COIL_SUB;
  for (int s = 0; s < SUB_STATES; s++)
    if (may_end(s) && best[n - 1][s] > best[n - 1][sub]) sub = s;
  for (int i = n - 1; i >= 0; i--) {
    states[i] = state_of(sub);
    if (i > 0) sub = from[i][sub];
  }
  return states;
}

namespace {

bool follows(const Protein &p, std::size_t i) {
  return i > 0 && static_cast<long long>(p.residues[i].number) == p.residues[i - 1].number + 1LL;
}

}  // namespace

std::vector<int> letters(const Protein &p, const std::vector<std::vector<double>> &prob,
                         const std::vector<int> &shifts) {
  std::vector<int> states(prob.size(), ST_NONE);
  std::size_t start = 0;
  while (start < prob.size()) {
    if (shifts[start] == 0) {
      start++;
      continue;
    }
    std::size_t end = start + 1;
    while (end < prob.size() && shifts[end] > 0 && follows(p, end)) end++;
    std::vector<std::vector<double>> piece(prob.begin() + static_cast<std::ptrdiff_t>(start),
                                           prob.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<int> path = best_path(piece);
    std::copy(path.begin(), path.end(), states.begin() + static_cast<std::ptrdiff_t>(start));
    start = end;
  }
  return states;
}

std::vector<Segment> segments(const Protein &p, const std::vector<int> &states) {
  std::vector<Segment> out;
  for (std::size_t i = 0; i < states.size(); i++) {
    int number = p.residues[i].number;
    if (follows(p, i) && states[i] == states[i - 1])
      out.back().last = number;
    else
      out.push_back({number, number, states[i]});
  }
  return out;
}

}  // namespace model
