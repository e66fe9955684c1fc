// Residues that a data file built from shifts alone leaves out. zep takes
// consecutive lines of a data file as neighbours in the chain, so a jump in
// the residue numbers makes it read two residues apart as if they touched.
#pragma once

#include <string>
#include <vector>

namespace formats {

// The note for rows whose residue numbers, in the input's own numbering, are
// `numbers` (increasing); `written` are the numbers the data file gives the
// same rows (the same, or the authors'), and name the gaps. `lines` is what
// the rows were built from, as the note names it ("shifts", "shift lines").
// Empty when no number is skipped.
std::string skipped_residues_note(const std::vector<int> &numbers, const std::vector<int> &written,
                                  const std::string &lines);

}  // namespace formats
