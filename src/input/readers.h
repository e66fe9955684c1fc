// The input readers: the shift data file and the reference tables.
#pragma once

#include <cstdio>
#include <cstring>

#include "driver/state.h"

// The letter of each amino-acid code 0..21.
inline constexpr char AA_LETTERS[] = "ACDEFGHIKLMNPQRSTVWYBO";

// Amino-acid code 0..21 of a token's first character (case-sensitive); an
// invalid character ends the run with the amino-acid code error.
int convert_int(const char *token);

// The code of a residue token of the data file: one of the 20 standard
// three-letter names in any letter case (ALA, arg, Glu), else as convert_int.
int residue_code(const char *token);

// Reads one reference table file from `stream` into `table`; `path` names
// the file in messages. A row that is not a finite center and a finite,
// non-negative half width ends the run. With `rowRead`, marks the codes that
// have a row.
void read_table(FILE *stream, RefEntry table[NUM_AA_CODES], const char *path, bool *rowRead = nullptr);

// Tokens are at most 255 characters; scanned with "%256s" into TOKEN_SIZE so
// that a longer one shows as 256 characters and can be refused.
constexpr int TOKEN_SIZE = 257;
inline bool token_too_long(const char *token) { return token[0] != '\0' && std::strlen(token) > 255; }
