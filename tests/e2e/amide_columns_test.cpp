// zep's report is the same byte for byte whether or not the data file
// carries the amide N and H columns, which only zep-prob reads.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run_zep.h"

namespace {

// The data file with the columns named N and H taken out of the header
// and of every record.
std::string without_amide(const std::string &text) {
  std::istringstream in(text);
  std::string line, out;
  std::vector<bool> keep;
  bool data = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (!data && !w.empty() && w[0] == "#") {
      data = true;
      keep.assign(w.size(), true);
      for (std::size_t i = 2; i < w.size(); i++) keep[i] = w[i] != "N" && w[i] != "H";
    } else if (!data || w.size() != keep.size()) {
      out += line + "\n";
      continue;
    }
    std::string kept;
    for (std::size_t i = 0; i < w.size(); i++)
      if (keep[i]) kept += (kept.empty() ? "" : " ") + w[i];
    out += kept + "\n";
  }
  return out;
}

std::string report_of(const std::string &dir, const std::string &data, bool filtered) {
  write_file(dir + "/data", data);
  RunOptions options;
  options.args = {"-i", "data", "-o", "report"};
  if (filtered) options.args.push_back("-f");
  options.cwd = dir;
  RunResult r = run_zep(options);
  EXPECT_EQ(r.status, 0);
  return mask_date(read_file(dir + "/report"));
}

TEST(AmideColumns, ReportIsTheSameWithAndWithoutThem) {
  for (const char *file : {"bmr4974_ci2.zep", "bmr15536_engrailed.zep", "bmr5358_bpti.zep"}) {
    SCOPED_TRACE(file);
    std::string with = read_file(std::string(ZEP_SOURCE_DIR "/tests/star2zep/data/") + file);
    ASSERT_NE(with.find(" N H\n"), std::string::npos);
    std::string without = without_amide(with);
    ASSERT_EQ(without.find(" N H"), std::string::npos);
    std::string dir = make_temp_dir();
    for (bool filtered : {false, true})
      EXPECT_EQ(report_of(dir, with, filtered), report_of(dir, without, filtered)) << "filtered " << filtered;
  }
}

}  // namespace
