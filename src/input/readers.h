// The input readers: the shift data file and the reference tables.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/state.h"

// The letter of each amino-acid code 0..21.
inline constexpr char AA_LETTERS[] = "ACDEFGHIKLMNPQRSTVWYBO";

// Amino-acid code 0..21 of a token's first character (case-sensitive); an
// invalid character ends the run with the amino-acid code error.
int convert_int(const char *token);

// The code of a residue token of the data file: one of the 20 standard
// three-letter names in any letter case (ALA, arg, Glu), else as convert_int.
int residue_code(const char *token);

// The first place where the residue numbers of `count` consecutive records
// do not go up by one (a jump, a step back or a repeat) and how many such
// places there are, as the text of a warning; "" when every step is one.
std::string numbering_warning(const ShiftRecord records[], int count);

// Reads one reference table file from `stream` into `table`; `path` names
// the file in messages. A row that is not a finite center and a finite,
// non-negative half width ends the run. With `rowRead`, marks the codes that
// have a row.
void read_table(FILE *stream, RefEntry table[NUM_AA_CODES], const char *path, bool *rowRead = nullptr);

// The most of a file that a reader holds: a data file of 999 residues is
// about 60 KB, a table about 500 bytes. A data file that goes on past its
// limit ends with the error that its first DATA_FILE_LIMIT bytes give (no
// header, no residues, a bad line, too many residues); a table that the
// reader follows past its limit is refused.
constexpr std::size_t DATA_FILE_LIMIT = 16 << 20;
constexpr std::size_t TABLE_FILE_LIMIT = 1 << 20;

// Tokens are at most 255 characters; scanned with "%256s" into TOKEN_SIZE so
// that a longer one shows as 256 characters and can be refused.
constexpr int TOKEN_SIZE = 257;
inline bool token_too_long(const char *token) { return token[0] != '\0' && std::strlen(token) > 255; }
