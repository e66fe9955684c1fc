// The program's process end: a normal exit, which flushes and closes every
// open stream and removes a report's temporary file (the old report stays).
#include <cstdlib>

#include "driver/error.h"

void end_process(int status) { std::exit(status); }
