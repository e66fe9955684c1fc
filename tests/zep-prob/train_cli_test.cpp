// zep-train's command line: what it refuses, and that every model it
// writes is one zep-prob reads. A protein of 24 residues, fitted with a
// given L2 strength, keeps each run to milliseconds.
#include <gtest/gtest.h>

#include "prob_test_util.h"

namespace {

const std::string USAGE =
    "Usage: zep-train LIST -o MODEL [--kinds one-hot|propensity] [--lambda L] [--missing-copies]\n"
    "                 [--note TEXT]...\n";

// A directory with list.txt naming one protein: data.txt and dssp.txt.
std::string training_dir() {
  std::string dir = make_temp_dir(), data = "# RES CA CB\n", dssp = "# bmrb_num aa auth_num pdb_num ss8 ss3\n";
  for (int i = 1; i <= 24; i++) {
    const char state = i <= 8 ? 'H' : i <= 16 ? 'B' : 'C';
    const double ca = state == 'H' ? 55.5 : state == 'B' ? 51.0 : 52.5, cb = state == 'H' ? 18.2 : 21.5;
    data += std::to_string(i) + " A " + std::to_string(ca + 0.1 * (i % 3)) + " " + std::to_string(cb) + "\n";
    dssp += std::to_string(i) + " A " + std::to_string(i) + " " + std::to_string(i) + " " + state + " " + state + "\n";
  }
  write_file(dir + "/data.txt", data);
  write_file(dir + "/dssp.txt", dssp);
  write_file(dir + "/list.txt", "one\tone\tdata.txt\tdssp.txt\n");
  return dir;
}

RunResult run_train(std::vector<std::string> args, const std::string &cwd) {
  RunOptions options;
  options.program = ZEP_TRAIN_BINARY;
  options.args = std::move(args);
  options.cwd = cwd;
  return run_zep(options);
}

// A model that zep-train writes reads in zep-prob, its notes included.
TEST(TrainCli, WritesAModelThatZepProbReads) {
  std::string dir = training_dir();
  RunResult r = run_train({"list.txt", "-o", "m.model", "--lambda", "0.01", "--note", "tab\there", "--note", ""}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string model = read_file(dir + "/m.model");
  EXPECT_EQ(model.rfind("# tab\there\n#\n# trained on: 1 proteins, 24 residues with a DSSP letter\n", 0), 0u);
  RunResult prob = run_prob({"data.txt", "--model", "m.model"}, dir);
  EXPECT_EQ(prob.status, 0);
  EXPECT_EQ(prob.err, "");
}

// Refused before any fitting: nothing is written and the inputs stay.
TEST(TrainCli, Refusals) {
  const std::string base[] = {"list.txt", "-o", "m.model"};
  struct Case {
    std::vector<std::string> more;
    int status;
    std::string err;
  } cases[] = {
      // A line break would end the note's "#" line: zep-prob refuses the rest.
      {{"--note", "two\nlines"},
       2,
       "zep-train: --note: a note is one line; 'two\\nlines' holds a line break\n" + USAGE},
      {{"--lambda", "inf"}, 2, "zep-train: --lambda: 'inf' is not a positive finite number\n" + USAGE},
      {{"--lambda", "nan"}, 2, "zep-train: --lambda: 'nan' is not a positive finite number\n" + USAGE},
      {{"--lambda", "1e999"}, 2, "zep-train: --lambda: '1e999' is not a positive finite number\n" + USAGE},
      {{"--lambda", "0"}, 2, "zep-train: --lambda: '0' is not a positive finite number\n" + USAGE},
      {{"--lambda", "-0.01"}, 2, "zep-train: --lambda: '-0.01' is not a positive finite number\n" + USAGE},
      {{"--lambda", "0.01x"}, 2, "zep-train: --lambda: '0.01x' is not a positive finite number\n" + USAGE},
      {{"--kinds", "both"}, 2, "zep-train: --kinds: one-hot or propensity\n" + USAGE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.err);
    std::string dir = training_dir();
    std::vector<std::string> args(std::begin(base), std::end(base));
    args.insert(args.end(), c.more.begin(), c.more.end());
    RunResult r = run_train(args, dir);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(file_exists(dir + "/m.model"));
  }
}

// The output may be none of the files it is fitted from.
TEST(TrainCli, OutputIsNotAnInput) {
  struct Case {
    std::string output, err;
  } cases[] = {
      {"list.txt", "zep-train: list.txt: is the list; choose another output file\n"},
      {"./data.txt", "zep-train: ./data.txt: is a data file of the list; choose another output file\n"},
      {"dssp.txt", "zep-train: dssp.txt: is a DSSP file of the list; choose another output file\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.output);
    std::string dir = training_dir();
    std::string before = read_file(dir + "/" + c.output);
    RunResult r = run_train({"list.txt", "-o", c.output, "--lambda", "0.01"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(read_file(dir + "/" + c.output), before);
  }
}

// A model that zep-prob would refuse is not written: here notes that make
// the file larger than the largest model file.
TEST(TrainCli, NoModelThatZepProbRefuses) {
  std::string dir = training_dir();
  std::vector<std::string> args = {"list.txt", "-o", "m.model", "--lambda", "0.01"};
  for (int i = 0; i < 9; i++) args.insert(args.end(), {"--note", std::string(120000, 'x')});
  RunResult r = run_train(args, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "zep-train: weights 4: L2 strength 0.01 \nzep-train: weights 6: L2 strength 0.01 \n"
            "zep-train: not written, since zep-prob would refuse it: m.model:9: the file is larger than a model file "
            "may be (1048576 bytes)\n");
  EXPECT_FALSE(file_exists(dir + "/m.model"));
}

}  // namespace
