// libFuzzer target: star2zep's whole conversion with --reref, as the program
// runs it: read the entry, convert, estimate and remove the carbon offsets,
// format the data file. Any input must end in a data file or a star::Error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "convert.h"
#include "entry.h"
#include "reref.h"
#include "star_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  try {
    const star::Document doc = star::parse(text, "fuzz.str");
    const star2zep::Entry entry = star2zep::read_entry(doc);
    star2zep::Table table = star2zep::convert(entry, {});
    const star2zep::CarbonOffsets offsets = star2zep::rereference(table);
    for (int c = 0; c < star2zep::kColumns; ++c)
      if (offsets.applied[c] && !std::isfinite(offsets.offset[c])) std::abort();
    (void)star2zep::format_zep(table, "fuzz.str");
  } catch (const star::Error &) {
  }
  return 0;
}
