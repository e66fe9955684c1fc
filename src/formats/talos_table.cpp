// The table format: lines of white-space separated items. "REMARK" lines
// are free text; "DATA FIRST_RESID n" numbers the first letter of the
// "DATA SEQUENCE" lines (1 without it); "VARS" names the columns of the shift
// lines (RESID RESNAME ATOMNAME SHIFT in any order, others ignored);
// "FORMAT" gives their printf formats and is not needed to read them. Every
// other line after VARS is one shift. The carbonyl is atom C, the amide
// proton HN (H in some exporters); glycine may give HA2 and HA3.
//
// The text is read twice, a line at a time: first for everything but the
// residues (the sequence and VARS may come anywhere, and every line is
// checked in order), then for the shifts, put to their residues. Nothing is
// kept per line, so that memory follows the residues, not the lines.
#include "formats/talos_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "formats/backbone_atoms.h"
#include "formats/residue_codes.h"
#include "formats/residue_gaps.h"
#include "io/message_text.h"

namespace formats {
namespace {

// The lines of a text one at a time, without their "\n" or "\r\n".
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}

  // The next line; false after the last.
  bool next(std::string_view &line) {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number_;
    return true;
  }
  // The number of the line last given, from 1.
  int number() const { return number_; }

 private:
  std::string_view rest_;
  int number_ = 0;
};

// The items of a line, separated by spaces and tabs, one at a time.
class Fields {
 public:
  explicit Fields(std::string_view line) : rest_(line) {}

  bool next(std::string_view &field) {
    std::size_t i = 0;
    while (i < rest_.size() && (rest_[i] == ' ' || rest_[i] == '\t')) ++i;
    if (i == rest_.size()) return false;
    std::size_t j = i;
    while (j < rest_.size() && rest_[j] != ' ' && rest_[j] != '\t') ++j;
    field = rest_.substr(i, j - i);
    rest_.remove_prefix(j);
    return true;
  }

 private:
  std::string_view rest_;
};

enum class Kind { Remark, Data, Vars, Format, Shift };

Kind kind_of(std::string_view first_field) {
  return first_field == "REMARK"   ? Kind::Remark
         : first_field == "DATA"   ? Kind::Data
         : first_field == "VARS"   ? Kind::Vars
         : first_field == "FORMAT" ? Kind::Format
                                   : Kind::Shift;
}

std::optional<int> whole_number(std::string_view s) {
  std::size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size() || s.size() > 12) return std::nullopt;
  for (std::size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return std::nullopt;
  const long long v = std::strtoll(std::string(s).c_str(), nullptr, 10);
  if (v < INT_MIN / 2 || v > INT_MAX / 2) return std::nullopt;  // room to count residues on
  return static_cast<int>(v);
}
static_assert(INT_MAX / 2 + kMaxChainResidues < INT_MAX, "the residues of a chain are numbered within int");

std::optional<double> shift_value(std::string_view s) {
  const std::string text(s);
  char *end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

// What kind of residue a name stands for, so that "A", "a" (where the case
// carries no meaning) and "ALA" compare equal: a standard letter, or 0 for
// anything without one.
char kind(std::string_view name) {
  if (name.size() == 1) {
    const char c = zep_code(name[0]);
    return c == 'B' ? 'C' : c == 'O' ? 0 : c;
  }
  return formats::standard_letter(name);
}

// Two names without a standard letter (X, UNK, a modified residue) agree:
// the table gives no way to tell them apart.
bool same_kind(std::string_view a, std::string_view b) { return kind(a) == kind(b); }

// A residue name as the sequence letter it stands for, for a table without
// a sequence; a three-letter cysteine stays C.
char letter_of(std::string_view name) {
  if (name.size() == 1) return name[0];
  const char c = formats::standard_letter(name);
  return c ? c : 'X';
}

std::string too_long() { return std::to_string(kMaxChainResidues) + " residues; no protein chain is that long"; }

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

// All of the table but its shift lines.
struct Header {
  int first_resid = 1;
  std::string sequence;  // the letters of all DATA SEQUENCE lines
  bool has_sequence = false;
  std::string remarks;  // the preamble lines of the REMARK lines, each ended by "\n"
  int vars_line = 0;
  std::size_t columns = 0;  // named by VARS
  std::size_t col_resid = kNoColumn, col_name = kNoColumn, col_atom = kNoColumn, col_shift = kNoColumn;
};

struct ShiftLine {
  int number;  // line of the file
  int resid;
  std::string_view name, atom, shift_text;
  double shift;
};

// One shift line, checked in the order its problems are told.
ShiftLine read_shift(std::string_view line, int at, const Header &h) {
  if (!h.vars_line)
    throw TableError(at, "a shift line before the VARS line that names its columns ('" + io::excerpt(line) + "')");
  ShiftLine s{at, 0, {}, {}, {}, 0};
  std::string_view resid;
  std::size_t count = 0;
  Fields fields(line);
  for (std::string_view f; fields.next(f); ++count) {
    if (count == h.col_resid) resid = f;
    if (count == h.col_name) s.name = f;
    if (count == h.col_atom) s.atom = f;
    if (count == h.col_shift) s.shift_text = f;
  }
  if (count != h.columns)
    throw TableError(at, std::to_string(count) + " fields where the VARS line (line " + std::to_string(h.vars_line) +
                             ") names " + std::to_string(h.columns));
  const auto number = whole_number(resid);
  if (!number) throw TableError(at, "RESID '" + io::excerpt(resid) + "' is not a whole number");
  const auto shift = shift_value(s.shift_text);
  if (!shift) throw TableError(at, "SHIFT '" + io::excerpt(s.shift_text) + "' is not a number");
  if (std::fabs(*shift) >= kShiftLimit)
    throw TableError(at, "SHIFT '" + io::excerpt(s.shift_text) + "' is out of range");
  s.resid = *number;
  s.shift = *shift;
  return s;
}

void read_data(Fields &fields, std::string_view line, int at, Header &h) {
  std::string_view what;
  if (!fields.next(what)) return;
  if (what == "FIRST_RESID") {
    std::string_view number, more;
    const auto n = fields.next(number) && !fields.next(more) ? whole_number(number) : std::nullopt;
    if (!n)
      throw TableError(at, "DATA FIRST_RESID needs one whole number, not '" +
                               io::excerpt(line.substr(line.find("FIRST_RESID") + 11)) + "'");
    h.first_resid = *n;
  } else if (what == "SEQUENCE") {
    h.has_sequence = true;
    for (std::string_view letters; fields.next(letters);) {
      if (letters.size() > kMaxChainResidues - h.sequence.size())
        throw TableError(at, "DATA SEQUENCE holds more than " + too_long());
      h.sequence += letters;
    }
  }
}

void read_vars(Fields &fields, int at, Header &h) {
  if (h.vars_line) throw TableError(at, "a second VARS line (the first is line " + std::to_string(h.vars_line) + ")");
  h.vars_line = at;
  const std::array<std::pair<std::string_view, std::size_t *>, 4> needed = {
      {{"RESID", &h.col_resid}, {"RESNAME", &h.col_name}, {"ATOMNAME", &h.col_atom}, {"SHIFT", &h.col_shift}}};
  for (std::string_view name; fields.next(name); ++h.columns)
    for (const auto &[wanted, column] : needed)
      if (*column == kNoColumn && name == wanted) *column = h.columns;
  std::string missing;
  for (const auto &[wanted, column] : needed)
    if (*column == kNoColumn) missing += (missing.empty() ? "" : ", ") + std::string(wanted);
  if (!missing.empty()) throw TableError(at, "the VARS line does not name the column(s) " + missing);
}

// Every line but the shifts taken, every shift line checked.
Header read_header(std::string_view text) {
  Header h;
  Lines lines(text);
  for (std::string_view line; lines.next(line);) {
    const int at = lines.number();
    Fields fields(line);
    std::string_view first;
    if (!fields.next(first)) continue;
    switch (kind_of(first)) {
      case Kind::Remark:
        if (std::string_view more; fields.next(more)) {
          // A remark line of n bytes makes at most n + 1: "REMARK x\n" is
          // the shortest, and "Remark: x\n" one byte longer. Room for all at
          // once spares the copies of a growing string.
          if (h.remarks.empty()) h.remarks.reserve(text.size() + text.size() / 8 + 2);
          h.remarks += preamble_text("Remark:" + std::string(line.substr(line.find("REMARK") + 6)), 400) + "\n";
        }
        break;
      case Kind::Data:
        read_data(fields, line, at, h);
        break;
      case Kind::Vars:
        read_vars(fields, at, h);
        break;
      case Kind::Format:  // The items are read by position; their printf formats add nothing.
        break;
      case Kind::Shift:
        (void)read_shift(line, at, h);
        break;
    }
  }
  if (!h.vars_line) throw TableError(0, "no VARS line: not an nmrPipe/TALOS shift table");
  return h;
}

// Calls `put` with every shift line of the text, in order; read_header has
// checked them.
template <class Put>
void each_shift(std::string_view text, const Header &h, Put put) {
  Lines lines(text);
  for (std::string_view line; lines.next(line);) {
    Fields fields(line);
    std::string_view first;
    if (fields.next(first) && kind_of(first) == Kind::Shift) put(read_shift(line, lines.number(), h));
  }
}

// A residue's atoms between its shift lines, in little more than half the
// room of BackboneAtoms: a table of the longest chain keeps 40,000 of them.
class StoredAtoms {
 public:
  BackboneAtoms get() const {
    BackboneAtoms atoms;
    for (std::size_t k = 0; k < kSlots.size(); ++k)
      if (given_ & (1u << k)) atoms.*kSlots[k] = value_[k];
    return atoms;
  }
  void set(const BackboneAtoms &atoms) {
    given_ = 0;
    for (std::size_t k = 0; k < kSlots.size(); ++k)
      if (const std::optional<double> &v = atoms.*kSlots[k]) {
        value_[k] = *v;
        given_ |= static_cast<std::uint8_t>(1u << k);
      }
  }

 private:
  static constexpr std::array<std::optional<double> BackboneAtoms::*, 8> kSlots = {
      &BackboneAtoms::ha, &BackboneAtoms::ha2, &BackboneAtoms::ha3, &BackboneAtoms::ca,
      &BackboneAtoms::c,  &BackboneAtoms::cb,  &BackboneAtoms::n,   &BackboneAtoms::h};
  static_assert(sizeof(BackboneAtoms) == kSlots.size() * sizeof(std::optional<double>), "every atom is kept");
  std::array<double, kSlots.size()> value_{};
  std::uint8_t given_ = 0;
};

// Puts the line's shift to the residue's atoms (code: ZEP's code of the
// residue). Returns false when the atom was given before. A value that the
// data file would show as 0.000, not assigned, is refused.
bool put_shift(StoredAtoms &stored, char code, const ShiftLine &s) {
  BackboneAtoms atoms = stored.get();
  if (!atoms.put(s.atom, s.shift)) return false;
  stored.set(atoms);
  const Row row = atoms.row(s.resid, code);
  const std::array<bool, kColumns> given = {code == 'G' ? atoms.ha || atoms.ha2 || atoms.ha3 : atoms.ha.has_value(),
                                            atoms.ca.has_value(),
                                            atoms.c.has_value(),
                                            atoms.cb.has_value(),
                                            atoms.n.has_value(),
                                            atoms.h.has_value()};
  for (int c = 0; c < kColumns; ++c) {
    if (!given[c] || std::fabs(row.shift[c]) >= kSmallestShift) continue;
    if (std::fabs(s.shift) < kSmallestShift)
      throw TableError(s.number, "SHIFT '" + io::excerpt(s.shift_text) + "' of atom " + io::excerpt(s.atom) +
                                     " would be written as 0.000, which zep reads as not assigned");
    // Only glycine's alpha proton is made of two shifts.
    throw TableError(s.number, "the HA of residue " + std::to_string(s.resid) +
                                   ", the mean of HA2 and HA3, would be written as 0.000, which zep reads as not "
                                   "assigned");
  }
  return true;
}

// Atoms given twice: how many, and the line of the first.
struct Repeats {
  std::size_t count = 0;
  int first_line = 0;
  void add(const ShiftLine &s) {
    if (!count++) first_line = s.number;
  }
};

// The rows of DATA SEQUENCE, numbered from FIRST_RESID.
void rows_of_sequence(std::string_view text, const Header &h, Table &t, Repeats &repeats) {
  if (h.sequence.empty()) throw TableError(0, "the DATA SEQUENCE lines hold no residue");
  const long long first = h.first_resid;
  const long long last = first + static_cast<long long>(h.sequence.size()) - 1;
  // The atoms of the residues with shift lines only: a sequence may be long
  // and its shifts few.
  constexpr std::uint32_t kNone = UINT32_MAX;
  std::vector<std::uint32_t> slot(h.sequence.size(), kNone);
  std::vector<StoredAtoms> atoms;
  atoms.reserve(h.sequence.size());  // pages are taken as the atoms come: no copy as it grows
  each_shift(text, h, [&](const ShiftLine &s) {
    if (s.resid < first || s.resid > last)
      throw TableError(s.number, "residue " + std::to_string(s.resid) + " is not in DATA SEQUENCE (residues " +
                                     std::to_string(first) + " to " + std::to_string(last) + ")");
    const std::size_t i = static_cast<std::size_t>(s.resid - first);
    const std::string_view expected(&h.sequence[i], 1);
    if (!same_kind(s.name, expected))
      throw TableError(s.number, "residue " + std::to_string(s.resid) + " is '" + io::excerpt(s.name) + "' here but '" +
                                     io::excerpt(expected) + "' in DATA SEQUENCE");
    if (slot[i] == kNone) {
      slot[i] = static_cast<std::uint32_t>(atoms.size());
      atoms.emplace_back();
    }
    if (!put_shift(atoms[slot[i]], zep_code(h.sequence[i]), s)) repeats.add(s);
  });
  t.rows.reserve(h.sequence.size());
  for (std::size_t i = 0; i < h.sequence.size(); ++i) {
    const int number = static_cast<int>(first + static_cast<long long>(i));
    const char code = zep_code(h.sequence[i]);
    add_row(t, (slot[i] == kNone ? BackboneAtoms{} : atoms[slot[i]].get()).row(number, code));
  }
}

// The rows of the residues that have shift lines, in number order, each
// named by its first line.
void rows_of_shift_lines(std::string_view text, const Header &h, Table &t, Repeats &repeats) {
  struct Residue {
    StoredAtoms atoms;
    std::string_view name;
    int line = 0;
  };
  std::map<int, Residue> residues;
  t.notes.push_back(
      "the table has no DATA SEQUENCE; the sequence is built from the shift lines, so residues "
      "without a shift are left out");
  each_shift(text, h, [&](const ShiftLine &s) {
    const auto [at, added] = residues.try_emplace(s.resid);
    Residue &r = at->second;
    if (added) {
      if (residues.size() > kMaxChainResidues)
        throw TableError(s.number, "the shift lines name more than " + too_long());
      r.name = s.name;
      r.line = s.number;
    } else if (!same_kind(s.name, r.name)) {
      throw TableError(s.number, "residue " + std::to_string(s.resid) + " is '" + io::excerpt(s.name) + "' here but '" +
                                     io::excerpt(r.name) + "' on line " + std::to_string(r.line));
    }
    if (!put_shift(r.atoms, zep_code(letter_of(r.name)), s)) repeats.add(s);
  });
  t.rows.reserve(residues.size());
  std::vector<int> numbers;
  numbers.reserve(residues.size());
  for (const auto &[number, r] : residues) {
    add_row(t, r.atoms.get().row(number, zep_code(letter_of(r.name))));
    numbers.push_back(number);
  }
  if (std::string gaps = skipped_residues_note(numbers, numbers, "shift lines"); !gaps.empty())
    t.notes.push_back(std::move(gaps));
}

}  // namespace

char zep_code(char letter) {
  constexpr std::string_view standard = "ACDEFGHIKLMNPQRSTVWY";
  if (letter == 'c') return 'B';
  if (letter == 'h') return 'H';
  return standard.find(letter) != std::string_view::npos ? letter : 'O';
}

Table read_talos(std::string_view text) {
  Header h = read_header(text);
  Table t;
  if (!h.remarks.empty()) t.preamble.push_back(std::move(h.remarks));
  Repeats repeats;
  if (h.has_sequence)
    rows_of_sequence(text, h, t, repeats);
  else
    rows_of_shift_lines(text, h, t, repeats);
  if (repeats.count)
    t.notes.push_back(std::to_string(repeats.count) +
                      " shift lines repeat an atom of their residue (the first at line " +
                      std::to_string(repeats.first_line) + "); the first value is kept");
  // N and H alone give zep nothing to read.
  if (std::none_of(t.present.begin(), t.present.begin() + kZepColumns, [](bool b) { return b; }))
    throw TableError(0, "the table holds no HA, CA, C or CB shift");
  return t;
}

std::string format_table(const Table &t, const std::string &source) {
  const std::size_t slash = source.find_last_of('/');
  const std::string base = slash == std::string::npos ? source : source.substr(slash + 1);
  std::string out = "Converted by tab2zep from " + formats::preamble_text(base) +
                    "; a shift of 0.000 was not assigned. Shifts in ppm.\n";
  // The preamble holds the remarks as lines already. The file is made in
  // one piece: a table may hold many remarks or many residues.
  std::size_t size = out.size() + 1 + zep_body_capacity(t);
  for (const std::string &text : t.preamble) size += text.size();
  out.reserve(size);
  for (const std::string &text : t.preamble) out += text;
  out += "\n";
  append_zep_body(t, out);
  return out;
}

}  // namespace formats
