// libFuzzer target: zep-batch's entries. The input is told a kind, and its
// lines are taken as entry paths (the first byte of a line, when odd, puts
// a chain behind it) and given folder names. A kind outside the four, two
// entries with one folder, a name that is empty, too long, starts with a dot
// or holds a character outside A-Za-z0-9._+- is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zep-batch/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  const batch::Kind kind = batch::kind_of(text);
  if (kind != batch::Kind::Star && kind != batch::Kind::Talos && kind != batch::Kind::Zep &&
      kind != batch::Kind::Unknown)
    std::abort();

  std::vector<batch::EntryRef> entries;
  std::size_t start = 0;
  while (start < text.size() && entries.size() < 200) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const bool chain = !line.empty() && (static_cast<unsigned char>(line[0]) & 1) != 0;
    entries.push_back({std::string(line), chain ? std::string(line.substr(0, 3)) : std::string()});
    start = end + 1;
  }
  const std::vector<std::string> names = batch::entry_names(entries);
  if (names.size() != entries.size()) std::abort();
  std::set<std::string> folded;
  for (const std::string &name : names) {
    if (name.empty() || name.size() > batch::kMaxNameBytes || name[0] == '.') std::abort();
    std::string lower;
    for (char c : name) {
      const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '+' || c == '-';
      if (!allowed) std::abort();
      lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (!folded.insert(lower).second || lower == "summary.tsv") std::abort();
  }
  return 0;
}
