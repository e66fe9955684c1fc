// NEF, the NMR Exchange Format: STAR syntax with its own names.
//
//  nef_nmr_meta_data         _nef_nmr_meta_data.program_name, .program_version
//  nef_molecular_system      loop _nef_sequence (chain_code, sequence_code,
//                            residue_name, residue_variant) and loop
//                            _nef_covalent_links (chain_code_n,
//                            sequence_code_n, residue_name_n, atom_name_n)
//  nef_chemical_shift_list_NAME
//                            loop _nef_chemical_shift (chain_code,
//                            sequence_code, residue_name, atom_name, value)
//
// Each chain becomes an entity and its one assembly, both named by the chain
// code, so that choosing, numbering and writing work as for NMR-STAR. A shift
// whose chain and sequence code match no residue of the sequence is an
// observed but unassigned resonance (CCPN writes chains such as "@-" or
// "#13"): it is left out, and the list says how many. Sequence codes that are
// the same whole number ("07", "7", "+7") name the same residue.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/entry.h"
#include "formats/residue_codes.h"

namespace formats::detail {
namespace {

using star::Loop;

constexpr std::string_view kListPrefix = "nef_chemical_shift_list";

// Where a sequence code sits in its chain.
struct Code {
  int number = 0;              // the code as a whole number (whole codes only)
  std::uint32_t position = 0;  // from 0, in sequence order
  std::uint32_t row = 0;       // of _nef_sequence
};

// What reading the shifts needs of a chain: its residues by sequence code,
// whole codes by their number ("07" and "7" are one residue), the others
// (insertion codes such as "24B") by their text.
struct Chain {
  std::size_t entity = 0;   // index in entry.entities
  std::vector<Code> whole;  // sorted by number
  std::map<std::string, Code, std::less<>> other;
  std::uint32_t count = 0;
  std::string first_other;  // "'24B' at line 15"
  bool nucleic = true;
};
using Chains = std::map<std::string, Chain, std::less<>>;

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && star::same_tag(s.substr(0, prefix.size()), prefix);
}

bool has_nef_tag(const Loop &loop) {
  for (const std::string &tag : loop.tags)
    if (starts_with_nocase(tag, "_nef_")) return true;
  return false;
}

// The columns a loop must have, or an error naming those it lacks.
std::vector<std::size_t> columns(const Loop &loop, std::string_view category,
                                 std::initializer_list<std::string_view> items, const std::string &file) {
  std::vector<std::size_t> cols;
  std::string missing;
  for (std::string_view item : items) {
    const std::string tag = std::string(category) + "." + std::string(item);
    cols.push_back(loop.column(tag));
    if (cols.back() == Loop::npos) missing += (missing.empty() ? "" : ", ") + tag;
  }
  if (!missing.empty()) throw star::Error(file, loop.line, std::string(category) + " loop has no " + missing);
  return cols;
}

// The code as a whole number ("07" and "+7" are 7), or nullopt.
std::optional<int> whole(std::string_view code) {
  int n = 0;
  const char *first = code.data();
  const char *last = first + code.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, n);
  if (first == last || ec != std::errc() || end != last) return std::nullopt;
  return n;
}

bool is_nucleotide(const std::string &comp) {
  static const std::set<std::string> kNames = {"A", "C", "G", "U", "T", "I", "DA", "DC", "DG", "DT", "DU", "DI"};
  return kNames.count(upper(comp)) > 0;
}

// The chains of the sequence, each an entity read again from the loop when
// it is converted. Residues are numbered by their sequence codes; a chain
// whose codes are not all whole numbers (an insertion code such as "24B") is
// numbered 1, 2, 3... in sequence order instead, and says so.
Chains read_sequence(const Loop &loop, const std::string &file, Entry &entry) {
  const auto col = columns(loop, "_nef_sequence", {"chain_code", "sequence_code", "residue_name"}, file);
  const auto shared = std::make_shared<const Loop>(loop);
  Chains chains;
  for (std::size_t r = 0; r < loop.rows(); ++r) {
    const std::string_view chain = view(loop, r, col[0]);
    const std::string_view code = view(loop, r, col[1]);
    if (chain.empty() || code.empty())
      throw star::Error(file, loop.at(r, col[1]).line, "_nef_sequence row has no chain_code or sequence_code");
    auto at = chains.find(chain);
    if (at == chains.end()) {
      at = chains.emplace(std::string(chain), Chain{}).first;
      at->second.entity = entry.entities.size();
      Entity e;
      e.id = std::string(chain);
      e.line = loop.at(r, col[1]).line;
      e.source.kind = SequenceSource::Kind::NefChain;
      e.source.loop = shared;
      e.source.chain = e.id;
      e.source.chain_column = col[0];
      e.source.num = col[1];
      e.source.comp = col[2];
      e.source.variant = loop.column("_nef_sequence.residue_variant");
      entry.entities.push_back(std::move(e));
      entry.assemblies.push_back(Assembly{std::string(chain), std::string(chain), ""});
    }
    Chain &c = at->second;
    Entity &e = entry.entities[c.entity];
    if (e.broken) continue;
    if (c.count == kMaxChainResidues) {
      e.broken = std::make_shared<const star::Error>(file, loop.at(r, col[1]).line,
                                                     "sequence of more than " + std::to_string(kMaxChainResidues) +
                                                         " residues, longer than any protein chain; not converted");
      continue;
    }
    const Code place{0, c.count++, static_cast<std::uint32_t>(r)};
    if (const std::optional<int> n = whole(code)) {
      c.whole.push_back(place);
      c.whole.back().number = *n;
    } else {
      if (c.first_other.empty())
        c.first_other = "'" + star::excerpt(code) + "' at line " + std::to_string(loop.at(r, col[1]).line);
      if (const auto [earlier, fresh] = c.other.emplace(std::string(code), place); !fresh)
        throw star::Error(file, loop.at(r, col[1]).line,
                          "chain " + star::excerpt(chain) + " lists sequence code '" + star::excerpt(code) +
                              "' twice (first at line " + std::to_string(loop.at(earlier->second.row, col[1]).line) +
                              ")");
    }
    c.nucleic = c.nucleic && is_nucleotide(text(loop, r, col[2]));
  }
  // A whole number twice: the first such row of the file is told, as a
  // reader going row by row would find it.
  const Code *twice = nullptr, *first = nullptr;
  const std::string *twice_chain = nullptr;
  for (auto &[name, c] : chains) {
    std::stable_sort(c.whole.begin(), c.whole.end(), [](const Code &a, const Code &b) { return a.number < b.number; });
    for (std::size_t i = 1; i < c.whole.size(); ++i)
      if (c.whole[i].number == c.whole[i - 1].number && (!twice || c.whole[i].row < twice->row)) {
        twice = &c.whole[i];
        first = &c.whole[i - 1];
        twice_chain = &name;
      }
  }
  if (twice)
    throw star::Error(file, loop.at(twice->row, col[1]).line,
                      "chain " + star::excerpt(*twice_chain) + " lists sequence code '" +
                          star::excerpt(loop.at(twice->row, col[1]).text) + "' twice (first at line " +
                          std::to_string(loop.at(first->row, col[1]).line) + ")");
  for (auto &[name, c] : chains) {
    Entity &e = entry.entities[c.entity];
    if (!c.first_other.empty()) {
      e.source.by_position = true;
      e.notes.push_back("chain " + star::excerpt(e.id) + " has a sequence code that is not a whole number (" +
                        c.first_other + "); its residues are numbered 1 to " + std::to_string(c.count) +
                        " in sequence order");
    }
    if (c.nucleic && c.count) e.name = "nucleic acid";
  }
  return chains;
}

// The residue number a chain code and sequence code name, or nullopt; 0 for
// a chain too long to be converted.
std::optional<int> residue_number(const Chains &chains, const Entry &entry, std::string_view chain,
                                  std::string_view code) {
  const auto c = chains.find(chain);
  if (c == chains.end()) return std::nullopt;
  const Chain &ch = c->second;
  if (entry.entities[ch.entity].broken) return 0;
  const Code *found = nullptr;
  if (const std::optional<int> n = whole(code)) {
    const auto at = std::lower_bound(ch.whole.begin(), ch.whole.end(), *n,
                                     [](const Code &a, int number) { return a.number < number; });
    if (at != ch.whole.end() && at->number == *n) found = &*at;
  } else if (const auto at = ch.other.find(code); at != ch.other.end()) {
    found = &at->second;
  }
  if (!found) return std::nullopt;
  if (entry.entities[ch.entity].source.by_position) return static_cast<int>(found->position) + 1;
  return found->number;
}

// A disulfide bond is a link between the SG atoms of two cysteines.
void read_links(const Loop &loop, const std::string &file, const Chains &chains, Entry &entry) {
  std::vector<std::size_t> end[2];
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i + 1);
    end[i] = columns(loop, "_nef_covalent_links",
                     {"chain_code_" + n, "sequence_code_" + n, "residue_name_" + n, "atom_name_" + n}, file);
  }
  for (std::size_t r = 0; r < loop.rows(); ++r) {
    bool disulfide = true;
    for (const auto &e : end)
      disulfide = disulfide && upper(text(loop, r, e[3])) == "SG" && is_cysteine(text(loop, r, e[2]));
    if (!disulfide) continue;
    for (const auto &e : end)
      if (const auto n = residue_number(chains, entry, view(loop, r, e[0]), view(loop, r, e[1])))
        entry.entities[chains.find(view(loop, r, e[0]))->second.entity].disulfide.insert(*n);
  }
}

ShiftList read_shift_list(const star::Frame &frame, const Loop &loop, std::size_t ordinal, const std::string &file,
                          const Chains &chains, Entry &entry) {
  ShiftList list;
  list.frame = frame.name;
  if (starts_with_nocase(frame.name, kListPrefix) && frame.name.size() > kListPrefix.size() + 1)
    list.id = frame.name.substr(kListPrefix.size() + 1);
  if (list.id.empty()) list.id = std::to_string(ordinal);
  list.line = frame.name.empty() ? loop.line : frame.line;

  fill_or_fault(list, frame, [&](ShiftList &out) {
    const auto col = columns(loop, "_nef_chemical_shift",
                             {"chain_code", "sequence_code", "residue_name", "atom_name", "value"}, file);
    out.shifts.reserve(loop.rows());
    std::size_t unassigned = 0;
    std::string first;
    for (std::size_t r = 0; r < loop.rows(); ++r) {
      const star::Value &v = loop.at(r, col[4]);
      if (v.null) continue;  // listed but not measured
      const double value = shift_value(v, file);
      const std::string_view chain = view(loop, r, col[0]);
      const std::string_view code = view(loop, r, col[1]);
      const std::optional<int> number = residue_number(chains, entry, chain, code);
      if (!number) {
        if (!unassigned++)
          first = "line " + std::to_string(v.line) + ": chain '" + star::excerpt(chain) + "', sequence code '" +
                  star::excerpt(code) + "'";
        continue;
      }
      Shift s;
      s.entity_id = s.assembly_id = entry.intern(chain);
      s.seq = *number;
      s.comp = entry.intern(view(loop, r, col[2]));
      s.atom = entry.intern(view(loop, r, col[3]));
      s.auth = entry.intern(code);
      s.value = value;
      s.line = v.line;
      out.shifts.push_back(std::move(s));
    }
    if (unassigned)
      out.notes.push_back(std::to_string(unassigned) + (unassigned == 1 ? " shift" : " shifts") + " of list " + out.id +
                          (unassigned == 1 ? " names" : " name") +
                          " no residue of the sequence (unassigned resonances; the first at " + first + ") and " +
                          (unassigned == 1 ? "is" : "are") + " left out");
  });
  return list;
}

}  // namespace

bool is_nef(const star::Block &block) {
  std::vector<const star::Frame *> frames{&block.top};
  for (const star::Frame &f : block.frames) frames.push_back(&f);
  for (const star::Frame *f : frames) {
    if (starts_with_nocase(f->name, "nef_molecular_system") || starts_with_nocase(f->name, kListPrefix)) return true;
    for (const Loop &loop : f->loops)
      if (has_nef_tag(loop)) return true;
  }
  return false;
}

void read_nef(const star::Block &block, const std::string &file, Entry &entry) {
  std::vector<const star::Frame *> frames{&block.top};
  for (const star::Frame &f : block.frames) frames.push_back(&f);
  std::vector<const star::Frame *> needed;  // the molecular system, and the shift lists

  const Loop *sequence = nullptr;
  for (const star::Frame *f : frames) {
    if (!sequence) {
      sequence = f->find_loop("_nef_sequence.chain_code");
      if (!sequence) sequence = f->find_loop("_nef_sequence.sequence_code");
      if (sequence) {
        require_whole(*f);
        needed.push_back(f);
      }
    }
    const std::string program = text(f->find("_nef_nmr_meta_data.program_name"));
    const std::string version = text(f->find("_nef_nmr_meta_data.program_version"));
    if (entry.title.empty() && !program.empty())
      entry.title = "written by " + program + (version.empty() ? "" : " " + version);
  }
  if (!sequence)
    throw star::Error(file, block.line,
                      "NEF data block data_" + star::excerpt(block.name) +
                          " has no sequence (no _nef_sequence loop in a nef_molecular_system frame)");
  const Chains chains = read_sequence(*sequence, file, entry);

  for (const star::Frame *f : frames)
    for (const Loop &loop : f->loops)
      if (loop.column("_nef_covalent_links.atom_name_1") != Loop::npos) {
        require_whole(*f);
        needed.push_back(f);
        read_links(loop, file, chains, entry);
      }

  for (const star::Frame *f : frames)
    for (const Loop &loop : f->loops)
      if (loop.column("_nef_chemical_shift.value") != Loop::npos ||
          loop.column("_nef_chemical_shift.atom_name") != Loop::npos) {
        needed.push_back(f);
        entry.lists.push_back(read_shift_list(*f, loop, entry.lists.size() + 1, file, chains, entry));
      }
  note_skipped_frames(block, needed, entry);
}

}  // namespace formats::detail
