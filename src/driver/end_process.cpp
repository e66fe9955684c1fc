// The program's process end: a normal exit, which flushes and closes every
// open stream (a report opened before a failure is left empty).
#include <cstdlib>

#include "driver/error.h"

void end_process(int status) { std::exit(status); }
