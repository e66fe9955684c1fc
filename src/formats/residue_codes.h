// Residue kinds: three-letter names, ZEP's one-letter codes, and the words
// entries use for disulfide bonds.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formats/entry.h"

namespace formats {

// ZEP's code for a residue kind: the 20 standard letters, B for a cysteine in
// a disulfide bond, the parent's letter for a modified residue whose parent
// the entry names, O for anything else.
char residue_letter(const std::string &comp, const std::map<std::string, std::string> &parent, bool in_disulfide);

// The standard letter of a three-letter name, or 0.
char standard_letter(std::string_view comp);

bool is_cysteine(std::string_view comp);
// A bond type that names a disulfide bond.
bool is_disulfide(std::string_view bond_type);
// A thiol state that puts every cysteine of the molecule in a disulfide bond.
bool is_all_disulfide(std::string_view thiol_state);

// A sequence given only in one-letter code, numbered from 1. White space is
// ignored; "(NAME)" stands for a residue without a letter. Reading stops
// after `most` + 1 residues, so that a caller can refuse a longer sequence
// without holding it.
std::vector<Residue> sequence_from_letters(std::string_view letters, int line, std::size_t most);

}  // namespace formats
