// Running zep-prob and reading its TSV, for the end-to-end tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/run_zep.h"

const std::string PROB_DATA = ZEP_PROB_TEST_DATA;
const std::string SAMPLES = ZEP_SOURCE_DIR "/lib/zep/SAMPLE";

inline RunResult run_prob(std::vector<std::string> args, const std::string &cwd = "", const std::string &input = "") {
  RunOptions options;
  options.program = ZEP_PROB_BINARY;
  options.args = std::move(args);
  options.cwd = cwd;
  options.input = input;
  return run_zep(options);
}

struct TsvRow {
  std::string number, residue;
  int thousandths[3];  // p_helix, p_strand, p_coil
  char state;
};

// The data rows of a TSV; a row that does not parse fails the test.
inline std::vector<TsvRow> tsv_rows(const std::string &tsv) {
  std::istringstream in(tsv);
  std::string line;
  std::getline(in, line);
  std::vector<TsvRow> rows;
  while (std::getline(in, line)) {
    TsvRow r{};
    char number[32], residue[8], state[4];
    int h1, h2, b1, b2, c1, c2;
    if (std::sscanf(line.c_str(), "%31[^\t]\t%7[^\t]\t%d.%3d\t%d.%3d\t%d.%3d\t%3s", number, residue, &h1, &h2, &b1, &b2,
                    &c1, &c2, state) != 9)
      return {};
    r.number = number;
    r.residue = residue;
    r.thousandths[0] = h1 * 1000 + h2;
    r.thousandths[1] = b1 * 1000 + b2;
    r.thousandths[2] = c1 * 1000 + c2;
    r.state = state[0];
    rows.push_back(r);
  }
  return rows;
}
