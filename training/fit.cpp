// L-BFGS for the penalised softmax regression. The objective is strictly
// convex (every input weight is penalised), so the minimum is unique and
// the stopping rule only decides how many digits of it are reached.
#include "fit.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

// Objective and gradient.
double objective(const Examples &e, int classes, double lambda, const std::vector<double> &w,
                 std::vector<double> &grad) {
  int d = e.inputs, n = e.count();
  std::fill(grad.begin(), grad.end(), 0.0);
  double loss = 0.0;
  std::vector<double> z(classes);
  for (int i = 0; i < n; i++) {
    const double *x = &e.x[static_cast<std::size_t>(i) * d];
    for (int c = 0; c < classes; c++) z[c] = w[c];
    for (int f = 0; f < d; f++) {
      if (x[f] == 0.0) continue;
      const double *row = &w[(f + 1) * classes];
      for (int c = 0; c < classes; c++) z[c] += x[f] * row[c];
    }
    // Subtracting the largest logit before exp leaves the softmax unchanged but keeps every exp at
    // or below 1, so large logits cannot overflow.
    double top = *std::max_element(z.begin(), z.end());
    double sum = 0.0;
    for (double &v : z) sum += v = std::exp(v - top);
    // Adds minus the log-probability of the true label. The loop above has already replaced each z
    // entry by its exp.
    loss -= std::log(z[e.label[i]] / sum);
    for (int c = 0; c < classes; c++) {
      // The residual is the predicted probability minus the one-hot target. This is the
      // cross-entropy gradient with respect to logit c. It feeds the bias row directly and each
      // input row scaled by that input.
      double r = z[c] / sum - (c == e.label[i] ? 1.0 : 0.0);
      grad[c] += r;
      for (int f = 0; f < d; f++)
        if (x[f] != 0.0) grad[(f + 1) * classes + c] += r * x[f];
    }
  }
  double value = loss / n;
  for (double &g : grad) g /= n;
  // Starting at index classes skips row 0, so the bias is never penalised.
  for (std::size_t k = classes; k < w.size(); k++) {
    value += 0.5 * lambda * w[k] * w[k];
    grad[k] += lambda * w[k];
  }
  return value;
}

double dot(const std::vector<double> &a, const std::vector<double> &b) {
  double s = 0.0;
  for (std::size_t i = 0; i < a.size(); i++) s += a[i] * b[i];
  return s;
}

}  // namespace

std::vector<double> fit_softmax(const Examples &e, int classes, double lambda) {
  // One row per input plus the bias row. For example, 10 inputs and 3 classes give 33 weights.
  std::size_t size = static_cast<std::size_t>(e.inputs + 1) * classes;
  std::vector<double> w(size, 0.0), g(size), wNew(size), gNew(size), dir(size);
  double f = objective(e, classes, lambda, w, g);
  std::deque<std::vector<double>> sHist, yHist;
  std::deque<double> rhoHist;
  constexpr int MEMORY = 10;
  for (int iter = 0; iter < 5000; iter++) {
    double gmax = 0.0;
    for (double v : g) gmax = std::max(gmax, std::fabs(v));
    if (gmax < 1e-9) break;

    // Two-loop recursion for the search direction.
    dir = g;
    std::vector<double> alpha(sHist.size());
    // The first loop of the two-loop recursion runs from the newest pair to the oldest. The second
    // loop reuses the alpha values stored here.
    for (int k = static_cast<int>(sHist.size()) - 1; k >= 0; k--) {
      alpha[k] = rhoHist[k] * dot(sHist[k], dir);
      for (std::size_t i = 0; i < size; i++) dir[i] -= alpha[k] * yHist[k][i];
    }
    // Scales the initial inverse Hessian by s·y / y·y of the newest pair. Without any history it
    // uses plain gradient scaling of 1.
    double gamma = sHist.empty() ? 1.0 : dot(sHist.back(), yHist.back()) / dot(yHist.back(), yHist.back());
    for (double &v : dir) v *= gamma;
    for (std::size_t k = 0; k < sHist.size(); k++) {
      double beta = rhoHist[k] * dot(yHist[k], dir);
      for (std::size_t i = 0; i < size; i++) dir[i] += sHist[k][i] * (alpha[k] - beta);
    }
    // The recursion yields an approximation of H times g, so negating it gives the descent step.
    for (double &v : dir) v = -v;
    double slope = dot(g, dir);
    if (slope >= 0.0) {  // not a descent direction: start the memory afresh
      sHist.clear(), yHist.clear(), rhoHist.clear();
      for (std::size_t i = 0; i < size; i++) dir[i] = -g[i];
      slope = dot(g, dir);
    }

    // Backtracking until the decrease is sufficient (Armijo).
    double step = 1.0, fNew = 0.0;
    bool moved = false;
    // Halving at most 60 times lets the step shrink to 2^-59 before giving up.
    for (int tries = 0; tries < 60; tries++) {
      for (std::size_t i = 0; i < size; i++) wNew[i] = w[i] + step * dir[i];
      fNew = objective(e, classes, lambda, wNew, gNew);
      if (fNew <= f + 1e-4 * step * slope) {
        moved = true;
        break;
      }
      step *= 0.5;
    }
    // If no step gives enough decrease, the current weights are returned as they stand.
    if (!moved) break;

    std::vector<double> s(size), y(size);
    for (std::size_t i = 0; i < size; i++) s[i] = wNew[i] - w[i], y[i] = gNew[i] - g[i];
    double sy = dot(s, y);
    // Pairs are kept only when their curvature is positive. This keeps every rho positive, so the
    // implied inverse Hessian stays positive definite.
    if (sy > 1e-20) {
      sHist.push_back(std::move(s));
      yHist.push_back(std::move(y));
      rhoHist.push_back(1.0 / sy);
      if (static_cast<int>(sHist.size()) > MEMORY) sHist.pop_front(), yHist.pop_front(), rhoHist.pop_front();
    }
    // The run stops once the decrease is relative-tiny. For example, with f = 0.5 the threshold is
    // 1e-15.
    bool flat = f - fNew <= 1e-15 * std::max(1.0, std::fabs(f));
    w.swap(wNew);
    g.swap(gNew);
    f = fNew;
    if (flat) break;
  }
  return w;
}

double mean_log_loss(const Examples &e, int classes, const std::vector<double> &w) {
  std::vector<double> g(w.size());
  // With lambda 0 the penalty term adds nothing, and the gradient written into g is not used.
  double withPenalty = objective(e, classes, 0.0, w, g);
  return withPenalty;
}
