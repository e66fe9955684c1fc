// Which shift list, entity and entity assembly to convert.
//
// Without a choice the first list is taken, and in it the first entity (by
// ID) that has shifts there, and the first of that entity's assemblies with
// shifts; first among them those with an HA, CA, C or CB shift, the columns
// zep reads, so that a nucleic acid or a chain with only amide shifts listed
// first is passed over (with a note). Whenever the entry offers more, a note
// says what exists and which option picks another. A NEF file's entities are its chains, taken in the
// order of its sequence and chosen with --assembly (or --entity) CHAIN.
#include "formats/choose.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "formats/backbone_atoms.h"

namespace formats {
namespace {

// IDs are usually numbers: "10" sorts after "9".
bool id_less(const std::string &a, const std::string &b) {
  int x = 0, y = 0;
  const bool xa = std::from_chars(a.data(), a.data() + a.size(), x).ec == std::errc() && !a.empty();
  const bool yb = std::from_chars(b.data(), b.data() + b.size(), y).ec == std::errc() && !b.empty();
  if (xa && yb && x != y) return x < y;
  if (xa != yb) return xa;
  return a < b;
}

// An atom whose shift fills one of the columns zep reads.
bool is_backbone(std::string_view atom) {
  BackboneAtoms a;
  a.put(atom, 1.0);
  const Row r = a.row(0, 'G');
  return r.shift[HA] != 0 || r.shift[CA] != 0 || r.shift[CO] != 0 || r.shift[CB] != 0;
}

std::string list_label(const ShiftList &l) { return l.frame.empty() ? l.id : l.id + " (" + l.frame + ")"; }

// Entities by ID, the first of an ID given twice, with their rank in the
// entry: an entry of many chains is looked up without a scan each time.
struct EntityIndex {
  std::map<std::string, std::pair<const Entity *, std::size_t>, std::less<>> by_id;
  std::size_t count;

  explicit EntityIndex(const Entry &entry) : count(entry.entities.size()) {
    for (std::size_t i = 0; i < entry.entities.size(); ++i)
      by_id.emplace(entry.entities[i].id, std::make_pair(&entry.entities[i], i));
  }
  const Entity *find(const std::string &id) const {
    const auto at = by_id.find(id);
    return at == by_id.end() ? nullptr : at->second.first;
  }
  std::size_t rank(const std::string &id) const {
    const auto at = by_id.find(id);
    return at == by_id.end() ? count : at->second.second;
  }
};

std::string entity_label(const EntityIndex &entities, const std::string &id) {
  if (id.empty()) return "(unnamed)";
  const Entity *e = entities.find(id);
  return e && !e->name.empty() ? id + " (" + e->name + ")" : id;
}

const ShiftList &choose_list(const Entry &entry, const std::string &wanted, std::vector<std::string> &notes) {
  std::string all;
  for (const ShiftList &l : entry.lists) all += (all.empty() ? "" : ", ") + list_label(l);
  if (!wanted.empty()) {
    for (const ShiftList &l : entry.lists)
      if (l.id == wanted || l.frame == wanted) return l;
    throw star::Error(entry.file, 0, "no assigned chemical shift list '" + wanted + "'; the entry has " + all);
  }
  if (entry.lists.size() > 1)
    notes.push_back(std::to_string(entry.lists.size()) + " assigned chemical shift lists: " + all +
                    "; converting list " + entry.lists.front().id + " (choose with --list ID)");
  return entry.lists.front();
}

}  // namespace

Selection choose(const Entry &entry, const Choice &choice, std::vector<std::string> &notes) {
  if (entry.lists.empty()) throw star::Error(entry.file, entry.line, "the entry holds no assigned chemical shift list");
  Selection sel;
  sel.list = &choose_list(entry, choice.list, notes);
  if (sel.list->broken) throw *sel.list->broken;

  // Every (entity, assembly) pair that has shifts in the list, with counts.
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::size_t> counts;
  std::vector<bool> backbone;  // has an HA, CA, C or CB shift, which zep reads
  std::map<std::pair<std::string, std::string>, std::size_t> index;
  for (const Shift &s : sel.list->shifts) {
    const auto [at, fresh] = index.emplace(std::make_pair(s.entity_id, s.assembly_id), pairs.size());
    if (fresh) {
      pairs.push_back(at->first);
      counts.push_back(0);
      backbone.push_back(false);
    }
    ++counts[at->second];
    if (!backbone[at->second]) backbone[at->second] = is_backbone(s.atom);
  }
  std::vector<std::size_t> order(pairs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const bool nef = entry.dictionary == "NEF";
  const EntityIndex entities(entry);
  const auto chain_rank = [&](const std::string &id) { return entities.rank(id); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (nef && pairs[a].first != pairs[b].first) return chain_rank(pairs[a].first) < chain_rank(pairs[b].first);
    if (pairs[a].first != pairs[b].first) return id_less(pairs[a].first, pairs[b].first);
    return id_less(pairs[a].second, pairs[b].second);
  });

  std::string entity_id = choice.entity;
  if (!choice.assembly.empty()) {
    const Assembly *a = entry.assembly(choice.assembly);
    const bool in_list = std::any_of(pairs.begin(), pairs.end(), [&](auto &p) { return p.second == choice.assembly; });
    if (!a && !in_list) {
      // Those the entry describes and those its shifts name.
      std::vector<std::string> ids;
      for (const Assembly &x : entry.assemblies) ids.push_back(x.id);
      for (const auto &p : pairs)
        if (!p.second.empty()) ids.push_back(p.second);
      std::sort(ids.begin(), ids.end(), id_less);
      ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
      std::string all;
      if (nef) {  // chains in the order of the sequence
        for (const Assembly &x : entry.assemblies) all += (all.empty() ? "" : ", ") + x.id;
        throw star::Error(entry.file, 0, "no chain '" + choice.assembly + "'; the file has " + all);
      }
      for (const std::string &id : ids) all += (all.empty() ? "" : ", ") + id;
      throw star::Error(
          entry.file, 0,
          "no entity assembly '" + choice.assembly + "'; the entry has " + (all.empty() ? std::string("none") : all));
    }
    if (a && !a->entity_id.empty()) {
      if (!entity_id.empty() && entity_id != a->entity_id)
        throw star::Error(
            entry.file, 0,
            "entity assembly " + choice.assembly + " is entity " + a->entity_id + ", not entity " + entity_id);
      entity_id = a->entity_id;
    }
  }
  if (const Entity *e = entry.entity(entity_id); e && e->broken) throw *e->broken;
  if (!entity_id.empty() && !entry.entity(entity_id) &&
      std::none_of(pairs.begin(), pairs.end(), [&](auto &p) { return p.first == entity_id; })) {
    std::string all;
    for (const Entity &e : entry.entities) all += (all.empty() ? "" : ", ") + entity_label(entities, e.id);
    throw star::Error(entry.file, 0,
                      "no entity '" + entity_id + "'; the entry has " + (all.empty() ? std::string("none") : all));
  }

  // The first pair that the choice allows and whose shifts give zep
  // something to read; else the first the choice allows.
  const std::size_t *chosen = nullptr;
  std::vector<std::size_t> passed;  // allowed pairs before it without such shifts
  for (const std::size_t &i : order) {
    if (!entity_id.empty() && pairs[i].first != entity_id) continue;
    if (!choice.assembly.empty() && pairs[i].second != choice.assembly) continue;
    if (backbone[i]) {
      chosen = &i;
      break;
    }
    passed.push_back(i);
  }
  if (!chosen) {
    passed.clear();
    for (const std::size_t &i : order) {
      if (!entity_id.empty() && pairs[i].first != entity_id) continue;
      if (!choice.assembly.empty() && pairs[i].second != choice.assembly) continue;
      chosen = &i;
      break;
    }
  }
  if (!chosen && nef && pairs.empty())
    throw star::Error(entry.file, sel.list->line,
                      "list " + sel.list->id + " holds no shifts for a chain of the sequence" +
                          (sel.list->notes.empty() ? std::string() : " (" + sel.list->notes.front() + ")"));
  if (!chosen) {
    const std::string what = nef ? "chain " + (choice.assembly.empty() ? entity_id : choice.assembly)
                             : !choice.assembly.empty() ? "entity assembly " + choice.assembly
                                                        : "entity " + entity_label(entities, entity_id);
    throw star::Error(entry.file, sel.list->line, "list " + sel.list->id + " holds no shifts for " + what);
  }
  sel.entity_id = pairs[*chosen].first;
  sel.assembly_id = pairs[*chosen].second;
  sel.entity = entry.entity(sel.entity_id);
  if (sel.entity && sel.entity->broken) throw *sel.entity->broken;

  if (choice.entity.empty() && choice.assembly.empty()) {
    std::vector<std::string> ids;
    std::set<std::string, std::less<>> listed;
    for (const Entity &e : entry.entities) {
      ids.push_back(e.id);
      listed.insert(e.id);
    }
    std::map<std::string, std::size_t, std::less<>> shifts_of;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      if (listed.insert(pairs[i].first).second) ids.push_back(pairs[i].first);
      shifts_of[pairs[i].first] += counts[i];
    }
    if (ids.size() > 1) {
      std::string all;
      for (const std::string &id : ids) {
        const auto found = shifts_of.find(id);
        const std::size_t n = found == shifts_of.end() ? 0 : found->second;
        all += (all.empty() ? "" : ", ") + entity_label(entities, id) + ": " +
               (n == 1 ? std::string("1 shift")
                : n    ? std::to_string(n) + " shifts"
                       : std::string("no shifts"));
      }
      if (nef)
        notes.push_back(std::to_string(ids.size()) + " chains (list " + sel.list->id + "): " + all +
                        "; converting chain " + sel.entity_id + " (choose with --assembly CHAIN)");
      else
        notes.push_back(std::to_string(ids.size()) + " entities (list " + sel.list->id + "): " + all +
                        "; converting entity " + sel.entity_id + " (choose with --entity ID)");
    }
  }
  if (choice.assembly.empty()) {
    std::string all;
    std::size_t n = 0;
    for (std::size_t i : order)
      if (pairs[i].first == sel.entity_id) {
        all += (all.empty() ? "" : ", ") + (pairs[i].second.empty() ? "(unnamed)" : pairs[i].second);
        ++n;
      }
    if (n > 1)
      notes.push_back("entity " + sel.entity_id + " has shifts in " + std::to_string(n) + " entity assemblies: " + all +
                      "; converting " + sel.assembly_id + " (choose with --assembly ID)");
  }
  if (!passed.empty()) {
    const auto name = [&](std::size_t i) {
      if (nef) {
        const Entity *e = entities.find(pairs[i].first);
        return "chain " + pairs[i].first + (e && !e->name.empty() ? " (" + e->name + ")" : std::string());
      }
      return "entity " + entity_label(entities, pairs[i].first) +
             (pairs[i].second.empty() ? std::string() : ", entity assembly " + pairs[i].second);
    };
    std::string skipped;
    for (std::size_t k = 0; k < passed.size(); ++k)
      skipped += (k == 0 ? "" : k + 1 == passed.size() ? " and " : ", ") + name(passed[k]);
    notes.push_back(skipped + (passed.size() == 1 ? " has" : " have") + " no HA, CA, C or CB shift in list " +
                    sel.list->id + "; converting " + name(*chosen) + ", the first " + (nef ? "chain " : "") +
                    "that has one");
  }
  return sel;
}

}  // namespace formats
