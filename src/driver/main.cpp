// ZEP: secondary structure from backbone chemical shifts.
#include "driver/main.h"

int main(int argc, char *argv[]) { return zep_run(argc, argv); }
