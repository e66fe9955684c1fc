// libFuzzer target: the TALOS table reader and the data file written from
// it. Any input must end in a data file or a TableError; every other
// exception, crash or sanitizer report is a bug.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/talos_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  try {
    (void)formats::format_table(formats::read_talos(text), "fuzz.tab");
  } catch (const formats::TableError &) {
  }
  return 0;
}
