// convert_int: one-letter amino-acid codes. Codes 0..19 are the standard
// letters in alphabetical order; B (a cysteine in a disulfide bond) and O
// (any other residue kind) are rows 20 and 21 of every reference table.
#include <cstring>

#include "driver/error.h"
#include "input/readers.h"

int convert_int(const char *token) {
  static constexpr char CODES[] = "ACDEFGHIKLMNPQRSTVWYBO";
  const char *hit = token[0] != '\0' ? strchr(CODES, token[0]) : nullptr;
  if (hit == nullptr) {
    ERROR(5, "dadoz_idodu", token);
    return -1;  // not reached: code 5 ends the run
  }
  return static_cast<int>(hit - CODES);
}
