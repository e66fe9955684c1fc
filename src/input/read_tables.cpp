// read_shifts_tables / read_table: the reference bands of every present
// nucleus from the library directory.
//
//   any heading line
//   A   52.53   0.80        <- code letter, center, half width (ppm)
//   C   58.49   0.80
//
// Rows may come in any order; a later row for a code replaces an earlier one.
// The table ends at the end of the file or at the first row whose two numbers
// cannot both be read. What follows that row is never read. A NUL byte met on
// the way, or a file that goes on past TABLE_FILE_LIMIT bytes, is refused.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/error.h"
#include "input/input_text.h"
#include "input/readers.h"
#include "io/message_text.h"

namespace {

constexpr int LINE_SIZE = 255;  // a discarded rest of line: 254 characters at most

// Messages name the table by its path as io::shown shows it.
[[noreturn]] void table_error(const std::string &message) {
  ERROR(0, "read_table", message.c_str());
  end_process(1);  // not reached
}

// A NUL byte is no text: the table cannot be read past it.
void refuse_nul(const InputText &text, const std::string &name) {
  if (text.at_nul()) table_error("a NUL byte on line " + std::to_string(text.nul_line()) + " of " + name);
}

// A table that the reader follows to its limit never ends (a device, a
// FIFO): its end was never seen.
void refuse_cut(const InputText &text, const std::string &name) {
  if (text.cut() && text.at_end())
    table_error(name + " is larger than " + std::to_string(TABLE_FILE_LIMIT >> 20) + " MiB");
}

void refuse_long_token(const char *token, const std::string &name) {
  if (token_too_long(token)) table_error("TOKEN LONGER THAN 255 CHARACTERS IN " + name);
}

// A band of 0 +- 0 (no row) or one that is not a number would give every
// residue of that kind an index without a word.
void check_rows(const RefEntry table[NUM_AA_CODES], const std::string &name) {
  for (int code = 0; code < NUM_AA_CODES; code++) {
    const RefEntry &row = table[code];
    if (std::isfinite(row.center) && std::isfinite(row.halfWidth) && row.halfWidth >= 0) continue;
    table_error("the row of " + std::string(1, AA_LETTERS[code]) + " in " + name +
                " needs a finite center and a finite half width of 0 or more");
  }
}

// A residue with a shift of this nucleus is compared with its code's band,
// so it needs the row. One whose shift is 0.0 (not assigned) never reads
// it: glycine has no C-beta, and a CB table need not give it a row.
void check_residues_have_rows(const ShiftRecord residues[], const bool rowRead[NUM_AA_CODES], const std::string &name) {
  for (int k = 0; k < numData; k++) {
    if (residues[k].shift == 0.0 || rowRead[residues[k].aa]) continue;
    table_error("no row for residue code " + std::string(1, AA_LETTERS[residues[k].aa]) + " in " + name);
  }
}

void read_one(int pos, const char *fileName, RefEntry table[NUM_AA_CODES], const ShiftRecord residues[]) {
  if (pos == -1) return;
  char path[256];
  int length = snprintf(path, sizeof path, "%s%s", libPath, fileName);
  if (length < 0 || static_cast<size_t>(length) >= sizeof path) ERROR(0, "read_table", "library path too long");
  FILE *stream = fopen(path, "r");
  if (stream == nullptr) ERROR(1, "dadoz_idodu", io::shown(path).c_str());
  bool rowRead[NUM_AA_CODES] = {};
  read_table(stream, table, path, rowRead);
  fclose(stream);
  check_residues_have_rows(residues, rowRead, io::shown(path));
}

}  // namespace

void read_shifts_tables() {
  read_one(HApos, "/zep.ha", HAshift, HA);
  read_one(CApos, "/zep.ca", CAshift, CA);
  read_one(COpos, "/zep.co", COshift, CO);
  read_one(CBpos, "/zep.cb", CBshift, CB);
}

void read_table(FILE *stream, RefEntry table[NUM_AA_CODES], const char *path, bool *rowRead) {
  bool ignored[NUM_AA_CODES];
  if (rowRead == nullptr) rowRead = ignored;
  const InputText text(stream, TABLE_FILE_LIMIT);
  FILE *in = text.stream();
  const std::string name = io::shown(path);
  char token[TOKEN_SIZE];
  char rest[LINE_SIZE];
  double center = 0.0;
  double halfWidth = 0.0;

  // The heading: its first token is skipped and two numbers are tried, which
  // may run on into the next line; nothing of it is stored.
  bool found = false;
  bool headingRead = fscanf(in, "%*s %lf %lf", &center, &halfWidth) != EOF;
  refuse_nul(text, name);
  if (headingRead) {
    // The first row: the first line after the heading attempt that begins
    // with a token and two numbers.
    while (!found) {
      bool lineRead = fgets(rest, sizeof rest, in) != nullptr;
      int got = fscanf(in, "%256s %lf %lf", token, &center, &halfWidth);
      refuse_nul(text, name);
      if (got >= 1) refuse_long_token(token, name);
      if (got == 3)
        found = true;
      else if (!lineRead && got == EOF)
        break;
    }
  }
  if (!found) {
    refuse_cut(text, name);
    // A table of zeros would silently mark every residue.
    table_error("no reference rows in " + name);
  }
  int code = convert_int(token);
  table[code].center = center;
  table[code].halfWidth = halfWidth;
  rowRead[code] = true;

  // Further rows. At the end of the file the token read before stays, so the
  // last row's code is converted once more; a token that follows the last
  // row must itself begin with a valid code letter.
  for (;;) {
    bool tokenRead = fscanf(in, "%256s", token) == 1;
    refuse_nul(text, name);
    if (tokenRead) refuse_long_token(token, name);
    code = convert_int(token);
    bool rowComplete = fscanf(in, "%lf %lf", &table[code].center, &table[code].halfWidth) == 2;
    refuse_nul(text, name);
    if (!rowComplete) break;
    rowRead[code] = true;
  }
  refuse_cut(text, name);
  check_rows(table, name);
}
