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
// "#13"): it is left out, and the list says how many.
#include <charconv>
#include <initializer_list>
#include <map>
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

struct Chain {
  Entity *entity = nullptr;
  std::map<std::string, int> number;  // sequence code -> residue number
};
using Chains = std::map<std::string, Chain>;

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

bool is_whole(const std::string &code) {
  int n = 0;
  const char *first = code.data();
  const char *last = first + code.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, n);
  return first != last && ec == std::errc() && end == last;
}

bool removes_thiol_proton(const std::string &variant) {
  std::size_t start = 0;
  while (start <= variant.size()) {
    std::size_t comma = variant.find(',', start);
    if (comma == std::string::npos) comma = variant.size();
    if (upper(variant.substr(start, comma - start)) == "-HG") return true;
    start = comma + 1;
  }
  return false;
}

bool is_nucleotide(const std::string &comp) {
  static const std::set<std::string> kNames = {"A", "C", "G", "U", "T", "I", "DA", "DC", "DG", "DT", "DU", "DI"};
  return kNames.count(upper(comp)) > 0;
}

// Residues are numbered by their sequence codes. A chain whose codes are not
// all whole numbers (an insertion code such as "24B") is numbered 1, 2, 3...
// in sequence order instead, and says so.
void read_sequence(const Loop &loop, const std::string &file, Entry &entry) {
  const auto col = columns(loop, "_nef_sequence", {"chain_code", "sequence_code", "residue_name"}, file);
  const std::size_t variant = loop.column("_nef_sequence.residue_variant");
  std::map<std::string, std::size_t> at;  // chain code -> entity index
  std::map<std::string, std::string> first_odd;
  std::map<std::string, std::vector<std::size_t>> thiol_removed;  // chain code -> positions in its sequence
  std::map<std::pair<std::string, std::string>, int> seen;        // chain and residue number or code -> line
  for (std::size_t r = 0; r < loop.rows(); ++r) {
    const std::string chain = text(loop, r, col[0]);
    const std::string code = text(loop, r, col[1]);
    const int line = loop.at(r, col[1]).line;
    if (chain.empty() || code.empty())
      throw star::Error(file, line, "_nef_sequence row has no chain_code or sequence_code");
    if (at.emplace(chain, entry.entities.size()).second) {
      Entity e;
      e.id = chain;
      e.line = line;
      entry.entities.push_back(std::move(e));
      entry.assemblies.push_back(Assembly{chain, chain, ""});
    }
    Entity &e = entry.entities[at[chain]];
    // "7" and "+7" or "07" would be one number twice.
    const bool whole = is_whole(code);
    const int number = whole ? whole_number(loop.at(r, col[1]), file, "sequence code") : 0;
    if (const auto [earlier, fresh] = seen.emplace(std::make_pair(chain, whole ? std::to_string(number) : code), line);
        !fresh)
      throw star::Error(file, line,
                        "chain " + star::excerpt(chain) + " lists sequence code '" + star::excerpt(code) +
                            "' twice (first at line " + std::to_string(earlier->second) + ")");
    if (!whole && !first_odd.count(chain))
      first_odd[chain] = "'" + star::excerpt(code) + "' at line " + std::to_string(line);
    const std::string comp = text(loop, r, col[2]);
    if (is_cysteine(comp) && removes_thiol_proton(text(loop, r, variant)))
      thiol_removed[chain].push_back(e.sequence.size());
    e.sequence.push_back(Residue{number, comp, code, line});
  }
  for (Entity &e : entry.entities) {
    if (const auto odd = first_odd.find(e.id); odd != first_odd.end()) {
      for (std::size_t i = 0; i < e.sequence.size(); ++i) e.sequence[i].seq = static_cast<int>(i) + 1;
      e.notes.push_back("chain " + star::excerpt(e.id) + " has a sequence code that is not a whole number (" +
                        odd->second + "); its residues are numbered 1 to " + std::to_string(e.sequence.size()) +
                        " in sequence order");
    }
    for (std::size_t i : thiol_removed[e.id]) e.disulfide.insert(e.sequence[i].seq);
    bool nucleic = !e.sequence.empty();
    for (const Residue &res : e.sequence) nucleic = nucleic && is_nucleotide(res.comp);
    if (nucleic) e.name = "nucleic acid";
  }
}

Chains index_chains(Entry &entry) {
  Chains chains;
  for (Entity &e : entry.entities) {
    Chain &c = chains[e.id];
    c.entity = &e;
    for (const Residue &res : e.sequence) c.number.emplace(res.auth, res.seq);
  }
  return chains;
}

// The residue a chain code and sequence code name, or nullptr.
const int *residue_number(const Chains &chains, const std::string &chain, const std::string &code) {
  const auto c = chains.find(chain);
  if (c == chains.end()) return nullptr;
  const auto n = c->second.number.find(code);
  return n == c->second.number.end() ? nullptr : &n->second;
}

// A disulfide bond is a link between the SG atoms of two cysteines.
void read_links(const Loop &loop, const std::string &file, const Chains &chains) {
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
      if (const int *n = residue_number(chains, text(loop, r, e[0]), text(loop, r, e[1])))
        chains.at(text(loop, r, e[0])).entity->disulfide.insert(*n);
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

  const auto col =
      columns(loop, "_nef_chemical_shift", {"chain_code", "sequence_code", "residue_name", "atom_name", "value"}, file);
  list.shifts.reserve(loop.rows());
  std::size_t unassigned = 0;
  std::string first;
  for (std::size_t r = 0; r < loop.rows(); ++r) {
    const star::Value &v = loop.at(r, col[4]);
    if (v.null) continue;  // listed but not measured
    const double value = shift_value(v, file);
    const std::string chain = text(loop, r, col[0]);
    const std::string code = text(loop, r, col[1]);
    const int *number = residue_number(chains, chain, code);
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
    list.shifts.push_back(std::move(s));
  }
  if (unassigned)
    list.notes.push_back(std::to_string(unassigned) + (unassigned == 1 ? " shift" : " shifts") + " of list " + list.id +
                         (unassigned == 1 ? " names" : " name") +
                         " no residue of the sequence (unassigned resonances; the first at " + first + ") and " +
                         (unassigned == 1 ? "is" : "are") + " left out");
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

  const Loop *sequence = nullptr;
  for (const star::Frame *f : frames) {
    if (!sequence) sequence = f->find_loop("_nef_sequence.chain_code");
    if (!sequence) sequence = f->find_loop("_nef_sequence.sequence_code");
    const std::string program = text(f->find("_nef_nmr_meta_data.program_name"));
    const std::string version = text(f->find("_nef_nmr_meta_data.program_version"));
    if (entry.title.empty() && !program.empty())
      entry.title = "written by " + program + (version.empty() ? "" : " " + version);
  }
  if (!sequence)
    throw star::Error(file, block.line,
                      "NEF data block data_" + star::excerpt(block.name) +
                          " has no sequence (no _nef_sequence loop in a nef_molecular_system frame)");
  read_sequence(*sequence, file, entry);
  const Chains chains = index_chains(entry);

  for (const star::Frame *f : frames)
    for (const Loop &loop : f->loops)
      if (loop.column("_nef_covalent_links.atom_name_1") != Loop::npos) read_links(loop, file, chains);

  for (const star::Frame *f : frames)
    for (const Loop &loop : f->loops)
      if (loop.column("_nef_chemical_shift.value") != Loop::npos ||
          loop.column("_nef_chemical_shift.atom_name") != Loop::npos)
        entry.lists.push_back(read_shift_list(*f, loop, entry.lists.size() + 1, file, chains, entry));
}

}  // namespace formats::detail
