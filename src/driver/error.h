// The one failure reporter, and the one way the process ends.
#pragma once

// Writes the block of lines of errorCode on standard error. Codes 4 and 13
// return 0; every other code ends the process with exit status 1. Codes 1 to
// 13 have messages of their own; any other code prints `text` as it stands.
int ERROR(int errorCode, const char *routine, const char *text);

// Ends the process with `status`. The program links the real exit; a fuzz
// build may link a version that unwinds back to its caller instead.
[[noreturn]] void end_process(int status);
