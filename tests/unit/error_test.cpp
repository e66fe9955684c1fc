// ERROR's message table: exact lines on standard error, nothing on standard
// output, exit status 1 for the fatal codes, 0 returned by codes 4 and 13.
#include "driver/error.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/capture.h"
#include "support/error_text.h"

namespace {

struct ErrorCase {
  int code;
  std::string err;
  int status;  // -1 here: ERROR returned and the child went on
};

}  // namespace

TEST(Error, EveryCodeWritesExactlyItsLines) {
  const std::string first = "ERROR: in routine rtn\n";
  const ErrorCase cases[] = {
      {1, first + "       - unable to open file TXT\n" + TERMINATION, 1},
      {2, first + "       - bad string conversion\n       - unable to read parameter TXT\n" + TERMINATION, 1},
      {3, first + "       - cannot find parameter TXT in config file\n" + TERMINATION, 1},
      {4, first + "       - TXT TEST ERROR\n", -1},
      // The one fatal block without a termination line.
      {5, first + "       - a short amino acid code has been given which is not valid: TXT\n", 1},
      {6, first + "       - parameter type mismatch for TXT\n" + TERMINATION, 1},
      {7, first + "       - too many mixing times in the .pks file\n" + TERMINATION, 1},
      {8, first + "       - incorrect number of mixing times in the .pks file\n" + TERMINATION, 1},
      {9, first + "       - improper file header format in TXT\n" + TERMINATION, 1},
      {10, first + "       - between 1 and 16 mixing times are required\n" + TERMINATION, 1},
      {11, first + "       - an invalid path id has been encountered\n" + TERMINATION, 1},
      {12, first + "       - the default config file cannot be found\n       - cannot find file TXT\n" + TERMINATION,
       1},
      {13,
       first + "       - a real parameter has been found while searching for integer parameter TXT\n"
               "       - Truncation will occur\n       - execution continuing\n",
       -1},
      // Every other code takes the general form: a full stop, the text as it stands.
      {0, "ERROR: in routine rtn.\n       TXT\n" + TERMINATION, 1},
      {-1, "ERROR: in routine rtn.\n       TXT\n" + TERMINATION, 1},
      {14, "ERROR: in routine rtn.\n       TXT\n" + TERMINATION, 1},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    RunResult r = run_in_child([&] {
      int returned = ERROR(c.code, "rtn", "TXT");
      // Only the non-fatal codes get here; mark how they came back.
      fprintf(stderr, "returned %d\n", returned);
      _exit(42);
    });
    if (c.status == -1) {
      EXPECT_EQ(r.err, c.err + "returned 0\n");
      EXPECT_EQ(r.status, 42);
    } else {
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.status, c.status);
    }
    EXPECT_EQ(r.out, "");
  }
}

TEST(Error, GeneralFormPrintsAMultiLineTextUnindented) {
  RunResult r =
      run_in_child([] { ERROR(0, "read_data", "MAX_RES_NUM exceeded.  \nChange the value in main then recompile"); });
  EXPECT_EQ(r.err,
            "ERROR: in routine read_data.\n       MAX_RES_NUM exceeded.  \nChange the value in main then recompile\n" +
                TERMINATION);
  EXPECT_EQ(r.status, 1);
}

TEST(Error, PendingStandardOutputComesOutBeforeTheBlock) {
  // A prompt still in the stdout buffer must not be lost when the run ends.
  RunResult r = run_in_child([] {
    printf(">> ");
    ERROR(1, "dadoz_idodu", "x");
  });
  EXPECT_EQ(r.out, ">> ");
  EXPECT_EQ(r.status, 1);
}
