// ERROR: the fixed message table. Detail lines are indented by seven blanks;
// most blocks end with the termination line. The table holds more codes than
// this program raises: they belong to the reporter.
#include "driver/error.h"

#include <cstdio>

namespace {

void first_line(const char *routine) { fprintf(stderr, "ERROR: in routine %s\n", routine); }

void termination() { fputs("       - program termination\n", stderr); }

}  // namespace

int ERROR(int errorCode, const char *routine, const char *text) {
  // A prompt or notice still buffered on standard output comes first.
  fflush(stdout);
  switch (errorCode) {
    case 1:
      first_line(routine);
      fprintf(stderr, "       - unable to open file %s\n", text);
      break;
    case 2:
      first_line(routine);
      fputs("       - bad string conversion\n", stderr);
      fprintf(stderr, "       - unable to read parameter %s\n", text);
      break;
    case 3:
      first_line(routine);
      fprintf(stderr, "       - cannot find parameter %s in config file\n", text);
      break;
    case 4:
      first_line(routine);
      fprintf(stderr, "       - %s TEST ERROR\n", text);
      return 0;
    case 5:
      // The only fatal block without a termination line.
      first_line(routine);
      fputs("       - a short amino acid code has been given ", stderr);
      fprintf(stderr, "which is not valid: %s\n", text);
      end_process(1);
    case 6:
      first_line(routine);
      fprintf(stderr, "       - parameter type mismatch for %s\n", text);
      break;
    case 7:
      first_line(routine);
      fputs("       - too many mixing times in the .pks file\n", stderr);
      break;
    case 8:
      first_line(routine);
      fputs("       - incorrect number of mixing times in the .pks file\n", stderr);
      break;
    case 9:
      first_line(routine);
      fprintf(stderr, "       - improper file header format in %s\n", text);
      break;
    case 10:
      first_line(routine);
      fputs("       - between 1 and 16 mixing times are required\n", stderr);
      break;
    case 11:
      first_line(routine);
      fputs("       - an invalid path id has been encountered\n", stderr);
      break;
    case 12:
      first_line(routine);
      fputs("       - the default config file cannot be found\n", stderr);
      fprintf(stderr, "       - cannot find file %s\n", text);
      break;
    case 13:
      first_line(routine);
      fputs("       - a real parameter has been found while ", stderr);
      fprintf(stderr, "searching for integer parameter %s\n", text);
      fputs("       - Truncation will occur\n", stderr);
      fputs("       - execution continuing\n", stderr);
      return 0;
    default:
      // The general form: a full stop after the routine, the text unchanged.
      fprintf(stderr, "ERROR: in routine %s.\n", routine);
      fprintf(stderr, "       %s\n", text);
      break;
  }
  termination();
  // A failure must not look like success: every fatal code exits with 1.
  end_process(1);
}
