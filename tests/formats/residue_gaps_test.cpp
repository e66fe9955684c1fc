// The note on residues that rows built from shifts leave out: which gap it
// names, in which numbers, and how it counts the rest.
#include "formats/residue_gaps.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace formats {
namespace {

TEST(ResidueGaps, NamesTheFirstGapInTheWrittenNumbersAndCountsTheRest) {
  struct Case {
    const char *name;
    std::vector<int> numbers, written;
    std::string skipped;  // the note up to "; zep takes ...", empty for none
  };
  const std::vector<Case> cases = {
      {"no rows", {}, {}, ""},
      {"one row", {7}, {7}, ""},
      {"consecutive", {-1, 0, 1, 2}, {-1, 0, 1, 2}, ""},
      {"one residue", {1, 3}, {1, 3}, "the shifts skip residue 2"},
      {"a run", {1, 2, 6, 7}, {1, 2, 6, 7}, "the shifts skip residues 3 to 5"},
      {"two gaps", {1, 3, 10}, {1, 3, 10}, "the shifts skip residue 2 (and 1 more gap)"},
      {"four gaps", {1, 3, 5, 7, 20}, {1, 3, 5, 7, 20}, "the shifts skip residue 2 (and 3 more gaps)"},
      {"first gap late", {1, 2, 3, 20, 40}, {1, 2, 3, 20, 40}, "the shifts skip residues 4 to 19 (and 1 more gap)"},
      // The authors' numbers are written: the gap is named in them.
      {"author numbers", {1, 2, 6}, {10, 11, 15}, "the shifts skip residues 12 to 14"},
      // The entry's numbers decide where residues are missing; an author
      // number that jumps where the entry's do not is no gap.
      {"author jump alone", {1, 2, 3}, {10, 11, 40}, ""},
      // Counted on from the row before, as numbers without an author's
      // continue their neighbour's.
      {"author offset changes", {1, 5}, {10, 100}, "the shifts skip residues 11 to 13"},
      {"the ends of int", {INT_MIN, INT_MAX}, {INT_MIN, INT_MAX}, "the shifts skip residues -2147483647 to 2147483646"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(skipped_residues_note(c.numbers, c.written, "shifts"),
              c.skipped.empty() ? "" : c.skipped + "; zep takes consecutive lines as neighbours");
  }
}

}  // namespace
}  // namespace formats
