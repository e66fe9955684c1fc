// convert_int: one-letter amino-acid codes. Codes 0..19 are the standard
// letters in alphabetical order; B (a cysteine in a disulfide bond) and O
// (any other residue kind) are rows 20 and 21 of every reference table.
#include <strings.h>

#include <cstring>

#include "driver/error.h"
#include "input/readers.h"
#include "io/message_text.h"

int convert_int(const char *token) {
  const char *hit = token[0] != '\0' ? strchr(AA_LETTERS, token[0]) : nullptr;
  if (hit == nullptr) {
    ERROR(5, "dadoz_idodu", io::shown(token).c_str());
    return -1;  // not reached: code 5 ends the run
  }
  return static_cast<int>(hit - AA_LETTERS);
}

int residue_code(const char *token) {
  // A three-letter name read by its first letter would turn ARG into
  // alanine and GLU into glycine; the whole name is recognised instead.
  static constexpr const char *NAMES[] = {"ALA", "CYS", "ASP", "GLU", "PHE", "GLY", "HIS", "ILE", "LYS", "LEU",
                                          "MET", "ASN", "PRO", "GLN", "ARG", "SER", "THR", "VAL", "TRP", "TYR"};
  if (strlen(token) == 3)
    for (int code = 0; code < 20; code++)
      if (strcasecmp(token, NAMES[code]) == 0) return code;
  return convert_int(token);
}
