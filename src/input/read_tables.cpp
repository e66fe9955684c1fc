// read_shifts_tables / read_table: the reference bands of every present
// nucleus from the library directory.
//
//   any heading line
//   A   52.53   0.80        <- code letter, center, half width (ppm)
//   C   58.49   0.80
//
// Rows may come in any order; a later row for a code replaces an earlier one.
// The table ends at the end of the file or at the first row whose two numbers
// cannot both be read.
#include <cstdio>
#include <cstring>

#include "driver/error.h"
#include "input/readers.h"

namespace {

constexpr int LINE_SIZE = 255;  // a discarded rest of line: 254 characters at most

void refuse_long_token(const char *token, const char *path) {
  if (!token_too_long(token)) return;
  char message[320];
  snprintf(message, sizeof message, "TOKEN LONGER THAN 255 CHARACTERS IN %s", path);
  ERROR(0, "read_table", message);
}

void read_one(int pos, const char *fileName, RefEntry table[NUM_AA_CODES]) {
  if (pos == -1) return;
  char path[256];
  int length = snprintf(path, sizeof path, "%s%s", libPath, fileName);
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) ERROR(0, "read_table", "library path too long");
  FILE *stream = fopen(path, "r");
  if (stream == nullptr) ERROR(1, "dadoz_idodu", path);
  read_table(stream, table, path);
  fclose(stream);
}

}  // namespace

void read_shifts_tables() {
  read_one(HApos, "/zep.ha", HAshift);
  read_one(CApos, "/zep.ca", CAshift);
  read_one(COpos, "/zep.co", COshift);
  read_one(CBpos, "/zep.cb", CBshift);
}

void read_table(FILE *stream, RefEntry table[NUM_AA_CODES], const char *path) {
  char token[TOKEN_SIZE];
  char rest[LINE_SIZE];
  double center = 0.0;
  double halfWidth = 0.0;

  // The heading: its first token is skipped and two numbers are tried, which
  // may run on into the next line; nothing of it is stored.
  bool found = false;
  if (fscanf(stream, "%*s %lf %lf", &center, &halfWidth) != EOF) {
    // The first row: the first line after the heading attempt that begins
    // with a token and two numbers.
    while (!found) {
      bool lineRead = fgets(rest, sizeof rest, stream) != nullptr;
      int got = fscanf(stream, "%256s %lf %lf", token, &center, &halfWidth);
      if (got >= 1) refuse_long_token(token, path);
      if (got == 3)
        found = true;
      else if (!lineRead && got == EOF)
        break;
    }
  }
  if (!found) {
    // A table of zeros would silently mark every residue.
    char message[320];
    snprintf(message, sizeof message, "no reference rows in %s", path);
    ERROR(0, "read_table", message);
  }
  int code = convert_int(token);
  table[code].center = center;
  table[code].halfWidth = halfWidth;

  // Further rows. At the end of the file the token read before stays, so the
  // last row's code is converted once more; a token that follows the last
  // row must itself begin with a valid code letter.
  for (;;) {
    if (fscanf(stream, "%256s", token) == 1) refuse_long_token(token, path);
    code = convert_int(token);
    if (fscanf(stream, "%lf %lf", &table[code].center, &table[code].halfWidth) != 2) break;
  }
}
