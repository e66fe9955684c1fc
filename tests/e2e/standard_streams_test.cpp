// zep in a pipe: "-i -" reads the data from standard input, "-o -" writes
// the report to standard output and everything else (banner, questions,
// confirmation) to standard error, so that the report alone flows on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "e2e/console_text.h"
#include "support/run_zep.h"

namespace {

const std::string LIB = ZEP_SOURCE_DIR "/lib";
const std::string SAMPLE = LIB + "/zep/SAMPLE/ci2_bmr4974.txt";
const std::string BIN_DIR = std::string(ZEP_BINARY).substr(0, std::string(ZEP_BINARY).rfind('/'));

std::string confirmation_of_standard_output() { return "\n\n\n** Output written to standard output\n\n\n"; }

// The report's input line names the data file as the command line gave it;
// for comparisons across runs that named it differently.
std::string with_input_name(const std::string &report, const std::string &name) {
  const std::string label = "#  Input.....:                 ";
  size_t at = report.find(label);
  if (at == std::string::npos) return report;
  at += label.size();
  return report.substr(0, at) + name + report.substr(report.find('\n', at));
}

RunResult run_in(const std::string &dir, std::vector<std::string> args, const std::string &input = "") {
  RunOptions options;
  options.args = std::move(args);
  options.input = input;
  options.cwd = dir;
  return run_zep(options);
}

}  // namespace

TEST(StandardStreams, ReportOnStandardOutputAndTheConsoleOnStandardError) {
  std::string dir = make_temp_dir();
  write_file(dir + "/data", read_file(SAMPLE));
  RunResult file = run_in(dir, {"-i", "data", "-o", "report"});
  ASSERT_EQ(file.status, 0) << file.err;
  const std::string expected = mask_date(read_file(dir + "/report"));

  struct Case {
    const char *name;
    std::vector<std::string> args;
    std::string input;
    std::string err;
    std::string inputName;  // as the report's header shows it
  } cases[] = {
      {"-o - with a data file", {"-i", "data", "-o", "-"}, "", banner() + confirmation_of_standard_output(), "data"},
      {"-i - and -o -",
       {"-i", "-", "-o", "-"},
       read_file(SAMPLE),
       banner() + confirmation_of_standard_output(),
       "standard input"},
      // The question is asked on standard error and answered on standard input.
      {"-o - asks for the data file on standard error",
       {"-o", "-"},
       "data\n",
       banner() + input_question(LIB + "/zep") + confirmation_of_standard_output(),
       "data"},
      {"-o - first, the last -o wins",
       {"-o", "report", "-o", "-", "-i", "data"},
       "",
       banner() + confirmation_of_standard_output(),
       "data"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = run_in(dir, c.args, c.input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(mask_date(r.out), with_input_name(expected, c.inputName));
    EXPECT_FALSE(file_exists(dir + "/-"));
  }
}

TEST(StandardStreams, ReadingStandardInputGivesTheReportOfTheFile) {
  // The same report whether the data come from the file or through a pipe,
  // but for the input line, which names standard input as zep-prob does.
  std::string dir = make_temp_dir();
  write_file(dir + "/data", read_file(SAMPLE));
  RunResult fromFile = run_in(dir, {"-i", "data", "-o", "file.report"});
  RunResult fromStdin = run_in(dir, {"-i", "-", "-o", "stdin.report"}, read_file(SAMPLE));
  ASSERT_EQ(fromFile.status, 0);
  ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
  EXPECT_EQ(fromStdin.out, banner() + confirmation("stdin.report"));
  std::string stdinReport = mask_date(read_file(dir + "/stdin.report"));
  EXPECT_NE(stdinReport.find("#  Input.....:                 standard input\n"), std::string::npos);
  EXPECT_EQ(stdinReport, with_input_name(mask_date(read_file(dir + "/file.report")), "standard input"));
}

TEST(StandardStreams, FailuresAsForFiles) {
  std::string dir = make_temp_dir();
  write_file(dir + "/data", read_file(SAMPLE));

  // "-i -" is standard input exactly as /dev/stdin was: the report must be
  // named. (zep ends before it reads standard input, so none is written to
  // it: a write after its end would be a broken pipe here.)
  RunResult dash = run_in(dir, {"-i", "-"});
  RunResult devStdin = run_in(dir, {"-i", "/dev/stdin"});
  EXPECT_EQ(dash.status, 1);
  EXPECT_EQ(dash.out, devStdin.out);
  EXPECT_EQ(dash.err, devStdin.err);
  EXPECT_EQ(dash.err, general_error("get_user_input",
                                    "the data come on standard input, so the report file must be named with -o"));
  EXPECT_FALSE(file_exists(dir + "/report"));

  // Data that are no data name standard input in the message.
  RunResult empty = run_in(dir, {"-i", "-", "-o", "-"}, "no header here\n");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, banner() + general_error("read_data",
                                                "no header line (a line whose first word is \"#\" alone, then a "
                                                "word, then the column names) was found in standard input"));

  // A report that cannot be written to standard output is a failure, not a
  // confirmation.
  RunOptions full;
  full.program = "/bin/sh";
  full.args = {"-c", "exec \"$0\" -i data -o - >/dev/full", ZEP_BINARY};
  full.cwd = dir;
  RunResult r = run_zep(full);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, banner() + general_error("output_struc", "cannot write the report to standard output"));
}

TEST(StandardStreams, ATypedDashIsAFileName) {
  // Only the command line knows "-": at the question it names a file as it
  // always did, and the console stays on standard output.
  std::string dir = make_temp_dir();
  write_file(dir + "/data", read_file(SAMPLE));
  RunResult r = run_in(dir, {"-i", "data"}, "-\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, banner() + output_question() + confirmation("-"));
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(file_exists(dir + "/-"));
}

TEST(StandardStreams, ConverterZepAndExportInOnePipe) {
  // star2zep ENTRY | zep -i - -o - | zep-export -, against the same steps
  // through files: the same export and the same report.
  const std::string star2zep = BIN_DIR + "/star2zep", exporter = BIN_DIR + "/zep-export";
  if (access(star2zep.c_str(), X_OK) != 0 || access(exporter.c_str(), X_OK) != 0)
    GTEST_SKIP() << "the companion programs are not built";
  const std::string entry = ZEP_SOURCE_DIR "/examples/bmr4974_ci2.str";
  std::string dir = make_temp_dir();

  RunOptions pipe;
  pipe.program = "/bin/sh";
  pipe.args = {"-c",       "\"$1\" \"$4\" | \"$2\" -i - -o - 2>zep.err | tee pipe.report | \"$3\" -",
               "sh",       star2zep,
               ZEP_BINARY, exporter,
               entry};
  pipe.cwd = dir;
  RunResult piped = run_zep(pipe);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(read_file(dir + "/zep.err"), banner() + confirmation_of_standard_output());

  RunOptions files;
  files.program = "/bin/sh";
  files.args = {"-c",       "\"$1\" \"$4\" -o d.txt && \"$2\" -i d.txt -o d.report >/dev/null && \"$3\" d.report",
                "sh",       star2zep,
                ZEP_BINARY, exporter,
                entry};
  files.cwd = dir;
  RunResult stepwise = run_zep(files);
  ASSERT_EQ(stepwise.status, 0) << stepwise.err;

  ASSERT_FALSE(stepwise.out.empty());
  EXPECT_EQ(piped.out, stepwise.out);
  EXPECT_EQ(mask_date(read_file(dir + "/pipe.report")),
            with_input_name(mask_date(read_file(dir + "/d.report")), "standard input"));
}
