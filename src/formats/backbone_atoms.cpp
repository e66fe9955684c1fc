// Atom names to ZEP's columns; the first shift of an atom wins.
#include "formats/backbone_atoms.h"

#include <cctype>
#include <string>

namespace formats {

bool BackboneAtoms::put(std::string_view atom, double value) {
  std::string a(atom);
  // Upper-casing lets "ha2", "HAx" and "hn" match the names below.
  for (char &ch : a) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (a == "HA%") {
    // Both calls always run. The result is false only when HA2 and HA3 were both already set.
    const bool second = put("HA2", value);
    const bool third = put("HA3", value);
    return second || third;
  }
  std::optional<double> *slot = a == "HA"                  ? &ha
                                : a == "HA2" || a == "HAX" ? &ha2
                                : a == "HA3" || a == "HAY" ? &ha3
                                : a == "CA"                ? &ca
                                : a == "C"                 ? &c
                                : a == "CB"                ? &cb
                                : a == "N"                 ? &n
                                : a == "H" || a == "HN"    ? &h
                                                           : nullptr;
  // An atom that is not one of these is reported as stored, so it is never taken for a repeat.
  if (slot == nullptr) return true;
  // A second value for a filled slot is dropped, and the first one stays.
  if (*slot) return false;
  *slot = value;
  return true;
}

double BackboneAtoms::alpha_proton(bool glycine) const {
  // HA2 3.9 and HA3 4.1 give 4.0. For any other residue, only HA counts.
  if (glycine && ha2 && ha3) return (*ha2 + *ha3) / 2;
  if (glycine && (ha2 || ha3)) return ha2 ? *ha2 : *ha3;
  return ha.value_or(0);
}

Row BackboneAtoms::row(int number, char code) const {
  Row r;
  r.number = number;
  r.code = code;
  // Only an upper-case 'G' counts as glycine.
  r.shift[HA] = alpha_proton(code == 'G');
  r.shift[CA] = ca.value_or(0);
  r.shift[CO] = c.value_or(0);
  r.shift[CB] = cb.value_or(0);
  r.shift[N] = n.value_or(0);
  r.shift[HN] = h.value_or(0);
  return r;
}

void add_row(Table &table, const Row &row) {
  for (int c = 0; c < kColumns; ++c)
    if (row.shift[c] != 0) table.present[c] = true;
  table.rows.push_back(row);
}

}  // namespace formats
