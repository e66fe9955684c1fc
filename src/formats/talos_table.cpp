// The table format: lines of white-space separated items. "REMARK" lines
// are free text; "DATA FIRST_RESID n" numbers the first letter of the
// "DATA SEQUENCE" lines (1 without it); "VARS" names the columns of the shift
// lines (RESID RESNAME ATOMNAME SHIFT in any order, others ignored);
// "FORMAT" gives their printf formats and is not needed to read them. Every
// other line after VARS is one shift. The carbonyl is atom C, the amide
// proton HN (H in some exporters); glycine may give HA2 and HA3.
#include "formats/talos_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "formats/backbone_atoms.h"
#include "formats/residue_codes.h"
#include "io/message_text.h"

namespace formats {
namespace {

using formats::Table;

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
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

struct Line {
  int number;  // line of the file
  int resid;
  std::string_view name, atom, shift_text;
  double shift;
};

struct Parsed {
  int first_resid = 1;
  std::string sequence;  // the letters of all DATA SEQUENCE lines
  bool has_sequence = false;
  std::vector<std::string> remarks;
  std::vector<Line> shifts;
};

constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

Parsed parse(std::string_view text) {
  Parsed p;
  std::vector<std::string_view> vars;
  int vars_line = 0;
  std::size_t col_resid = kNoColumn, col_name = kNoColumn, col_atom = kNoColumn, col_shift = kNoColumn;
  const std::vector<std::string_view> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int at = static_cast<int>(i) + 1;
    const std::vector<std::string_view> f = fields(lines[i]);
    if (f.empty()) continue;
    if (f[0] == "REMARK") {
      if (f.size() > 1) p.remarks.emplace_back(lines[i].substr(lines[i].find("REMARK") + 6));
    } else if (f[0] == "DATA") {
      if (f.size() >= 2 && f[1] == "FIRST_RESID") {
        const auto n = f.size() == 3 ? whole_number(f[2]) : std::nullopt;
        if (!n)
          throw TableError(at, "DATA FIRST_RESID needs one whole number, not '" +
                                   io::excerpt(lines[i].substr(lines[i].find("FIRST_RESID") + 11)) + "'");
        p.first_resid = *n;
      } else if (f.size() >= 2 && f[1] == "SEQUENCE") {
        p.has_sequence = true;
        for (std::size_t k = 2; k < f.size(); ++k) p.sequence += f[k];
      }
    } else if (f[0] == "VARS") {
      if (vars_line) throw TableError(at, "a second VARS line (the first is line " + std::to_string(vars_line) + ")");
      vars.assign(f.begin() + 1, f.end());
      vars_line = at;
      std::string missing;
      for (auto [name, col] : {std::pair{"RESID", &col_resid}, std::pair{"RESNAME", &col_name},
                               std::pair{"ATOMNAME", &col_atom}, std::pair{"SHIFT", &col_shift}}) {
        const auto it = std::find(vars.begin(), vars.end(), name);
        if (it == vars.end()) missing += std::string(missing.empty() ? "" : ", ") + name;
        *col = static_cast<std::size_t>(it - vars.begin());
      }
      if (!missing.empty()) throw TableError(at, "the VARS line does not name the column(s) " + missing);
    } else if (f[0] == "FORMAT") {
      // The items are read by position; their printf formats add nothing.
    } else {
      if (!vars_line)
        throw TableError(at,
                         "a shift line before the VARS line that names its columns ('" + io::excerpt(lines[i]) + "')");
      if (f.size() != vars.size())
        throw TableError(at, std::to_string(f.size()) + " fields where the VARS line (line " +
                                 std::to_string(vars_line) + ") names " + std::to_string(vars.size()));
      const auto resid = whole_number(f[col_resid]);
      if (!resid) throw TableError(at, "RESID '" + io::excerpt(f[col_resid]) + "' is not a whole number");
      const auto shift = shift_value(f[col_shift]);
      if (!shift) throw TableError(at, "SHIFT '" + io::excerpt(f[col_shift]) + "' is not a number");
      if (std::fabs(*shift) >= kShiftLimit)
        throw TableError(at, "SHIFT '" + io::excerpt(f[col_shift]) + "' is out of range");
      p.shifts.push_back(Line{at, *resid, f[col_name], f[col_atom], f[col_shift], *shift});
    }
  }
  if (!vars_line) throw TableError(0, "no VARS line: not an nmrPipe/TALOS shift table");
  return p;
}

// Puts the line's shift to the residue's atoms (code: ZEP's code of the
// residue). Returns false when the atom was given before. A value that the
// data file would show as 0.000, not assigned, is refused.
bool put_shift(BackboneAtoms &atoms, char code, const Line &s) {
  if (!atoms.put(s.atom, s.shift)) return false;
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

}  // namespace

char zep_code(char letter) {
  constexpr std::string_view standard = "ACDEFGHIKLMNPQRSTVWY";
  if (letter == 'c') return 'B';
  if (letter == 'h') return 'H';
  return standard.find(letter) != std::string_view::npos ? letter : 'O';
}

Table read_talos(std::string_view text) {
  const Parsed p = parse(text);
  Table t;
  for (const std::string &r : p.remarks) t.preamble.push_back("Remark:" + r);

  // The residues: the sequence's letters numbered on from FIRST_RESID, or
  // the residues that have shift lines, named by their first line.
  std::map<int, std::size_t> index;
  std::vector<char> letters;
  std::vector<int> numbers;
  std::vector<const Line *> named_by;
  if (p.has_sequence) {
    if (p.sequence.empty()) throw TableError(0, "the DATA SEQUENCE lines hold no residue");
    for (std::size_t i = 0; i < p.sequence.size(); ++i) {
      const long long n = static_cast<long long>(p.first_resid) + static_cast<long long>(i);
      if (n > INT_MAX) throw TableError(0, "the residue numbers of DATA SEQUENCE would pass the largest number");
      index.emplace(static_cast<int>(n), i);
      letters.push_back(p.sequence[i]);
      numbers.push_back(static_cast<int>(n));
    }
  } else {
    std::map<int, const Line *> first;
    for (const Line &s : p.shifts) first.emplace(s.resid, &s);
    for (const auto &[n, s] : first) {
      index.emplace(n, letters.size());
      letters.push_back(letter_of(s->name));
      numbers.push_back(n);
      named_by.push_back(s);
    }
    t.notes.push_back(
        "the table has no DATA SEQUENCE; the sequence is built from the shift lines, so residues "
        "without a shift are left out");
  }

  std::vector<formats::BackboneAtoms> atoms(letters.size());
  std::size_t repeated = 0;
  int first_repeated = 0;
  for (const Line &s : p.shifts) {
    const auto at = index.find(s.resid);
    if (at == index.end())
      throw TableError(s.number, "residue " + std::to_string(s.resid) + " is not in DATA SEQUENCE (residues " +
                                     std::to_string(numbers.front()) + " to " + std::to_string(numbers.back()) + ")");
    const std::size_t i = at->second;
    const std::string_view expected = p.has_sequence ? std::string_view(&p.sequence[i], 1) : named_by[i]->name;
    if (!same_kind(s.name, expected))
      throw TableError(s.number, "residue " + std::to_string(s.resid) + " is '" + io::excerpt(s.name) + "' here but '" +
                                     io::excerpt(expected) + "' " +
                                     (p.has_sequence ? std::string("in DATA SEQUENCE")
                                                     : "on line " + std::to_string(named_by[i]->number)));
    if (!put_shift(atoms[i], zep_code(letters[i]), s) && !repeated++) first_repeated = s.number;
  }
  if (repeated)
    t.notes.push_back(std::to_string(repeated) + " shift lines repeat an atom of their residue (the first at line " +
                      std::to_string(first_repeated) + "); the first value is kept");

  using namespace formats;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    add_row(t, atoms[i].row(numbers[i], zep_code(letters[i])));
  }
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
  for (const std::string &line : t.preamble) out += formats::preamble_text(line, 400) + "\n";
  return out + "\n" + formats::format_zep_body(t);
}

}  // namespace formats
