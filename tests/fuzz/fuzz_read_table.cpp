// Fuzz target: the reference table reader on arbitrary bytes.
#include <cstdint>

#include "driver/state.h"
#include "fuzz/fuzz_exit.h"
#include "fuzz/fuzz_input.h"
#include "input/readers.h"
#include "support/reset_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  reset_state_for_testing();
  init();
  FuzzStream stream(data, size);
  try {
    read_table(stream.get(), CAshift, "fuzz.ca");
  } catch (const ProcessEnd &) {
  }
  return 0;
}
