// read_data: the shift data file into the HA, CA, CO and CB tables.
//
//   free preamble lines
//   # RES HA CA CO CB        <- "#" alone, one ignored token, the column names
//   1 M 4.19 55.05 173.14 33.14
//
// The file is read item by item; line ends matter only in the preamble. The
// column list ends at the first token that begins with an integer, which is
// already the first residue number. Writes the four column positions,
// aa/resNum/shift of the present nuclei, HA's resNum/name, and numData.
#include <cstdio>
#include <cstring>

#include "driver/error.h"
#include "input/readers.h"

namespace {

constexpr int LINE_SIZE = 255;  // a discarded rest of line: 254 characters at most

// Reads one token; false at the end of the file. A token of more than 255
// characters ends the run rather than being cut.
bool read_token(char token[TOKEN_SIZE]) {
  if (fscanf(infp, "%256s", token) != 1) return false;
  if (token_too_long(token)) ERROR(0, "read_data", "TOKEN LONGER THAN 255 CHARACTERS");
  return true;
}

// "Begins with an integer": an optional sign and at least one digit.
bool begins_with_integer(const char *token, int *value) { return sscanf(token, "%d", value) == 1; }

void set_position(const char *name, int column) {
  if (strcmp(name, "HA") == 0)
    HApos = column;
  else if (strcmp(name, "CA") == 0)
    CApos = column;
  else if (strcmp(name, "CO") == 0)
    COpos = column;
  else if (strcmp(name, "CB") == 0)
    CBpos = column;
}

ShiftRecord *table_of_column(int column) {
  if (column == HApos) return HA;
  if (column == CApos) return CA;
  if (column == COpos) return CO;
  if (column == CBpos) return CB;
  return nullptr;  // a column that is read and discarded
}

[[noreturn]] void bad_line(int record) {
  char message[64];
  snprintf(message, sizeof message, "BAD INPUT LINE #%d", record);
  ERROR(0, "read_data", message);
  end_process(1);  // not reached
}

}  // namespace

void read_data() {
  CBpos = COpos = CApos = HApos = -1;

  // The header is the first line whose first token is "#" alone; the rest
  // of every line before it is discarded.
  char token[TOKEN_SIZE];
  char rest[LINE_SIZE];
  bool more = read_token(token);
  while (more && strcmp(token, "#") != 0) {
    if (fgets(rest, sizeof rest, infp) == nullptr) {
      more = false;
      break;
    }
    more = read_token(token);
  }

  // "#", one token that is not interpreted, then the column names.
  if (more) {
    more = fscanf(infp, "%*s %256s", token) == 1;
    if (more && token_too_long(token)) ERROR(0, "read_data", "TOKEN LONGER THAN 255 CHARACTERS");
  }
  int resNum = 0;
  int columns = 0;
  while (more && !begins_with_integer(token, &resNum)) {
    set_position(token, columns);
    columns++;
    more = read_token(token);
  }
  if (!more) {
    numData = -1;  // the file ended before the first residue number
    return;
  }

  char aaToken[TOKEN_SIZE];
  if (!read_token(aaToken)) bad_line(0);
  convert_int(aaToken);

  // The end is found one record late: after the last residue the read of the
  // next number meets the end of the file, the record after it is filled once
  // more from the last residue (the closing record), its value reads meet the
  // end too, and that record's index becomes numData.
  double value = 0.0;  // a value that cannot be read leaves the one before it
  for (int k = 0;; k++) {
    bool valueEnded = false;
    for (int column = 0; column < columns; column++) {
      int aa = convert_int(aaToken);
      valueEnded = fscanf(infp, "%lf", &value) == EOF;
      ShiftRecord *table = table_of_column(column);
      if (table == nullptr) continue;
      table[k].shift = value;
      table[k].resNum = resNum;
      table[k].aa = aa;
      HA[k].resNum = resNum;
      strcpy(HA[k].name, aaToken);
    }

    int nextNum = 0;
    char nextToken[TOKEN_SIZE];
    int got = fscanf(infp, "%d %256s", &nextNum, nextToken);
    if (got != EOF && got != 2) bad_line(k);
    if (got == 2) {
      if (token_too_long(nextToken)) ERROR(0, "read_data", "TOKEN LONGER THAN 255 CHARACTERS");
      resNum = nextNum;
      strcpy(aaToken, nextToken);
    }

    if (valueEnded) {
      numData = k;
      return;
    }
    if (k + 1 == MAX_RES_NUM)
      ERROR(0, "read_data", "MAX_RES_NUM exceeded.  \nChange the value in main then recompile");
  }
}
