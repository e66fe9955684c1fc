// Fuzz target: the reference table reader on arbitrary bytes.
#include <cstdint>
#include <string>

#include "driver/state.h"
#include "fuzz/fuzz_exit.h"
#include "input/readers.h"
#include "support/memory_stream.h"
#include "support/reset_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Global state is reset and init() is run before every input, so nothing left over from an
  // earlier input's run can change how this input is read.
  reset_state_for_testing();
  init();
  MemoryStream stream(std::string(reinterpret_cast<const char *>(data), size));
  // A thrown ProcessEnd counts as a normal end for this input; any other exception leaves the
  // function and the fuzzer reports it.
  try {
    read_table(stream.get(), CAshift, "fuzz.ca");
  } catch (const ProcessEnd &) {
  }
  return 0;
}
