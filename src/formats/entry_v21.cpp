// NMR-STAR 2.1.
//
// 2.1 has no entity or list IDs; the reader numbers them 1, 2, ... in file
// order, as the 3.1 conversion of an old entry does.
//
//  entry_information      _BMRB_accession_number, _Entry_title
//  molecular_system       loop _Mol_system_component_name, _Mol_label: each
//                         component (a chain; an "entity assembly" in 3.1
//                         terms) points to a molecule frame by $frame name
//  monomeric_polymer      one frame per molecule (an "entity"): _Name_common,
//                         _Mol_thiol_state, the sequence in loop
//                         _Residue_seq_code, _Residue_label (and often
//                         _Residue_author_seq_code), or only as text in
//                         _Mol_residue_sequence
//  crosslink_bonds        loop _Bond_type, _Atom_one_mol_system_component_name,
//                         _Atom_one_residue_seq_code, _Atom_one_residue_label,
//                         and the same for _Atom_two_
//  polymer_residue        a modified residue: _BMRB_code (or
//                         _Abbreviation_common), _Standard_residue_derivative
//  assigned_chemical_shifts
//                         _Mol_system_component_name, and the loop
//                         _Residue_seq_code, _Residue_label, _Atom_name,
//                         _Chem_shift_value, with other columns in any order;
//                         the authors' numbers are _Residue_author_seq_code,
//                         or _Residue_PDB_seq_code where a later re-referencing
//                         added that column
#include <map>

#include "formats/entry.h"
#include "formats/residue_codes.h"

namespace formats::detail {
namespace {

using star::Loop;

std::string component_entity(const Entry &entry, const std::string &component) {
  for (const Assembly &a : entry.assemblies)
    if (a.name == component) return a.entity_id;
  return entry.entities.size() == 1 ? entry.entities.front().id : std::string();
}

std::string component_id(const Entry &entry, const std::string &component) {
  for (const Assembly &a : entry.assemblies)
    if (a.name == component) return a.id;
  return {};
}

Entity read_polymer(const star::Frame &frame, const std::string &file, std::size_t ordinal, const Entry &entry) {
  Entity e;
  e.id = std::to_string(ordinal);
  e.name = text(frame.find("_Name_common"));
  if (e.name.empty()) e.name = frame.name;
  e.line = frame.line;
  e.all_disulfide = is_all_disulfide(text(frame.find("_Mol_thiol_state")));
  if (const Loop *loop = frame.find_loop("_Residue_label"); loop && loop->column("_Residue_seq_code") != Loop::npos) {
    e.source.kind = SequenceSource::Kind::Loop;
    e.source.loop = std::make_shared<const Loop>(*loop);
    e.source.num = loop->column("_Residue_seq_code");
    e.source.comp = loop->column("_Residue_label");
    e.source.auth = loop->column("_Residue_author_seq_code");
  } else if (const star::Value *letters = frame.find("_Mol_residue_sequence"); letters && !letters->null) {
    e.source.kind = SequenceSource::Kind::Letters;
    e.source.text = entry.source;
    e.source.letters = letters->text;
    e.source.line = letters->line;
  }
  check_sequence(file, e);
  return e;
}

void read_bonds(const Loop &loop, const std::string &file, Entry &entry) {
  std::map<std::string, std::string> entity_of;  // component name -> entity
  for (const Assembly &a : entry.assemblies) entity_of.emplace(a.name, a.entity_id);
  std::map<std::string, Entity *> entities;
  for (Entity &e : entry.entities) entities.emplace(e.id, &e);
  const std::size_t type = loop.column("_Bond_type");
  std::size_t component[2], num[2], comp[2];
  int end = 0;
  for (const char *prefix : {"_Atom_one_", "_Atom_two_"}) {
    component[end] = loop.column(std::string(prefix) + "mol_system_component_name");
    num[end] = loop.column(std::string(prefix) + "residue_seq_code");
    comp[end] = loop.column(std::string(prefix) + "residue_label");
    ++end;
  }
  for (std::size_t r = 0; r < loop.rows(); ++r) {
    if (!is_disulfide(text(loop, r, type))) continue;
    std::vector<BondEnd> ends;
    for (int i = 0; i < 2; ++i) {
      if (num[i] == Loop::npos || !is_cysteine(text(loop, r, comp[i]))) continue;
      std::string entity_id;
      if (const auto c = entity_of.find(text(loop, r, component[i])); c != entity_of.end()) entity_id = c->second;
      if (entity_id.empty() && entities.size() == 1) entity_id = entities.begin()->first;
      if (const auto e = entities.find(entity_id); e != entities.end())
        ends.push_back(BondEnd{e->second, loop.at(r, num[i])});
    }
    add_disulfide(ends, file, entry);
  }
}

ShiftList read_shift_list(const star::Frame &frame, const Loop &loop, std::size_t ordinal, const std::string &file,
                          Entry &entry) {
  ShiftList list;
  list.id = std::to_string(ordinal);
  list.frame = frame.name;
  list.line = frame.name.empty() ? loop.line : frame.line;
  fill_or_fault(list, frame, [&](ShiftList &out) {
    const std::string component = text(frame.find("_Mol_system_component_name"));
    const std::string entity_id = component_entity(entry, component);
    const std::string assembly_id = component_id(entry, component);

    const std::size_t val = loop.column("_Chem_shift_value");
    const std::size_t seq = loop.column("_Residue_seq_code");
    const std::size_t comp = loop.column("_Residue_label");
    const std::size_t atom = loop.column("_Atom_name");
    std::size_t auth = loop.column("_Residue_author_seq_code");
    if (auth == Loop::npos) auth = loop.column("_Residue_PDB_seq_code");
    if (seq == Loop::npos || atom == Loop::npos)
      throw star::Error(file, loop.line, "shift loop has no _Residue_seq_code or no _Atom_name column");

    out.shifts.reserve(loop.rows());
    for (std::size_t r = 0; r < loop.rows(); ++r) {
      const star::Value v = loop.at(r, val);
      if (v.null) continue;  // listed but not measured
      Shift s;
      s.seq = whole_number(loop.at(r, seq), file, "residue number");
      s.value = shift_value(v, file);
      s.comp = entry.intern(view(loop, r, comp));
      s.atom = entry.intern(view(loop, r, atom));
      s.entity_id = entry.intern(entity_id);
      s.assembly_id = entry.intern(assembly_id);
      s.auth = entry.intern(view(loop, r, auth));
      s.line = v.line;
      out.shifts.push_back(std::move(s));
    }
  });
  return list;
}

}  // namespace

void read_v21(const star::Block &block, const std::string &file, Entry &entry) {
  std::vector<const star::Frame *> frames{&block.top};
  for (const star::Frame &f : block.frames) frames.push_back(&f);
  std::vector<const star::Frame *> needed;  // the molecular system, and the shift lists
  const auto need = [&](const star::Frame *f) {
    require_whole(*f);
    needed.push_back(f);
  };

  // Molecules first: components point to them by frame name (the last
  // frame of a name, if two have it).
  std::map<std::string, std::string> polymer_frames;  // frame name -> entity
  for (const star::Frame *f : frames) {
    if (entry.id.empty()) entry.id = text(f->find("_BMRB_accession_number"));
    if (entry.title.empty()) entry.title = text(f->find("_Entry_title"));
    const std::string kind = category(*f);
    if (kind == "monomeric_polymer") {
      need(f);
      entry.entities.push_back(read_polymer(*f, file, entry.entities.size() + 1, entry));
      polymer_frames[f->name] = entry.entities.back().id;
    } else if (kind == "polymer_residue") {
      std::string comp = text(f->find("_BMRB_code"));
      if (comp.empty()) comp = text(f->find("_Abbreviation_common"));
      const std::string parent = text(f->find("_Standard_residue_derivative"));
      if (!comp.empty() && !parent.empty()) {
        need(f);
        entry.parent[upper(comp)] = parent;
      }
    }
  }
  for (const star::Frame *f : frames) {
    const Loop *loop = f->find_loop("_Mol_system_component_name");
    if (!loop || loop->column("_Mol_label") == Loop::npos) continue;
    need(f);
    const std::size_t name = loop->column("_Mol_system_component_name");
    const std::size_t label = loop->column("_Mol_label");
    for (std::size_t r = 0; r < loop->rows(); ++r) {
      std::string target = text(*loop, r, label);
      if (!target.empty() && target.front() == '$') target.erase(0, 1);
      const auto polymer = polymer_frames.find(target);
      const std::string entity_id = polymer == polymer_frames.end() ? std::string() : polymer->second;
      entry.assemblies.push_back(
          Assembly{std::to_string(entry.assemblies.size() + 1), entity_id, text(*loop, r, name)});
    }
    break;  // one molecular system per entry
  }
  for (const star::Frame *f : frames)
    for (const Loop &loop : f->loops)
      if (loop.column("_Bond_type") != Loop::npos) {
        need(f);
        read_bonds(loop, file, entry);
      }

  for (const star::Frame *f : frames)
    for (const Loop &loop : f->loops)
      if (is_v21_shift_loop(loop)) {
        needed.push_back(f);
        entry.lists.push_back(read_shift_list(*f, loop, entry.lists.size() + 1, file, entry));
      }
  note_skipped_frames(block, needed, entry);
}

}  // namespace formats::detail
