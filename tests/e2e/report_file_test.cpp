// The report file on disc: replaced only by a whole report, never emptied by
// a failed run, never interleaved by two runs, never a table of the library.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/error_text.h"
#include "support/run_zep.h"

namespace {

// The shipped library root; a run uses it unless its case builds a library of its own under the
// run's directory.
const std::string LIB = ZEP_SOURCE_DIR "/lib";
const std::string SAMPLES = LIB + "/zep/SAMPLE";
// Written into the report before a run so that any change shows: a run that replaced it leaves
// different text.
const std::string KEPT = "an old report that must survive\n";

// Gathers the bare file names of the directory's direct entries, hidden ones included. Comparing
// the set before and after a run shows a temporary file left behind or a file removed.
std::set<std::string> names_in(const std::string &dir) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Runs zep with `dir` as its working directory, so relative names in `args` resolve there.
RunResult run_in(const std::string &dir, const std::vector<std::string> &args, const std::string &lib = LIB) {
  RunOptions options;
  options.args = args;
  options.cwd = dir;
  options.lib = lib;
  return run_zep(options);
}

}  // namespace

// Each case must end with status 1, the kept file byte for byte as before, and the same names in
// the directory.
TEST(ReportFile, AFailedRunLeavesTheOldReportAsItWasAndNoTemporaryFile) {
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::function<void(const std::string &dir)> setup;
    // The file whose contents must survive; the last two cases name a library table instead of a
    // report, so that table is the kept file.
    std::string report = "report";  // the kept file
  } cases[] = {
      {"a bad data line", {"-i", "bad", "-o", "report"}, nullptr},
      {"a data file without a header", {"-i", "empty", "-o", "report"}, nullptr},
      {"a missing library table",
       {"-i", "data", "-o", "report"},
       [](const std::string &dir) {
         // Only zep.ha is copied, so the other tables are absent from this library and reading
         // them fails.
         std::filesystem::create_directories(dir + "/lib/zep");
         write_file(dir + "/lib/zep/zep.ha", read_file(LIB + "/zep/zep.ha"));
       }},
      {"a directory given as the data file",
       {"-i", "sub", "-o", "report"},
       [](const std::string &dir) { mkdir((dir + "/sub").c_str(), 0755); }},
      {"a report that is a reference table",
       {"-i", "data", "-o", "lib/zep/zep.ca"},
       [](const std::string &dir) {
         // The tables are copied into the run's directory so the report can name one of them
         // without touching the shipped library.
         std::filesystem::create_directories(dir + "/lib/zep");
         for (const char *t : {"zep.ha", "zep.ca", "zep.co", "zep.cb"})
           write_file(dir + "/lib/zep/" + t, read_file(LIB + "/zep/" + t));
       },
       "lib/zep/zep.ca"},
      {"a report that is the model",
       {"-i", "data", "-o", "lib/zep/zep.model"},
       [](const std::string &dir) {
         std::filesystem::create_directories(dir + "/lib/zep");
         for (const char *t : {"zep.ha", "zep.ca", "zep.co", "zep.cb", "zep.model"})
           write_file(dir + "/lib/zep/" + t, read_file(LIB + "/zep/" + t));
       },
       "lib/zep/zep.model"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    // Every case gets all three inputs, so its arguments alone pick the failure: `bad` has "?" as
    // the CA shift of residue 2, and `empty` has no header.
    write_file(dir + "/data", read_file(SAMPLES + "/ci2_bmr4974.txt"));
    write_file(dir + "/bad", "# RES HA CA\n1 M 4.2 55.0\n2 K 4.3 ?\n3 T 4.4 60.0\n");
    write_file(dir + "/empty", "");
    if (c.setup) c.setup(dir);
    // Table cases are not overwritten here: their kept contents are the copied table.
    if (c.report == "report") write_file(dir + "/report", KEPT);
    const std::string before = read_file(dir + "/" + c.report);
    // Taken after setup and before the run, so only what the run itself adds or removes shows up.
    const std::set<std::string> names = names_in(dir);
    // A case that built a lib directory runs against it; the others use the shipped library.
    RunResult r = run_in(dir, c.args, std::filesystem::exists(dir + "/lib") ? dir + "/lib" : LIB);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir + "/" + c.report), before);
    EXPECT_EQ(names_in(dir), names);
  }
}

TEST(ReportFile, ARunKilledAfterTheReportWasStartedLeavesTheOldReport) {
  // The data come through a named pipe that holds back the rest of the file,
  // so the run waits in the reader with the new report started.
  // (SIGINT is left out: a shell starts background jobs with it ignored, and
  // an ignored signal stays ignored.)
  for (const char *sig : {"TERM", "HUP"}) {
    SCOPED_TRACE(sig);
    std::string dir = make_temp_dir();
    write_file(dir + "/report", KEPT);
    // A named pipe blocks zep's open until the shell opens it for writing on descriptor 3, then
    // holds zep in its read after a header and an unfinished line.
    ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
    const std::string command =
        "cd '" + dir + "' && TERM=dumb VELDMARK_LIB='" + LIB + "' sh -c '" + ZEP_BINARY +
        " -i pipe -o report >/dev/null 2>&1 & zep=$!; exec 3>pipe; printf \"# RES CA\\n1 A 52\" >&3;"
        " sleep 0.5; ls -A > during; kill -" +
        sig + " $zep; exec 3>&-; wait $zep; exit 0'";
    // The shell script ends with exit 0 whatever zep's status is, so this only checks that the
    // script itself ran; the signal's effect is judged by the files.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string during = read_file(dir + "/during");
    // The listing taken while zep waited must hold a name containing ".report.", the temporary
    // report.
    EXPECT_NE(during.find(".report."), std::string::npos) << during;  // the report had been started
    EXPECT_EQ(read_file(dir + "/report"), KEPT);
    // Afterwards the temporary name is gone and nothing but these three names remains.
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"report", "pipe", "during"}));
  }
}

TEST(ReportFile, LinksModesAndReadOnlyReports) {
  std::string dir = make_temp_dir();
  write_file(dir + "/data", read_file(SAMPLES + "/ci2_bmr4974.txt"));

  // A link is followed: its target gets the report, the link stays a link.
  write_file(dir + "/target", KEPT);
  ASSERT_EQ(symlink("target", (dir + "/link").c_str()), 0);
  ASSERT_EQ(run_in(dir, {"-i", "data", "-o", "link"}).status, 0);
  struct stat st;
  // lstat rather than stat, so the mode describes the link itself and not its target.
  ASSERT_EQ(lstat((dir + "/link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_NE(read_file(dir + "/target"), KEPT);

  // An existing report keeps its permission bits.
  write_file(dir + "/private", KEPT);
  chmod((dir + "/private").c_str(), 0600);
  ASSERT_EQ(run_in(dir, {"-i", "data", "-o", "private"}).status, 0);
  ASSERT_EQ(stat((dir + "/private").c_str(), &st), 0);
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
  // bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A read-only report fails as it always did; the rename does not get round it.
  if (geteuid() != 0) {
    write_file(dir + "/readonly", KEPT);
    chmod((dir + "/readonly").c_str(), 0444);
    RunResult r = run_in(dir, {"-i", "data", "-o", "readonly"});
    EXPECT_EQ(r.err, open_error("readonly"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir + "/readonly"), KEPT);
  }
}

TEST(ReportFile, TwoRunsAtOnceAlwaysLeaveOneWholeReport) {
  std::string dir = make_temp_dir();
  write_file(dir + "/a", read_file(SAMPLES + "/ci2_bmr4974.txt"));
  write_file(dir + "/b", read_file(SAMPLES + "/ubiquitin_bmr17769.txt"));
  // Each sample is first reported alone, so a report written by two runs at once can be compared
  // with both whole ones.
  ASSERT_EQ(run_in(dir, {"-i", "a", "-o", "ra"}).status, 0);
  ASSERT_EQ(run_in(dir, {"-i", "b", "-o", "rb"}).status, 0);
  const std::string wholeA = mask_date(read_file(dir + "/ra"));
  const std::string wholeB = mask_date(read_file(dir + "/rb"));
  // Both runs write to the same report `r` at once; the two `test ! -s` checks require that
  // neither wrote anything to standard error.
  const std::string command = "cd '" + dir + "' && TERM=dumb VELDMARK_LIB='" + LIB + "' sh -c '" + ZEP_BINARY +
                              " -i a -o r >/dev/null 2>ea & " + ZEP_BINARY +
                              " -i b -o r >/dev/null 2>eb & wait' && test ! -s ea && test ! -s eb";
  // Fifty rounds, because two runs meet in different orders from round to round.
  for (int run = 0; run < 50; run++) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string report = mask_date(read_file(dir + "/r"));
    EXPECT_TRUE(report == wholeA || report == wholeB) << report;
    // After every round only these seven names exist: no temporary file outlives either run.
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"a", "b", "ra", "rb", "r", "ea", "eb"}));
  }
}

TEST(ReportFile, ThreeLetterNamesGiveTheResiduesOfTheirOneLetterCodes) {
  // The report shows each name as read; everything else is as for one-letter codes.
  const std::string one = "# RES HA CA\n1 R 4.3 56.1\n2 E 4.2 56.9\n3 Q 4.3 55.8\n4 K 4.3 56.4\n5 W 4.7 57.3\n";
  const std::string three =
      "# RES HA CA\n1 ARG 4.3 56.1\n2 glu 4.2 56.9\n3 Gln 4.3 55.8\n4 LYS 4.3 56.4\n5 trp 4.7 57.3\n";
  std::string dir = make_temp_dir();
  write_file(dir + "/one", one);
  write_file(dir + "/three", three);
  ASSERT_EQ(run_in(dir, {"-i", "one", "-o", "r1"}).status, 0);
  ASSERT_EQ(run_in(dir, {"-i", "three", "-o", "r3"}).status, 0);
  std::string fromThree = mask_date(read_file(dir + "/r3"));
  const char *names[][2] = {{"ARG", "R"}, {"glu", "E"}, {"Gln", "Q"}, {"LYS", "K"}, {"trp", "W"}};
  for (auto &name : names) {
    // Each three-letter name is found with two spaces on both sides, 7 characters in all, and
    // replaced by the one-letter code padded the same way. `find` takes the first match, so each
    // name is assumed to appear once in that form.
    size_t at = fromThree.find("  " + std::string(name[0]) + "  ");
    ASSERT_NE(at, std::string::npos) << name[0];
    fromThree.replace(at, 7, "  " + std::string(name[1]) + "  ");
  }
  size_t at = fromThree.find("Input.....:                 three");
  ASSERT_NE(at, std::string::npos);
  // 33 is the length of "Input.....:" plus 17 spaces plus "three"; with "one" in its place, the
  // rest of the two reports must match exactly.
  fromThree.replace(at, 33, "Input.....:                 one");
  EXPECT_EQ(fromThree, mask_date(read_file(dir + "/r1")));
}
