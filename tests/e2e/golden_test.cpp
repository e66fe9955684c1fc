// Whole reports of the real binary on real samples and small fixtures,
// compared byte for byte with the expected files (the date line masked),
// with the console text and the exit status.
//
// To regenerate the expected files after a deliberate change, run the test
// binary with ZEP_REGENERATE=1 and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/console_text.h"
#include "support/run_zep.h"

namespace {

const std::string GOLDEN = ZEP_TEST_DATA "/golden";
const std::string SAMPLES = ZEP_SOURCE_DIR "/lib/zep/SAMPLE";

struct GoldenCase {
  std::string name;   // expected files are <name>.report and <name>.stdout
  std::string input;  // data file; copied into the run's directory under its own name
  bool filtered;
  std::string err = "";  // standard error: a warning on the data, or nothing
};

// Where the residue numbers do not go up by one the report is as it always
// was; a warning on standard error names the first place.
std::string numbering_warning(const std::string &file, const std::string &first, const std::string &more) {
  return file + ": warning: " + first + " (and at " + more + "); zep takes consecutive lines as neighbours\n";
}

std::string base_name(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// The first line where two texts differ, for a readable failure.
std::string first_difference(const std::string &expected, const std::string &actual) {
  std::istringstream e(expected), a(actual);
  std::string le, la;
  for (int line = 1;; line++) {
    bool he = static_cast<bool>(std::getline(e, le));
    bool ha = static_cast<bool>(std::getline(a, la));
    if (!he && !ha) return "texts differ only in their last line end";
    if (!he || !ha || le != la)
      return "line " + std::to_string(line) + ":\n  expected: " + (he ? le : "<end>") +
             "\n  actual:   " + (ha ? la : "<end>");
  }
}

void compare_or_regenerate(const std::string &expectedPath, const std::string &actual) {
  if (getenv("ZEP_REGENERATE") != nullptr) {
    write_file(expectedPath, actual);
    return;
  }
  ASSERT_TRUE(file_exists(expectedPath)) << expectedPath << " is missing; run with ZEP_REGENERATE=1";
  std::string expected = read_file(expectedPath);
  EXPECT_TRUE(expected == actual) << expectedPath << "\n" << first_difference(expected, actual);
}

std::vector<GoldenCase> cases() {
  std::vector<GoldenCase> all;
  for (const char *sample : {"calbindin_bmr16340", "ci2_bmr4974", "engrailed_hd_bmr15536", "parvalbumin_bmr15517",
                             "src_sh3_bmr6197", "ubiquitin_bmr17769"})
    all.push_back({sample, SAMPLES + "/" + sample + ".txt", false});
  all.push_back({"ubiquitin_bmr17769_filtered", SAMPLES + "/ubiquitin_bmr17769.txt", true});
  // One to four nuclei (the consensus shows only from three on), columns
  // that are read and discarded, and residue numbers of every width and
  // sign. (A file that ends inside its header is no data set: the bad-input
  // catalogue holds it.)
  for (const char *fixture : {"one_nucleus", "two_nuclei", "three_nuclei", "four_nuclei", "extra_columns"})
    all.push_back({fixture, GOLDEN + "/" + fixture + ".txt", false});
  all.push_back({"wide_numbers", GOLDEN + "/wide_numbers.txt", false,
                 numbering_warning("wide_numbers.txt", "residue numbers jump from -3 to 995", "1 more place")});
  // A real sample with residues 20-24 and 40-41 left out: the report is the
  // one zep has always written, helices drawn across the gaps included.
  all.push_back({"numbering_gaps", GOLDEN + "/numbering_gaps.txt", false,
                 numbering_warning("numbering_gaps.txt", "residue numbers jump from 19 to 25", "1 more place")});
  all.push_back({"four_nuclei_filtered", GOLDEN + "/four_nuclei.txt", true});
  all.push_back({"two_nuclei_filtered", GOLDEN + "/two_nuclei.txt", true});
  return all;
}

// Runs the case in `dir` with the library under `lib`; checks the console
// and returns the report, its date masked.
std::string run_case(const GoldenCase &c, const std::string &dir, const std::string &lib) {
  std::string input = base_name(c.input);
  write_file(dir + "/" + input, read_file(c.input));
  RunOptions options;
  options.args = {"-i", input, "-o", "report"};
  if (c.filtered) options.args.push_back("-f");
  options.cwd = dir;
  options.lib = lib;
  RunResult r = run_zep(options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.out, banner() + confirmation("report"));
  return mask_date(read_file(dir + "/report"));
}

}  // namespace

TEST(Golden, WholeReports) {
  for (const GoldenCase &c : cases()) {
    SCOPED_TRACE(c.name);
    std::string dir = make_temp_dir();
    compare_or_regenerate(GOLDEN + "/expected/" + c.name + ".report", run_case(c, dir, ZEP_SOURCE_DIR "/lib"));
  }
}

TEST(Golden, DateLineIsTheOnlyMaskedText) {
  std::string dir = make_temp_dir();
  write_file(dir + "/data", read_file(SAMPLES + "/ci2_bmr4974.txt"));
  RunOptions options;
  options.args = {"-i", "data", "-o", "report"};
  options.cwd = dir;
  ASSERT_EQ(run_zep(options).status, 0);
  std::string report = read_file(dir + "/report");
  // "#  Date......:" then the ctime text: "Www Mmm dd hh:mm:ss yyyy\n", no blank line after it.
  size_t at = report.find("#  Date......:                 ");
  ASSERT_NE(at, std::string::npos);
  std::string date = report.substr(at + 31, 25);
  EXPECT_EQ(date[24], '\n');
  EXPECT_EQ(date.substr(13, 1), ":");
  EXPECT_EQ(report.substr(at + 31 + 25, 3), "###");
}

TEST(Golden, ACbTableWithoutGlycineGivesTheSameReports) {
  // Glycine has no C-beta: the samples give their glycines a CB of 0.000,
  // which never reads the table's glycine row, so a table without one must
  // give the very same reports.
  for (const GoldenCase &c : cases()) {
    if (c.input.rfind(SAMPLES, 0) != 0) continue;
    SCOPED_TRACE(c.name);
    std::string dir = make_temp_dir();
    std::string lib = dir + "/lib";
    std::filesystem::create_directories(lib + "/zep");
    for (const char *table : {"zep.ha", "zep.ca", "zep.co"})
      write_file(lib + "/zep/" + table, read_file(ZEP_SOURCE_DIR "/lib/zep/" + std::string(table)));
    std::string cb = read_file(ZEP_SOURCE_DIR "/lib/zep/zep.cb");
    size_t row = cb.find("\nG ");
    ASSERT_NE(row, std::string::npos);
    cb.erase(row + 1, cb.find('\n', row + 1) - row);
    ASSERT_EQ(cb.find("\nG "), std::string::npos);
    write_file(lib + "/zep/zep.cb", cb);
    std::string expected = read_file(GOLDEN + "/expected/" + c.name + ".report");
    std::string actual = run_case(c, dir, lib);
    EXPECT_TRUE(expected == actual) << first_difference(expected, actual);
  }
}
