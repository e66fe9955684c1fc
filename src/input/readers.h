// The input readers: the shift data file and the reference tables.
#pragma once

#include <cstdio>
#include <cstring>

#include "driver/state.h"

// Amino-acid code 0..21 of a token's first character (case-sensitive); an
// invalid character ends the run with the amino-acid code error.
int convert_int(const char *token);

// Reads one reference table file from `stream` into `table`; `path` names
// the file in messages.
void read_table(FILE *stream, RefEntry table[NUM_AA_CODES], const char *path);

// Tokens are at most 255 characters; scanned with "%256s" into TOKEN_SIZE so
// that a longer one shows as 256 characters and can be refused.
constexpr int TOKEN_SIZE = 257;
inline bool token_too_long(const char *token) { return token[0] != '\0' && std::strlen(token) > 255; }
