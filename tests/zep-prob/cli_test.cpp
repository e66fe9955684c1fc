// zep-prob's command line, bad data files (zep's own reader: its messages
// and status), bad model files, and the output rule.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "model/model.h"
#include "prob_test_util.h"
#include "support/error_text.h"
#include "support/memory_measure.h"

namespace {

const std::string MODEL = ZEP_SOURCE_DIR "/lib/zep/zep.model";
const std::string GOOD = "# RES CA CB\n1 A 52.1 19.0\n2 K 56.0 33.0\n3 L 55.0 42.0\n";

TEST(ProbCli, HelpVersionAndBadCommandLines) {
  RunResult help = run_prob({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: zep-prob DATA [-o OUT] [--format tsv|json] [--model FILE]\n", 0), 0u);
  RunResult version = run_prob({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "zep-prob (ZEP) 2.1\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no data file given"},
      {{"a", "b"}, "more than one data file given ('a', 'b')"},
      {{"a", "--format", "xml"}, "unknown format 'xml' (tsv or json)"},
      {{"a", "--format"}, "option '--format' needs a value"},
      {{"a", "-o", "x", "-o", "y"}, "option '--output' is given twice"},
      {{"a", "--model="}, "option '--model' needs a value"},
      {{"a", "-x"}, "unknown option '-x'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    RunResult r = run_prob(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zep-prob: " + c.message + "\nUsage: zep-prob DATA [-o OUT] [--format tsv|json] [--model FILE]\n");
  }
}

// The manual page lists every option that --help shows.
TEST(ProbCli, ManualPageListsEveryOption) {
  std::string manual = read_file(ZEP_SOURCE_DIR "/doc/zep-prob.1");
  for (const char *option : {"\\-o", "\\-\\-output", "\\-\\-format", "\\-\\-model", "\\-h", "\\-\\-help",
                             "\\-\\-version", "VELDMARK_LIB", "zep.model"})
    EXPECT_NE(manual.find(option), std::string::npos) << option;
  std::string help = run_prob({"--help"}).out;
  for (const char *option : {"-o", "--output", "--format", "--model", "-h", "--help", "--version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Bad data files: zep's reader, zep's messages, status 1, nothing on
// standard output.
TEST(ProbCli, BadDataFiles) {
  struct Case {
    const char *name, *text;
    std::string err;
  } cases[] = {
      {"a value that is not a number", "# RES CA CB\n1 A 52.1 19.0\n2 K 56.0 x\n3 L 55.0 42.0\n", bad_line(1)},
      {"an invalid residue code", "# RES CA CB\n1 A 52.1 19.0\n2 X 56.0 33.0\n", bad_code("X")},
      {"no header", "1 A 52.1 19.0\n",
       general_error("read_data",
                     "no header line (a line whose first word is \"#\" alone, then a word, then the column names) was "
                     "found in data.txt")},
      // N and H are not enough: zep's reader wants one of the four.
      {"only the amide columns", "# RES N H\n1 A 120.1 8.2\n",
       general_error("read_data", "the header of data.txt names none of the columns HA, CA, CO and CB")},
      {"a header and no residues", "# RES CA CB\n", general_error("read_data", "data.txt has no residue lines")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = make_temp_dir();
    write_file(dir + "/data.txt", c.text);
    RunResult r = run_prob({"data.txt", "--model", MODEL}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  RunResult missing = run_prob({"/nonexistent/data.txt", "--model", MODEL});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zep-prob: /nonexistent/data.txt: cannot open: No such file or directory\n");
}

// A damaged model file is refused with its name and line before the data
// are read; the library's model is found through VELDMARK_LIB.
TEST(ProbCli, BadModelFiles) {
  std::string dir = make_temp_dir();
  write_file(dir + "/data.txt", GOOD);
  std::string good = read_file(MODEL);
  write_file(dir + "/cut.model", good.substr(0, good.size() / 2));
  std::string nan = good;
  nan.replace(nan.find("\nbias ") + 6, 1, "nan ");
  write_file(dir + "/nan.model", nan);
  struct Case {
    const char *model;
    const char *start;
  } cases[] = {
      {"cut.model", "zep-prob: cut.model:"},
      {"nan.model", "zep-prob: nan.model:"},
      {"none.model", "zep-prob: none.model: cannot read the model: No such file or directory\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.model);
    RunResult r = run_prob({"data.txt", "--model", c.model}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.start, 0), 0u) << r.err;
  }
  // Finite numbers beyond any fitted model (every helix weight 1e308):
  // refused, where they once made the scores infinite and the output
  // "-2147483.-648" after seconds of counting.
  std::string huge;
  int line = 0, bias = 0;
  for (std::size_t start = 0; start < good.size(); line++) {
    std::size_t end = good.find('\n', start);
    std::string row = good.substr(start, end - start);
    std::size_t first = row.find(' ');
    bool weightRow = bias > 0 && row.rfind("weights ", 0) != 0 && row != "end";
    if (row.rfind("bias ", 0) == 0 && bias == 0) bias = line + 1, weightRow = true;
    if (weightRow) row = row.substr(0, first) + " 1e308" + row.substr(row.find(' ', first + 1));
    huge += row + "\n";
    start = end + 1;
  }
  write_file(dir + "/huge.model", huge);
  RunResult r = run_prob({"data.txt", "--model", "huge.model", "--format", "json"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zep-prob: huge.model:" + std::to_string(bias) +
                       ": \"1e308\" is out of range (a model's numbers lie between -1e6 and 1e6)\n");

  // A library directory without zep.model (other tables): the model
  // installed with the program is found instead (in a build, its copy
  // where an install puts it), the same as the repository's.
  mkdir((dir + "/lib").c_str(), 0777);
  mkdir((dir + "/lib/zep").c_str(), 0777);
  RunOptions options;
  options.program = ZEP_PROB_BINARY;
  options.args = {"data.txt"};
  options.cwd = dir;
  options.lib = dir + "/lib";
  r = run_zep(options);
  EXPECT_EQ(r.status, 0) << r.err;
  options.lib = ZEP_SOURCE_DIR "/lib";
  EXPECT_EQ(run_zep(options).out, r.out);
  // A model named that is not there.
  r = run_prob({"data.txt", "--model", "missing.model"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zep-prob: missing.model: cannot read the model: No such file or directory\n");
}

// A model file that never ends is refused once the largest model file has
// been read, in bounded memory (checked under a 1 GB address-space limit,
// except under the address sanitizer, which reserves more than that).
TEST(ProbCli, ModelFileThatNeverEnds) {
  std::string dir = make_temp_dir();
  write_file(dir + "/data.txt", GOOD);
  std::string limit = ZEP_MEMORY_MEASURABLE ? "ulimit -v 1000000; " : "";
  RunOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", limit + "exec \"$0\" \"$@\"", ZEP_PROB_BINARY, "data.txt", "--model", "/dev/zero"};
  options.cwd = dir;
  RunResult r = run_zep(options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zep-prob: /dev/zero:1: the file is larger than a model file may be (1048576 bytes)\n");
}

// A data path of any length the system takes: the whole path in the JSON;
// zep's reader, whose messages hold 255 bytes of a name, shows its end.
TEST(ProbCli, LongDataPaths) {
  std::string dir = make_temp_dir();
  std::string path;
  for (char c : {'a', 'b', 'c'}) {
    path += std::string(100, c) + "/";
    mkdir((dir + "/" + path).c_str(), 0777);
  }
  write_file(dir + "/" + path + "data.txt", GOOD);
  write_file(dir + "/" + path + "empty.txt", "# RES CA CB\n");
  write_file(dir + "/data.txt", GOOD);
  ASSERT_EQ(path.size() + 8, 311u);
  RunResult r = run_prob({path + "data.txt", "--model", MODEL}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, run_prob({"data.txt", "--model", MODEL}, dir).out);
  RunResult json = run_prob({path + "data.txt", "--model", MODEL, "--format", "json"}, dir);
  EXPECT_NE(json.out.find("\"input\": \"" + path + "data.txt\",\n"), std::string::npos);
  RunResult empty = run_prob({path + "empty.txt", "--model", MODEL}, dir);
  EXPECT_EQ(empty.status, 1);
  std::string full = path + "empty.txt";
  std::string shown = "..." + full.substr(full.size() - 252);
  EXPECT_EQ(empty.err, general_error("read_data", shown + " has no residue lines"));
}

// Names from the command line and text from the model file reach the
// terminal escaped, as in every program of the family.
TEST(ProbCli, InputTextInMessagesIsEscaped) {
  std::string dir = make_temp_dir();
  write_file(dir + "/d\x1b[31m.txt", GOOD);
  write_file(dir + "/e\x1b]0;x\x07.model", "");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"n\x1b[2J.txt", "--model", MODEL}, "zep-prob: n\\x1b[2J.txt: cannot open: No such file or directory\n"},
      {{"\xff\xc2\x9b.txt", "--model", MODEL},
       "zep-prob: \\xff\\xc2\\x9b.txt: cannot open: No such file or directory\n"},
      {{"d\x1b[31m.txt", "--model", "n\x1b[2J.model"},
       "zep-prob: n\\x1b[2J.model: cannot read the model: No such file or directory\n"},
      {{"d\x1b[31m.txt", "--model", "e\x1b]0;x\x07.model"}, "zep-prob: e\\x1b]0;x\\x07.model:1: the file is empty\n"},
      {{"d\x1b[31m.txt", "--model", MODEL, "-o", "d\x1b[31m.txt"},
       "zep-prob: d\\x1b[31m.txt: is the data file; choose another output file\n"},
      {{"d\x1b[31m.txt", "--model", MODEL, "-o", "n\x1b[2J/out.tsv"},
       "zep-prob: n\\x1b[2J/out.tsv: cannot write: No such file or directory\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.err);
    RunResult r = run_prob(c.args, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

// The JSON is valid whatever bytes the names and the model's provenance
// hold: quotes, backslashes and control characters escaped, bytes that are
// not UTF-8 replaced by U+FFFD, one for each byte.
TEST(ProbCli, JsonStringsAreValidForAnyName) {
  std::string dir = make_temp_dir();
  const std::string name =
      "a\"b\\c\x1b"
      "d\x7f\xc3\xa9\xff\xc0\xaf\xed\xa0\x80\xf0\x9f\x99\x82\xf5\x80\x80.txt";
  const std::string json =
      "\"a\\\"b\\\\c\\u001bd\\u007f\xc3\xa9\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\xf0\x9f\x99\x82"
      "\\ufffd\\ufffd\\ufffd.txt\"";
  write_file(dir + "/" + name, GOOD);
  std::string model = read_file(MODEL);
  write_file(dir + "/" + name + ".model", "# caf\xe9 \xe2\x82\n" + model);
  RunResult r = run_prob({name, "--model", name + ".model", "--format", "json"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("\n  \"input\": " + json + ",\n"), std::string::npos) << r.out.substr(0, 200);
  EXPECT_NE(r.out.find("\n    \"file\": " + json.substr(0, json.size() - 1) + ".model\",\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n      \"caf\\ufffd \\ufffd\\ufffd\",\n"), std::string::npos);
}

// The output replaces a file only as a whole, and never the data file, the
// model or a reference table.
TEST(ProbCli, OutputRule) {
  std::string dir = make_temp_dir();
  write_file(dir + "/data.txt", GOOD);
  write_file(dir + "/out.tsv", "old\n");
  RunResult ok = run_prob({"data.txt", "--model", MODEL, "-o", "out.tsv"}, dir);
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "");
  EXPECT_EQ(read_file(dir + "/out.tsv"), run_prob({dir + "/data.txt", "--model", MODEL}).out);

  write_file(dir + "/zep.model", read_file(MODEL));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"data.txt", "--model", "zep.model", "-o", "data.txt"},
       "zep-prob: data.txt: is the data file; choose another output file\n"},
      {{"data.txt", "--model", "zep.model", "-o", "./zep.model"},
       "zep-prob: ./zep.model: is the model file; choose another output file\n"},
      {{"data.txt", "--model", "zep.model", "-o", ZEP_SOURCE_DIR "/lib/zep/zep.ca"},
       "zep-prob: " ZEP_SOURCE_DIR "/lib/zep/zep.ca: is a reference table; choose another output file\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.err);
    RunResult r = run_prob(c.args, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_EQ(read_file(dir + "/data.txt"), GOOD);
  // A failed write leaves the old output as it was.
  std::string before = read_file(dir + "/out.tsv");
  write_file(dir + "/bad.txt", "# RES CA\n1 A x\n");
  RunResult bad = run_prob({"bad.txt", "--model", MODEL, "-o", "out.tsv"}, dir);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(read_file(dir + "/out.tsv"), before);
}

TEST(ProbCli, StandardInput) {
  RunResult fromFile = run_prob({PROB_DATA + "/ubiquitin_ca_cb.txt", "--model", MODEL});
  RunResult fromStdin = run_prob({"-", "--model", MODEL}, "", read_file(PROB_DATA + "/ubiquitin_ca_cb.txt"));
  EXPECT_EQ(fromStdin.status, 0);
  EXPECT_EQ(fromStdin.out, fromFile.out);
}

// A residue whose whole window has no shift gets no prediction: no letter,
// NA (TSV) or null (JSON) probabilities, and a segment of its own. Residue
// 20 has no neighbour in the file and rests on its own two shifts.
TEST(ProbCli, ResiduesWithoutShiftsGetNoPrediction) {
  std::string dir = make_temp_dir();
  write_file(dir + "/data.txt", "# RES CA CB\n1 A 0 0\n2 G 0 0\n3 A 0 0\n20 A 52 19\n");
  RunResult r = run_prob({"data.txt", "--model", MODEL}, dir);
  ASSERT_EQ(r.status, 0);
  std::vector<std::string> lines = split_lines(r.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "1\tA\tNA\tNA\tNA\t-\t0\tNA\tNA\tNA\tNA\tNA\tNA");
  EXPECT_EQ(lines[3], "3\tA\tNA\tNA\tNA\t-\t0\tNA\tNA\tNA\tNA\tNA\tNA");
  std::vector<TsvRow> rows = tsv_rows(r.out);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].thousandths[0] + rows[3].thousandths[1] + rows[3].thousandths[2], 1000);
  EXPECT_EQ(rows[3].shifts, 2);
  EXPECT_EQ(rows[3].state, 'C');  // one residue is too short for an element

  RunResult json = run_prob({"data.txt", "--model", MODEL, "--format", "json"}, dir);
  ASSERT_EQ(json.status, 0);
  EXPECT_NE(json.out.find("{\"number\": 2, \"residue\": \"G\", \"p_helix\": null, \"p_strand\": null, "
                          "\"p_coil\": null, \"state\": \"-\", \"shifts\": 0, \"d_HA\": null, \"d_CA\": null, "
                          "\"d_CO\": null, \"d_CB\": null, \"d_N\": null, \"d_H\": null}"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"segments\": [\n    {\"state\": \"-\", \"first\": 1, \"last\": 3},\n    "
                          "{\"state\": \"C\", \"first\": 20, \"last\": 20}\n  ]"),
            std::string::npos)
      << json.out;
}

// The secondary shifts are the shift minus the model's center for the
// residue's kind, to three decimals; NA where nothing was assigned or the
// file has no such column.
TEST(ProbCli, SecondaryShiftsAgainstTheModelsCenters) {
  std::string dir = make_temp_dir();
  write_file(dir + "/data.txt", "# RES HA CA CB\n1 A 4.5 52.0 0\n2 G 3.9 45.0 0\n3 V 4.16 61.78 35.0\n");
  RunResult r = run_prob({"data.txt", "--model", MODEL}, dir);
  ASSERT_EQ(r.status, 0);
  model::Model m;
  std::FILE *f = std::fopen(MODEL.c_str(), "r");
  ASSERT_NE(f, nullptr);
  std::string error;
  ASSERT_TRUE(model::read_model(f, MODEL.c_str(), m, error)) << error;
  std::fclose(f);
  auto ppm = [](double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::fabs(d) < 0.0005 ? 0.0 : d);
    return std::string(text);
  };
  std::vector<TsvRow> rows = tsv_rows(r.out);
  ASSERT_EQ(rows.size(), 3u);
  const int A = 0, G = 5, V = 17;
  EXPECT_EQ(rows[0].secondary,
            (std::vector<std::string>{ppm(4.5 - m.center[A][model::NUC_HA]), ppm(52.0 - m.center[A][model::NUC_CA]),
                                      "NA", "NA", "NA", "NA"}));
  EXPECT_EQ(rows[1].secondary[3], "NA");  // a glycine's CB
  EXPECT_EQ(rows[2].secondary[3], ppm(35.0 - m.center[V][model::NUC_CB]));
  EXPECT_EQ(rows[1].secondary[1], ppm(45.0 - m.center[G][model::NUC_CA]));
}

}  // namespace
