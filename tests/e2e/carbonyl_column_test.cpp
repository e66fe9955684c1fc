// A column named C, as NMR-STAR, NEF and TALOS name the carbonyl, is read as
// CO: the real samples with their CO column renamed give the very same
// reports, in zep and in zep-prob, which reads through zep's reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "e2e/console_text.h"
#include "support/run_zep.h"

namespace {

const std::string SAMPLES = ZEP_SOURCE_DIR "/lib/zep/SAMPLE";
const char *const SAMPLE_NAMES[] = {"calbindin_bmr16340",   "ci2_bmr4974",     "engrailed_hd_bmr15536",
                                    "parvalbumin_bmr15517", "src_sh3_bmr6197", "ubiquitin_bmr17769"};
const std::string HEADER = "# RES HA CA CO CB\n";

std::string sample(const std::string &name) { return read_file(SAMPLES + "/" + name + ".txt"); }

// The sample with its header line replaced.
std::string with_header(const std::string &text, const std::string &header) {
  std::string out = text;
  size_t at = out.find(HEADER);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) out.replace(at, HEADER.size(), header);
  return out;
}

// The sample with a C column after the four, holding CO + 5 ppm: a value
// that would change the report if it were read.
std::string with_extra_c(const std::string &text) {
  std::istringstream in(with_header(text, "# RES HA CA CO CB C\n"));
  std::string out, line;
  bool data = false;
  while (std::getline(in, line)) {
    if (data) {
      std::istringstream words(line);
      std::string number, code;
      double ha, ca, co, cb;
      if (words >> number >> code >> ha >> ca >> co >> cb) {
        line += ' ';
        line += std::to_string(co + 5.0);
      }
    }
    data = data || line.rfind("# RES", 0) == 0;
    out += line + "\n";
  }
  return out;
}

struct ZepRun {
  RunResult result;
  std::string report;  // date masked
};

// zep on `text`, always under the same name, so that reports compare whole.
ZepRun zep_on(const std::string &dir, const std::string &text) {
  write_file(dir + "/data", text);
  RunOptions options;
  options.args = {"-i", "data", "-o", "report"};
  options.cwd = dir;
  ZepRun run{run_zep(options), ""};
  run.report = mask_date(read_file(dir + "/report"));
  return run;
}

const std::string BOTH_WARNING =
    "data: warning: the header names both CO and C; the CO column is read, the C column discarded\n";

}  // namespace

TEST(CarbonylColumn, CReadsAsCOInEverySample) {
  for (const char *name : SAMPLE_NAMES) {
    SCOPED_TRACE(name);
    std::string dir = make_temp_dir();
    ZepRun original = zep_on(dir, sample(name));
    ZepRun renamed = zep_on(dir, with_header(sample(name), "# RES HA CA C CB\n"));
    ASSERT_EQ(original.result.status, 0);
    EXPECT_EQ(renamed.result.status, 0);
    EXPECT_EQ(renamed.result.err, "");
    EXPECT_EQ(renamed.result.out, banner() + confirmation("report"));
    EXPECT_EQ(renamed.report, original.report);
    // The CO column shows (not NA) and matters.
    EXPECT_EQ(renamed.report.find("     NA  "), std::string::npos);
  }
}

TEST(CarbonylColumn, BesideCOTheCColumnIsDiscardedWithAWarning) {
  for (const char *name : SAMPLE_NAMES) {
    SCOPED_TRACE(name);
    std::string dir = make_temp_dir();
    ZepRun original = zep_on(dir, sample(name));
    ZepRun both = zep_on(dir, with_extra_c(sample(name)));
    EXPECT_EQ(both.result.status, 0);
    EXPECT_EQ(both.result.err, BOTH_WARNING);
    EXPECT_EQ(both.result.out, banner() + confirmation("report"));
    EXPECT_EQ(both.report, original.report);
  }
}

TEST(CarbonylColumn, ZepProbReadsCAsCO) {
  const std::string zepProb = std::string(ZEP_BINARY).substr(0, std::string(ZEP_BINARY).rfind('/')) + "/zep-prob";
  if (access(zepProb.c_str(), X_OK) != 0) GTEST_SKIP() << "zep-prob is not built";
  auto prob = [&](const std::string &dir, const std::string &text) {
    write_file(dir + "/data", text);
    RunOptions options;
    options.program = zepProb;
    options.args = {"data"};
    options.cwd = dir;
    return run_zep(options);
  };
  for (const char *name : {"ci2_bmr4974", "ubiquitin_bmr17769"}) {
    SCOPED_TRACE(name);
    std::string dir = make_temp_dir();
    RunResult original = prob(dir, sample(name));
    RunResult renamed = prob(dir, with_header(sample(name), "# RES HA CA C CB\n"));
    RunResult withoutCO = prob(dir, with_header(sample(name), "# RES HA CA X CB\n"));
    RunResult both = prob(dir, with_extra_c(sample(name)));
    ASSERT_EQ(original.status, 0) << original.err;
    EXPECT_EQ(renamed.status, 0);
    EXPECT_EQ(renamed.err, "");
    EXPECT_EQ(renamed.out, original.out);
    // Without the carbonyl the probabilities differ: the test above means something.
    EXPECT_NE(withoutCO.out, original.out);
    EXPECT_EQ(both.err, BOTH_WARNING);
    EXPECT_EQ(both.out, original.out);
  }
}
