// libFuzzer target: the STAR reader, and the NMR-STAR entry reader and ZEP
// conversion behind it. Any input must end in a converted table or a
// star::Error; every other exception, crash or sanitizer report is a bug.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/convert.h"
#include "formats/entry.h"
#include "formats/star_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  try {
    const star::Document doc = star::parse(text, "fuzz.str");
    const formats::Entry entry = formats::read_entry(doc);
    formats::Choice authors;
    authors.author_numbering = true;
    for (const formats::Choice &choice : {formats::Choice{}, authors}) {
      try {
        (void)formats::format_zep(formats::convert(entry, choice), "fuzz.str");
      } catch (const star::Error &) {
      }
    }
  } catch (const star::Error &) {
  }
  return 0;
}
