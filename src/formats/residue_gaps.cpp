// Where residues are missing is read from the input's own numbers, which
// count the residues of the chain: the authors' may jump where none is
// missing (real entries go from -1 to 1). A gap is named in the data file's
// numbers, counted on from the row before it, as the authors' numbers of a
// residue without one continue its neighbour's.
#include "formats/residue_gaps.h"

#include <cstddef>

namespace formats {

std::string skipped_residues_note(const std::vector<int> &numbers, const std::vector<int> &written,
                                  const std::string &lines) {
  std::size_t gaps = 0;
  long long first = 0, last = 0;
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    const long long skipped = static_cast<long long>(numbers[i]) - numbers[i - 1] - 1;
    if (skipped <= 0) continue;
    if (!gaps++) {
      first = static_cast<long long>(written[i - 1]) + 1;
      last = first + skipped - 1;
    }
  }
  if (!gaps) return "";
  // Appended piece by piece: "text" + std::to_string(n) makes g++ 12 at -O3
  // warn of an overlap that cannot happen (-Wrestrict).
  std::string note = "the ";
  note += lines;
  note += first == last ? " skip residue " : " skip residues ";
  note += std::to_string(first);
  if (first != last) {
    note += " to ";
    note += std::to_string(last);
  }
  if (gaps > 1) {
    note += " (and ";
    note += std::to_string(gaps - 1);
    note += gaps == 2 ? " more gap)" : " more gaps)";
  }
  note += "; zep takes consecutive lines as neighbours";
  return note;
}

}  // namespace formats
