// Fuzz target: the whole run from data bytes to report bytes, with the
// shipped library tables; the report goes to an in-memory stream.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/main.h"
#include "driver/state.h"
#include "fuzz/fuzz_exit.h"
#include "support/memory_stream.h"
#include "support/reset_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  reset_state_for_testing();
  init();
  snprintf(libPath, sizeof libPath, "%s", ZEP_LIBRARY_DIR);
  snprintf(inFname, sizeof inFname, "fuzz");
  snprintf(outFname, sizeof outFname, "fuzz.report");
  MemoryStream stream(std::string(reinterpret_cast<const char *>(data), size));
  infp = stream.get();
  char *report = nullptr;
  size_t reportSize = 0;
  outfp = open_memstream(&report, &reportSize);
  try {
    read_data();
    read_shifts_tables();
    calc_shift_index();
    predict_struct();
    get_consensus();
    group_struct();
    output_struc();  // closes the report
  } catch (const ProcessEnd &) {
    if (outfp != nullptr) fclose(outfp);
  }
  // Every report ends with the summary's last line, "# ".
  if (outfp == nullptr && (reportSize < 3 || memcmp(report + reportSize - 3, "# \n", 3) != 0)) abort();
  free(report);
  return 0;
}
