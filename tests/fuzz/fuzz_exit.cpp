// end_process for the fuzz targets: unwinds instead of exiting.
#include "fuzz/fuzz_exit.h"

#include "driver/error.h"

void end_process(int status) { throw ProcessEnd{status}; }
