// Fuzz target: the shift data reader on arbitrary bytes. Whatever the bytes,
// the reader either fails through ERROR or leaves a consistent state.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/main.h"
#include "driver/state.h"
#include "fuzz/fuzz_exit.h"
#include "support/memory_stream.h"
#include "support/reset_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  reset_state_for_testing();
  init();
  MemoryStream stream(std::string(reinterpret_cast<const char *>(data), size));
  infp = stream.get();
  try {
    read_data();
  } catch (const ProcessEnd &) {
    return 0;
  }
  // The residue count leaves room for the closing record.
  if (numData < -1 || numData > MAX_RES_NUM - 1) abort();
  return 0;
}
