// The console: banner, the two file-name questions and the answer readers.
// Questions go to the console stream; answers are read from standard input
// one line (at most 254 characters, the line end included) at a time.
#pragma once

#include <cstdio>

// Where the banner, the questions, the notices and the confirmation go:
// standard output, or standard error when the report itself goes to
// standard output ("-o -"), so that nothing but the report reaches it.
FILE *console();

void get_inFname();
void get_outFname();

// Reads a line into `answer` (256 characters), without its line end; an empty
// line gives `def` when one is given. Ends the run when standard input has
// ended, so a question is never repeated without end.
char *get_str_answer(const char *def, char *answer);

// The other readers return `def` for an empty line and at the end of input.
int get_yn_answer(int def);            // 1 for y/Y, 0 for n/N; other lines are read past
char get_char_answer(char def);        // the line's first character
int get_int_answer(int def);           // "%d" at the start of the line, else def
double get_double_answer(double def);  // "%lf" at the start of the line, else def
