// Multinomial logistic regression with an L2 penalty, fitted by L-BFGS from
// zero weights: deterministic, so the same data give the same model file.
#pragma once

#include <vector>

// n examples of d inputs, row-major; labels 0..classes-1.
struct Examples {
  int inputs = 0;
  std::vector<double> x;
  std::vector<int> label;
  int count() const { return static_cast<int>(label.size()); }
};

// Weights as (1 + inputs) rows of `classes`, row 0 the bias, minimising the
// mean log-loss plus lambda / 2 times the sum of squared weights (the bias
// is not penalised).
std::vector<double> fit_softmax(const Examples &e, int classes, double lambda);

// Mean log-loss of the weights on the examples.
double mean_log_loss(const Examples &e, int classes, const std::vector<double> &w);
