// -h/--help and --version: answered before anything else, so that they work
// without a library directory and show no banner.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/main.h"

namespace {

const char USAGE[] =
    "Usage: zep [-i DATA] [-o REPORT] [-f]\n"
    "       zep -h | --help | --version\n"
    "Secondary structure from backbone chemical shifts. A file name that is not\n"
    "given is asked for at the console.\n"
    "\n"
    "  -i DATA      the shift data file; - reads standard input (then -o is needed)\n"
    "  -o REPORT    the report file (asked for when missing; Return gives \"out\");\n"
    "               - writes the report to standard output and the rest to\n"
    "               standard error\n"
    "  -f           show the index that each residue's structure implies\n"
    "  -h, --help   this text\n"
    "  --version    the program's version\n"
    "\n"
    "Environment: VELDMARK_LIB is the directory that holds zep/ with the reference\n"
    "tables zep.ha, zep.ca, zep.co and zep.cb (./lib when unset).\n"
    "\n"
    "Data file: free preamble lines, then a header such as \"# RES HA CA CO CB\"\n"
    "(\"#\" alone, one ignored word, the column names; a column C is read as CO\n"
    "when there is no CO), then one line per residue: number, one-letter code (or\n"
    "three-letter name), one value per column.\n"
    "\n"
    "Exit status: 0 when the report was written, 1 for any failure.\n"
    "Manual: man zep\n";

// A text that did not reach standard output (a full disc, a closed
// descriptor) must not end with status 0: the same line as the other
// programs of the family.
int written() {
  if (fflush(stdout) == 0 && !ferror(stdout)) return 0;
  fprintf(stderr, "zep: standard output: cannot write: %s\n", strerror(errno));
  return 1;
}

}  // namespace

int print_usage_or_version(int argc, char *argv[]) {
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0) {
      fputs(USAGE, stdout);
      return written();
    }
    if (strcmp(argv[i], "--version") == 0) {
      printf("zep (ZEP) %.1f\n", ZEP_VERSION);
      return written();
    }
  }
  return -1;
}
