// Lays the chosen shifts out as ZEP rows: one per residue of the entity's
// sequence, in sequence order, with HA, CA, CO (the carbonyl carbon, atom C),
// CB, N and the amide proton H (written HN by some entries). Glycine has two
// alpha protons, HA2 and HA3; ZEP takes their mean, or the one that is
// assigned. NEF names the pair HAx and HAy when they are not told apart, and
// HA% when one shift stands for both.
#include "formats/convert.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "formats/backbone_atoms.h"
#include "formats/choose.h"
#include "formats/residue_codes.h"
#include "formats/residue_gaps.h"

namespace formats {
namespace {

using detail::upper;

std::vector<Residue> residues_from_shifts(const std::vector<const Shift *> &shifts) {
  std::map<int, const Shift *> first;
  for (const Shift *s : shifts) first.emplace(s->seq, s);
  std::vector<Residue> seq;
  seq.reserve(first.size());
  for (const auto &[num, s] : first) seq.push_back(Residue{num, s->comp, s->auth, s->line, false});
  return seq;
}

// The authors' numbers. Residues the authors did not number (often tags or
// unassigned ends) continue the numbering of the nearest numbered residue,
// so that a constant offset carries over.
std::vector<int> author_numbers(const Entry &entry, const std::vector<Residue> &seq,
                                const std::vector<std::string_view> &auth, const std::string &what,
                                std::vector<std::string> &notes) {
  std::vector<std::optional<int>> known(seq.size());
  std::size_t missing = 0;
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (auth[i].empty()) {
      ++missing;
      continue;
    }
    known[i] = detail::whole_number(star::Value{auth[i], seq[i].line, false}, entry.file, "author residue number");
  }
  if (missing == seq.size()) throw star::Error(entry.file, 0, "the entry gives no author residue numbers for " + what);
  // The nearest numbered residue before and after each one; ties go to
  // the one before.
  const std::size_t none = seq.size();
  std::vector<std::size_t> before(seq.size(), none), after(seq.size(), none);
  for (std::size_t i = 0, last = none; i < seq.size(); ++i) before[i] = last = known[i] ? i : last;
  for (std::size_t i = seq.size(), last = none; i-- > 0;) after[i] = last = known[i] ? i : last;
  std::vector<int> out(seq.size());
  for (std::size_t i = 0; i < seq.size(); ++i) {
    std::size_t from = before[i];
    if (from == none || (after[i] != none && after[i] - i < i - from)) from = after[i];
    const long long n = static_cast<long long>(*known[from]) + seq[i].seq - seq[from].seq;
    if (n < INT_MIN || n > INT_MAX)
      throw star::Error(entry.file, seq[i].line,
                        "author number of residue " + std::to_string(seq[i].seq) + " would be out of range");
    out[i] = static_cast<int>(n);
  }
  if (missing) {
    // Named by the entry's own numbers, the first ten of them.
    std::string which;
    std::size_t named = 0;
    for (std::size_t i = 0; i < seq.size() && named <= 10; ++i) {
      if (!auth[i].empty()) continue;
      which += named == 10 ? ", ..." : (named ? ", " : "") + std::to_string(seq[i].seq);
      ++named;
    }
    notes.push_back(missing == 1
                        ? "1 residue of " + what + " has no author number (residue " + which +
                              "); it continues the numbering of its nearest numbered neighbour"
                        : std::to_string(missing) + " residues of " + what + " have no author number (residues " +
                              which + "); they continue the numbering of their nearest numbered neighbour");
  }
  for (std::size_t i = 1; i < out.size(); ++i)
    if (out[i] <= out[i - 1]) {
      notes.push_back("author numbers do not increase at residue " + std::to_string(seq[i].seq) + " (" +
                      std::to_string(out[i - 1]) + " then " + std::to_string(out[i]) + ")");
      break;
    }
  return out;
}

}  // namespace

Table convert(const Entry &entry, const Choice &choice) {
  Table t;
  const Selection sel = choose(entry, choice, t.notes);
  t.entry_id = entry.id;
  t.title = entry.title;
  t.list_id = sel.list->id;
  t.list_frame = sel.list->frame;
  t.entity_id = sel.entity_id;
  t.entity_name = sel.entity ? sel.entity->name : std::string();
  t.assembly_id = sel.assembly_id;
  t.list_count = entry.lists.size();
  t.entity_count = entry.entities.size();
  t.author_numbering = choice.author_numbering;
  t.nef = entry.dictionary == "NEF";
  t.notes.insert(t.notes.end(), sel.list->notes.begin(), sel.list->notes.end());
  if (sel.entity) t.notes.insert(t.notes.end(), sel.entity->notes.begin(), sel.entity->notes.end());
  if (sel.entity && t.nef && !sel.entity->notes.empty()) t.renumbered = sel.entity->notes.front();
  const std::string what = "entity " + (sel.entity_id.empty() ? std::string("(unnamed)") : sel.entity_id);

  std::vector<const Shift *> shifts;
  for (const Shift &s : sel.list->shifts)
    if (s.entity_id == sel.entity_id && s.assembly_id == sel.assembly_id) shifts.push_back(&s);

  std::vector<Residue> seq;
  if (sel.entity) seq = read_sequence(sel.entity->source, entry.file);
  // Without a sequence, residues between those with shifts are not written;
  // the note on the gaps this leaves follows this one.
  std::optional<std::size_t> from_shifts;
  if (seq.empty()) {
    seq = residues_from_shifts(shifts);
    from_shifts = t.notes.size();
    t.notes.push_back("the entry gives no sequence for " + what + "; writing only residues that have shifts");
  }

  // Residues by number (the first of a number twice), and the atoms of
  // those that have shifts: a long chain with few shifts costs little.
  std::vector<std::pair<int, std::size_t>> index;
  index.reserve(seq.size());
  for (std::size_t i = 0; i < seq.size(); ++i) index.emplace_back(seq[i].seq, i);
  std::stable_sort(index.begin(), index.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  const auto position = [&](int number) -> std::optional<std::size_t> {
    const auto at =
        std::lower_bound(index.begin(), index.end(), number, [](const auto &a, int n) { return a.first < n; });
    if (at == index.end() || at->first != number) return std::nullopt;
    return at->second;
  };
  std::map<std::size_t, BackboneAtoms> atoms;
  std::vector<std::string_view> auth(seq.size());
  for (std::size_t i = 0; i < seq.size(); ++i) auth[i] = seq[i].auth;
  std::size_t outside = 0, renamed = 0;
  const Shift *first_outside = nullptr;
  const Shift *first_renamed = nullptr;
  for (const Shift *s : shifts) {
    const std::optional<std::size_t> at = position(s->seq);
    if (!at) {
      if (!outside++) first_outside = s;
      continue;
    }
    const std::size_t i = *at;
    if (!s->comp.empty() && !seq[i].comp.empty() && upper(std::string(s->comp)) != upper(std::string(seq[i].comp)))
      if (!renamed++) first_renamed = s;
    if (auth[i].empty()) auth[i] = s->auth;
    atoms[i].put(s->atom, s->value);
  }
  if (outside)
    t.notes.push_back(std::to_string(outside) + " shifts name residues that are not in the sequence of " + what +
                      " and are left out (the first at line " + std::to_string(first_outside->line) + ", residue " +
                      std::to_string(first_outside->seq) + ")");
  if (renamed)
    t.notes.push_back(std::to_string(renamed) +
                      " shifts name another residue kind than the sequence (the first at line " +
                      std::to_string(first_renamed->line) + ": " + std::string(first_renamed->comp) + " " +
                      std::to_string(first_renamed->seq) + "); the sequence is followed");

  std::vector<int> numbers(seq.size());
  if (choice.author_numbering) {
    numbers = author_numbers(entry, seq, auth, what, t.notes);
  } else {
    for (std::size_t i = 0; i < seq.size(); ++i) numbers[i] = seq[i].seq;
  }
  if (from_shifts) {
    std::vector<int> entry_numbers(seq.size());
    for (std::size_t i = 0; i < seq.size(); ++i) entry_numbers[i] = seq[i].seq;
    if (std::string gaps = skipped_residues_note(entry_numbers, numbers, "shifts"); !gaps.empty())
      t.notes.insert(t.notes.begin() + static_cast<std::ptrdiff_t>(*from_shifts + 1), std::move(gaps));
  }

  t.rows.reserve(seq.size());
  const BackboneAtoms none;
  for (std::size_t i = 0; i < seq.size(); ++i) {
    const bool bonded =
        seq[i].thiol_removed || (sel.entity && (sel.entity->all_disulfide || sel.entity->disulfide.count(seq[i].seq)));
    const auto found = atoms.find(i);
    add_row(t, (found == atoms.end() ? none : found->second)
                   .row(numbers[i], residue_letter(std::string(seq[i].comp), entry.parent, bonded)));
  }
  // N and H alone give zep nothing to read.
  if (std::none_of(t.present.begin(), t.present.begin() + kZepColumns, [](bool b) { return b; }))
    throw star::Error(entry.file, sel.list->line, "list " + t.list_id + " holds no HA, CA, C or CB shift for " + what);
  return t;
}

std::vector<std::string> skipped_notes(const Entry &entry, const Table &table) {
  std::vector<std::string> notes;
  for (const ShiftList &l : entry.lists)
    if (l.broken && !(l.id == table.list_id && l.frame == table.list_frame))
      notes.push_back(skipped_note(*l.broken, "list " + (l.frame.empty() ? l.id : l.id + " (" + l.frame + ")") +
                                                  " is not the one converted and is skipped"));
  for (const Entity &e : entry.entities)
    if (e.broken && e.id != table.entity_id)
      notes.push_back(skipped_note(*e.broken, (table.nef ? "chain " : "entity ") + e.id +
                                                  (e.name.empty() ? "" : " (" + e.name + ")") +
                                                  " is not the one converted and is skipped"));
  return notes;
}

}  // namespace formats
