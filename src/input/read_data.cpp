// read_data: the shift data file into the HA, CA, CO and CB tables.
//
//   free preamble lines
//   # RES HA CA CO CB        <- "#" alone, one ignored token, the column names
//   1 M 4.19 55.05 173.14 33.14
//
// The file is read item by item; line ends matter only in the preamble. The
// carbonyl column is "CO", or "C" as NMR-STAR, NEF and TALOS name it. The
// column list ends at the first token that begins with an integer, which is
// already the first residue number. Writes the four column positions,
// aa/resNum/shift of the present nuclei, HA's resNum/name, and numData.
//
// The items are scanned from the file's text in memory (InputText): at most
// DATA_FILE_LIMIT bytes and never past a NUL byte, which is a bad line where
// the reader meets it. A file that goes on past the limit is never complete.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/error.h"
#include "input/input_text.h"
#include "input/readers.h"
#include "io/message_text.h"

namespace {

constexpr int LINE_SIZE = 255;  // a discarded rest of line: 254 characters at most

[[noreturn]] void bad_line(int record) {
  char message[64];
  snprintf(message, sizeof message, "BAD INPUT LINE #%d", record);
  ERROR(0, "read_data", message);
  end_process(1);  // not reached
}

// A NUL byte is no text: read into a token it would cut the token short,
// and /dev/zero holds nothing else. Where the reader meets one, the line is
// bad; `record` is the record whose values were read last (0 before them).
void refuse_nul(const InputText &text, int record) {
  if (text.at_nul()) bad_line(record);
}

// Reads one token; false at the end of the file. A token of more than 255
// characters ends the run rather than being cut.
bool read_token(const InputText &text, char token[TOKEN_SIZE], int record) {
  bool read = fscanf(text.stream(), "%256s", token) == 1;
  refuse_nul(text, record);
  if (read && token_too_long(token)) ERROR(0, "read_data", "TOKEN LONGER THAN 255 CHARACTERS");
  return read;
}

// "Begins with an integer": an optional sign and at least one digit; what
// follows the digits is ignored. A number beyond int is no residue number:
// it is a bad line, never a silently wrapped value.
bool begins_with_integer(const char *token, int *value, bool *inRange) {
  const char *p = token + (token[0] == '+' || token[0] == '-');
  if (!isdigit(static_cast<unsigned char>(*p))) return false;
  errno = 0;
  long number = strtol(token, nullptr, 10);
  *inRange = errno == 0 && number >= INT_MIN && number <= INT_MAX;
  *value = *inRange ? static_cast<int>(number) : 0;
  return true;
}

// Reads a residue number the way "%d" does (white space, an optional sign,
// digits; a sign without digits is consumed), but refuses a number beyond
// int instead of wrapping it. Returns EOF, 0 (no number) or 1.
int read_residue_number(FILE *in, int *value, bool *inRange) {
  int c;
  do c = getc(in);
  while (c != EOF && isspace(c));
  if (c == EOF) return EOF;
  bool negative = c == '-';
  if (c == '+' || c == '-') c = getc(in);
  if (c == EOF || !isdigit(c)) {
    if (c != EOF) ungetc(c, in);
    return 0;
  }
  long long number = 0;
  for (; c != EOF && isdigit(c); c = getc(in))
    if (number <= INT_MAX + 1LL) number = number * 10 + (c - '0');
  if (c != EOF) ungetc(c, in);
  if (negative) number = -number;
  *inRange = number >= INT_MIN && number <= INT_MAX;
  *value = *inRange ? static_cast<int>(number) : 0;
  return 1;
}

// A file that cannot be read (a directory, an I/O error) shows as an early
// end of file; it must not pass for an empty data set.
void check_read_error(const InputText &text) {
  if (!text.read_failed()) return;
  const std::string message = "cannot read file " + io::shown(inFname);
  ERROR(0, "read_data", message.c_str());
}

void set_position(const char *name, int column) {
  if (strcmp(name, "HA") == 0)
    HApos = column;
  else if (strcmp(name, "CA") == 0)
    CApos = column;
  else if (strcmp(name, "CO") == 0)
    COpos = column;
  else if (strcmp(name, "CB") == 0)
    CBpos = column;
  else if (strcmp(name, "N") == 0)
    Npos = column;
  else if (strcmp(name, "H") == 0)
    Hpos = column;
}

// NMR-STAR, NEF and TALOS name the carbonyl "C". Such a column is the CO
// column when the header has none; beside a CO column it is read and
// discarded, and the user is told, since the two may differ.
void take_c_column(int cColumn) {
  if (cColumn == -1) return;
  if (COpos == -1) {
    COpos = cColumn;
    return;
  }
  fflush(stdout);  // after the console text that came before
  fprintf(stderr, "%s: warning: the header names both CO and C; the CO column is read, the C column discarded\n",
          io::shown(inFname).c_str());
}

ShiftRecord *table_of_column(int column) {
  if (column == HApos) return HA;
  if (column == CApos) return CA;
  if (column == COpos) return CO;
  if (column == CBpos) return CB;
  if (column == Npos) return AmideN;
  if (column == Hpos) return AmideH;
  return nullptr;  // a column that is read and discarded
}

// A file that reads as no data at all (no header, no known column, no
// residue) must not pass for an empty report.
enum class NoData { Header, Columns, Residues };

[[noreturn]] void no_data(NoData what) {
  const std::string name = io::shown(inFname);
  std::string message;
  if (what == NoData::Header)
    message =
        "no header line (a line whose first word is \"#\" alone, then a word, then the column names) was found in " +
        name;
  else if (what == NoData::Columns)
    message = "the header of " + name + " names none of the columns HA, CA, CO and CB";
  else
    message = name + " has no residue lines";
  ERROR(0, "read_data", message.c_str());
  end_process(1);  // not reached
}

}  // namespace

void read_data() {
  CBpos = COpos = CApos = HApos = -1;
  Npos = Hpos = -1;

  const InputText text(infp, DATA_FILE_LIMIT);
  FILE *in = text.stream();

  // The header is the first line whose first token is "#" alone; the rest
  // of every line before it is discarded.
  char token[TOKEN_SIZE];
  char rest[LINE_SIZE];
  bool more = read_token(text, token, 0);
  // A UTF-8 byte order mark, as some editors write, belongs to no token.
  if (more && strncmp(token, "\xEF\xBB\xBF", 3) == 0) memmove(token, token + 3, strlen(token + 3) + 1);
  while (more && strcmp(token, "#") != 0) {
    bool restRead = fgets(rest, sizeof rest, in) != nullptr;
    refuse_nul(text, 0);
    if (!restRead) {
      more = false;
      break;
    }
    more = read_token(text, token, 0);
  }

  if (!more) {
    check_read_error(text);
    no_data(NoData::Header);
  }

  // "#", one token that is not interpreted, then the column names.
  more = fscanf(in, "%*s %256s", token) == 1;
  refuse_nul(text, 0);
  if (more && token_too_long(token)) ERROR(0, "read_data", "TOKEN LONGER THAN 255 CHARACTERS");
  int resNum = 0;
  bool inRange = true;
  int columns = 0;
  int cColumn = -1;
  while (more && !begins_with_integer(token, &resNum, &inRange)) {
    if (strcmp(token, "C") == 0)
      cColumn = columns;
    else
      set_position(token, columns);
    columns++;
    more = read_token(text, token, 0);
  }
  check_read_error(text);
  take_c_column(cColumn);
  if (HApos == -1 && CApos == -1 && COpos == -1 && CBpos == -1) no_data(NoData::Columns);
  if (!more) no_data(NoData::Residues);
  if (!inRange) bad_line(0);

  char aaToken[TOKEN_SIZE];
  if (!read_token(text, aaToken, 0)) bad_line(0);
  residue_code(aaToken);

  // The end is found one record late: after the last residue the read of the
  // next number meets the end of the file, the record after it is filled once
  // more from the last residue (the closing record), its value reads meet the
  // end too, and that record's index becomes numData.
  // A record that was read from the file (not the closing repeat) must hold
  // all its values: the file was cut inside it.
  double value = 0.0;  // a value that cannot be read leaves the one before it
  bool fromFile = true;
  for (int k = 0;; k++) {
    bool valueEnded = false;
    for (int column = 0; column < columns; column++) {
      int aa = residue_code(aaToken);
      int got = fscanf(in, "%lf", &value);
      refuse_nul(text, k);
      valueEnded = got == EOF;
      ShiftRecord *table = table_of_column(column);
      if (table == nullptr) continue;
      // The amide columns are zep-prob's alone: zep's report and its errors
      // stay as they were without them, so a value there that is not a
      // number is stored as not assigned, and HA's master row is left alone.
      bool amide = table == AmideN || table == AmideH;
      // A shift that is not a number ("NA", "-", "nan", "inf", 1e999) would
      // store the value read before it, or one no band can place.
      bool notNumber = got == 0 || (got == 1 && !std::isfinite(value));
      if (notNumber && !amide) bad_line(k);
      table[k].shift = notNumber ? 0.0 : value;
      table[k].resNum = resNum;
      table[k].aa = aa;
      if (amide) continue;
      HA[k].resNum = resNum;
      strcpy(HA[k].name, aaToken);
    }

    int nextNum = 0;
    char nextToken[TOKEN_SIZE];
    int got = read_residue_number(in, &nextNum, &inRange);
    if (got == 1) got += fscanf(in, "%256s", nextToken) == 1;
    refuse_nul(text, k);
    if (got != EOF && (got != 2 || !inRange)) bad_line(k);
    if (got == 2) {
      if (token_too_long(nextToken)) ERROR(0, "read_data", "TOKEN LONGER THAN 255 CHARACTERS");
      resNum = nextNum;
      strcpy(aaToken, nextToken);
    }

    if (valueEnded) {
      check_read_error(text);
      // Past DATA_FILE_LIMIT the file goes on: its end was never seen.
      if (fromFile || text.cut()) bad_line(k);
      numData = k;
      return;
    }
    fromFile = got == 2;
    if (k + 1 == MAX_RES_NUM) ERROR(0, "read_data", "MAX_RES_NUM exceeded.  \nChange the value in main then recompile");
  }
}
