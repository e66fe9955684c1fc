// ZEP: secondary structure from backbone chemical shifts. One run of the
// fixed phase sequence; the phases share the process-wide run state, so a
// process runs it once (zep-batch runs each entry in a process of its own).
#include "driver/main.h"

int zep_run(int argc, char *argv[]) {
  if (int status = print_usage_or_version(argc, argv); status >= 0) return status;
  init();
  read_report_option(argc, argv);
  print_header();
  get_user_input(argc, argv);
  read_data();
  check_numbering();
  read_shifts_tables();
  calc_shift_index();
  predict_struct();
  get_consensus();
  group_struct();
  output_struc();
  return 0;
}
