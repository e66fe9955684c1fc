// Running zep-prob and reading its TSV, for the end-to-end tests.
#pragma once

#include <cstdio>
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
  int thousandths[3];  // p_helix, p_strand, p_coil; -1 for NA
  char state;
  int shifts;
  std::vector<std::string> secondary;  // d_HA d_CA d_CO d_CB d_N d_H as written
};

inline std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The data rows of a TSV; a row that does not parse fails the test (an
// empty result).
inline std::vector<TsvRow> tsv_rows(const std::string &tsv) {
  std::istringstream in(tsv);
  std::string line;
  std::getline(in, line);
  std::vector<TsvRow> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) f.push_back(cell);
    if (f.size() != 13 || f[5].size() != 1) return {};
    TsvRow r{};
    r.number = f[0];
    r.residue = f[1];
    for (int s = 0; s < 3; s++) {
      int whole = 0, part = 0;
      if (f[2 + s] == "NA")
        r.thousandths[s] = -1;
      else if (std::sscanf(f[2 + s].c_str(), "%d.%3d", &whole, &part) == 2)
        r.thousandths[s] = whole * 1000 + part;
      else
        return {};
    }
    r.state = f[5][0];
    r.shifts = std::stoi(f[6]);
    r.secondary.assign(f.begin() + 7, f.end());
    rows.push_back(r);
  }
  return rows;
}
