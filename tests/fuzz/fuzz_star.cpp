// libFuzzer target: the STAR reader, and the NMR-STAR entry reader and ZEP
// conversion behind it. Any input must end in a converted table or a
// star::Error; every other exception, crash or sanitizer report is a bug.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert.h"
#include "entry.h"
#include "star_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  try {
    const star::Document doc = star::parse(text, "fuzz.str");
    const star2zep::Entry entry = star2zep::read_entry(doc);
    star2zep::Choice authors;
    authors.author_numbering = true;
    for (const star2zep::Choice &choice : {star2zep::Choice{}, authors}) {
      try {
        (void)star2zep::format_zep(star2zep::convert(entry, choice), "fuzz.str");
      } catch (const star::Error &) {
      }
    }
  } catch (const star::Error &) {
  }
  return 0;
}
