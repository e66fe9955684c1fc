// libFuzzer target: star2zep's whole conversion with --reref, as the program
// runs it: read the entry, convert, estimate and remove the carbon offsets,
// format the data file. Any input must end in a data file or a star::Error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/convert.h"
#include "formats/entry.h"
#include "formats/reref.h"
#include "formats/star_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  try {
    const star::Document doc = star::parse(text, "fuzz.str");
    const formats::Entry entry = formats::read_entry(doc);
    formats::Table table = formats::convert(entry, {});
    const formats::CarbonOffsets offsets = formats::rereference(table);
    for (int c = 0; c < formats::kColumns; ++c)
      if (offsets.applied[c] && !std::isfinite(offsets.offset[c])) std::abort();
    (void)formats::format_zep(table, "fuzz.str");
  } catch (const star::Error &) {
  }
  return 0;
}
