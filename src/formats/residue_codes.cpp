/*
 * Maps residue names to one-letter codes and back through the 20-entry kStandard table, and
 * recognises the words entries use for disulfide bonds and thiol states. Names are upper-cased
 * before matching. Bond and thiol words are trimmed and lower-cased first. residue_letter adds the
 * disulfide and parent-residue rules on top of standard_letter, and sequence_from_letters turns a
 * one-letter string into numbered Residue records, using three_letter for the reverse lookup.
 */
#include "formats/residue_codes.h"

#include <array>
#include <cctype>
#include <utility>

namespace formats {
namespace {

constexpr std::array<std::pair<std::string_view, char>, 20> kStandard{{
    {"ALA", 'A'}, {"ARG", 'R'}, {"ASN", 'N'}, {"ASP", 'D'}, {"CYS", 'C'}, {"GLN", 'Q'}, {"GLU", 'E'},
    {"GLY", 'G'}, {"HIS", 'H'}, {"ILE", 'I'}, {"LEU", 'L'}, {"LYS", 'K'}, {"MET", 'M'}, {"PHE", 'F'},
    {"PRO", 'P'}, {"SER", 'S'}, {"THR", 'T'}, {"TRP", 'W'}, {"TYR", 'Y'}, {"VAL", 'V'},
}};

std::string upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  for (char &c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string trimmed_lower(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  std::string out(s);
  for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Matches case-insensitively. Returns an empty view for any letter outside the 20, such as 'B',
// 'O' or 'X'.
std::string_view three_letter(char letter) {
  for (const auto &[name, code] : kStandard)
    if (code == std::toupper(static_cast<unsigned char>(letter))) return name;
  return {};
}

}  // namespace

// Compares exactly after upper-casing, so "ala" gives 'A' but " ALA" with a space gives 0.
char standard_letter(std::string_view comp) {
  const std::string name = upper(comp);
  for (const auto &[three, code] : kStandard)
    if (name == three) return code;
  return 0;
}

bool is_cysteine(std::string_view comp) { return standard_letter(comp) == 'C'; }

bool is_disulfide(std::string_view bond_type) {
  const std::string t = trimmed_lower(bond_type);
  return t == "disulfide" || t == "disulphide";
}

bool is_all_disulfide(std::string_view thiol_state) { return trimmed_lower(thiol_state) == "all disulfide bound"; }

// Example: "CYS" in a disulfide gives 'B' and outside one gives 'C'. "MSE" with parent "MET" gives
// 'M', never 'B'. The parent map is searched with the upper-cased name, and a parent that is
// itself unknown gives 'O'.
char residue_letter(const std::string &comp, const std::map<std::string, std::string> &parent, bool in_disulfide) {
  if (const char c = standard_letter(comp)) return c == 'C' && in_disulfide ? 'B' : c;
  if (const auto it = parent.find(upper(comp)); it != parent.end())
    if (const char c = standard_letter(it->second)) return c;
  return 'O';
}

std::vector<Residue> sequence_from_letters(std::string_view letters, int line, std::size_t most) {
  std::vector<Residue> seq;
  // The `<=` lets one residue past `most` in, so the caller sees most + 1.
  for (std::size_t i = 0; i < letters.size() && seq.size() <= most; ++i) {
    const char c = letters[i];
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    std::string_view comp;
    // Example: "A(SEP)G" gives ALA, SEP and GLY, numbered 1 to 3. A "(" with no ")" ends reading
    // there.
    if (c == '(') {
      const std::size_t close = letters.find(')', i);
      if (close == std::string_view::npos) break;
      comp = letters.substr(i + 1, close - i - 1);
      i = close;
    } else {
      comp = three_letter(c);
      // A letter outside the 20 becomes a name of that one character.
      if (comp.empty()) comp = letters.substr(i, 1);
    }
    seq.push_back(Residue{static_cast<int>(seq.size()) + 1, comp, {}, line, false});
  }
  return seq;
}

}  // namespace formats
