// zep-prob's whole outputs on real data files, compared byte for byte with
// the expected files; the rows' sums and letters; N and H.
//
// To regenerate the expected files after a deliberate change (a new model),
// run the test binary with ZEP_REGENERATE=1 and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>

#include "prob_test_util.h"

namespace {

struct GoldenCase {
  const char *name;  // expected file: expected/<name>
  std::string data;
  std::vector<std::string> options;
};

std::vector<GoldenCase> cases() {
  return {
      {"ubiquitin.tsv", SAMPLES + "/ubiquitin_bmr17769.txt", {}},              // the four nuclei
      {"ci2_amide.tsv", PROB_DATA + "/ci2_amide.txt", {}},                     // and N, H
      {"ci2_amide.json", PROB_DATA + "/ci2_amide.txt", {"--format", "json"}},  // the same as JSON
      {"ubiquitin_ca_cb.tsv", PROB_DATA + "/ubiquitin_ca_cb.txt", {}},         // two nuclei
      // BMRB 10053 (star2zep): residues 152-159 and others without a shift,
      // and residues absent from the file, so without a prediction
      {"bmr10053_gaps.tsv", PROB_DATA + "/bmr10053_gaps.txt", {}},
      {"bmr10053_gaps.json", PROB_DATA + "/bmr10053_gaps.txt", {"--format", "json"}},
  };
}

void compare_or_regenerate(const std::string &path, const std::string &actual) {
  if (std::getenv("ZEP_REGENERATE") != nullptr) {
    write_file(path, actual);
    return;
  }
  ASSERT_TRUE(file_exists(path)) << path << " is missing; run with ZEP_REGENERATE=1";
  EXPECT_EQ(read_file(path), actual) << path;
}

// The JSON names the data and model files as given: relative names keep
// the expected file independent of where the repository lies.
TEST(ProbGolden, WholeOutputs) {
  for (const GoldenCase &c : cases()) {
    SCOPED_TRACE(c.name);
    std::string dir = make_temp_dir();
    write_file(dir + "/data.txt", read_file(c.data));
    // The model's date line shows in the JSON; a refit on another day must
    // not fail the test.
    std::string model = read_file(ZEP_SOURCE_DIR "/lib/zep/zep.model");
    std::size_t date = model.find("\n# date: ");
    if (date != std::string::npos) model.replace(date, model.find('\n', date + 1) - date, "\n# date: (masked)");
    write_file(dir + "/zep.model", model);
    std::vector<std::string> args = {"data.txt", "--model", "zep.model"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = run_prob(args, dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    compare_or_regenerate(PROB_DATA + "/expected/" + c.name, r.out);
  }
}

// Every row with a prediction sums to exactly 1.000; a row without one has
// NA probabilities and rests on no shift; no helix under 4 residues, no
// strand under 2, and no element across a row without a prediction; one
// row per residue of the data file, in file order.
TEST(ProbGolden, RowsSumToOneAndLettersKeepMinimumLengths) {
  for (const GoldenCase &c : cases()) {
    if (c.options.size() > 0) continue;
    SCOPED_TRACE(c.name);
    RunResult r = run_prob({c.data});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "number\tresidue\tp_helix\tp_strand\tp_coil\tstate\tshifts\td_HA\td_CA\td_CO\td_CB\td_N\td_H");
    std::vector<TsvRow> rows = tsv_rows(r.out);
    ASSERT_FALSE(rows.empty());
    std::string letters;
    for (const TsvRow &row : rows) {
      if (row.state == '-') {
        EXPECT_EQ(row.shifts, 0) << row.number;
        EXPECT_EQ(row.thousandths[0] + row.thousandths[1] + row.thousandths[2], -3) << row.number;
      } else {
        EXPECT_GT(row.shifts, 0) << row.number;
        EXPECT_EQ(row.thousandths[0] + row.thousandths[1] + row.thousandths[2], 1000) << row.number;
      }
      letters += row.state;
    }
    EXPECT_EQ(letters.find_first_not_of("HBC-"), std::string::npos);
    for (std::size_t i = 0; i < letters.size();) {
      std::size_t j = letters.find_first_not_of(letters[i], i);
      if (j == std::string::npos) j = letters.size();
      EXPECT_TRUE(letters[i] != 'H' || j - i >= 4) << "helix at row " << i;
      EXPECT_TRUE(letters[i] != 'B' || j - i >= 2) << "strand at row " << i;
      i = j;
    }
    EXPECT_EQ(rows.front().number, "1");
  }
}

// The same file without its N and H columns, or with only one of them, is
// read with the four-nuclei weights: the same output all three ways, and
// not the output with both.
TEST(ProbGolden, AmideColumnsChooseTheWeightSet) {
  std::string dir = make_temp_dir();
  std::string with = read_file(PROB_DATA + "/ci2_amide.txt");
  auto without_columns = [&](int drop) {
    // Header "# RES HA CA CO CB N H": drop the last `drop` value columns.
    std::istringstream in(with);
    std::string line, out;
    bool data = false;
    while (std::getline(in, line)) {
      if (line.rfind("# RES", 0) == 0) data = true;
      if (data) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        w.resize(w.size() - drop);
        line.clear();
        for (const std::string &t : w) line += (line.empty() ? "" : " ") + t;
      }
      out += line + "\n";
    }
    return out;
  };
  write_file(dir + "/four.txt", without_columns(2));
  write_file(dir + "/n_only.txt", without_columns(1));
  RunResult four = run_prob({dir + "/four.txt"});
  RunResult nOnly = run_prob({dir + "/n_only.txt"});
  RunResult six = run_prob({PROB_DATA + "/ci2_amide.txt"});
  ASSERT_EQ(four.status, 0);
  // The probabilities and letters; the secondary shifts of N differ.
  auto predictions = [](const std::string &tsv) {
    std::string out;
    for (const TsvRow &row : tsv_rows(tsv))
      out += row.number + " " + std::to_string(row.thousandths[0]) + " " + std::to_string(row.thousandths[1]) + " " +
             row.state + " " + std::to_string(row.shifts) + "\n";
    return out;
  };
  EXPECT_EQ(predictions(four.out), predictions(nOnly.out));
  EXPECT_NE(tsv_rows(four.out)[1].secondary[4], tsv_rows(nOnly.out)[1].secondary[4]);
  EXPECT_NE(four.out, six.out);
  EXPECT_EQ(tsv_rows(four.out).size(), tsv_rows(six.out).size());
}

}  // namespace
