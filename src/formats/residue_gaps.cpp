// A gap is named in the data file's own numbers, counted on from the row
// before it: residues without a number of their own continue their
// neighbour's, as the authors' numbers of the converter do.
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
  std::string note = "the " + lines + " skip ";
  note += first == last ? "residue " + std::to_string(first) : "residues " + std::to_string(first) + " to ";
  if (first != last) note += std::to_string(last);
  if (gaps > 1) {
    note += " (and " + std::to_string(gaps - 1);
    note += gaps == 2 ? " more gap)" : " more gaps)";
  }
  return note + "; zep takes consecutive lines as neighbours";
}

}  // namespace formats
