// NMR-STAR 3.x (3.0 and 3.1 differ in nothing read here).
//
//  entry_information  _Entry.ID, _Entry.Title
//  entity frames      _Entity.ID, _Entity.Name, _Entity.Thiol_state, the
//                     sequence in _Entity_comp_index (ID, Comp_ID,
//                     Auth_seq_ID) or _Entity_poly_seq (Num, Mon_ID) or only
//                     as _Entity.Polymer_seq_one_letter_code, and bonds within
//                     the entity in _Entity_bond (Type, Comp_index_ID_1/_2)
//  assembly           _Entity_assembly (ID, Entity_ID, Entity_assembly_name)
//                     and bonds between residues in _Bond (Type,
//                     Entity_assembly_ID_n, Entity_ID_n, Comp_index_ID_n or
//                     Seq_ID_n, Comp_ID_n)
//  chem_comp frames   _Chem_comp.ID, _Chem_comp.Mon_nstd_parent_comp_ID
//  shift lists        _Assigned_chem_shift_list.ID and the loop
//                     _Atom_chem_shift (Comp_index_ID or Seq_ID, Comp_ID,
//                     Atom_ID, Val, Entity_ID, Entity_assembly_ID, Auth_seq_ID)
#include <map>

#include "formats/entry.h"
#include "formats/residue_codes.h"

namespace formats::detail {
namespace {

using star::Loop;

// The top frame comes first, then the block's frames in file order. The pointers refer into block,
// so block must outlive the returned vector.
std::vector<const star::Frame *> frames_of(const star::Block &block) {
  std::vector<const star::Frame *> all{&block.top};
  for (const star::Frame &f : block.frames) all.push_back(&f);
  return all;
}

// The first column of `names` that the loop has.
std::size_t column(const Loop &loop, std::initializer_list<std::string_view> names) {
  // Names are tried in the given order, so an earlier name wins when a loop has several of them.
  for (std::string_view name : names)
    if (std::size_t c = loop.column(name); c != Loop::npos) return c;
  return Loop::npos;
}

SequenceSource loop_source(const Loop &loop, std::size_t num, std::size_t comp, std::size_t auth) {
  SequenceSource source;
  source.kind = SequenceSource::Kind::Loop;
  source.loop = std::make_shared<const Loop>(loop);
  source.num = num;
  source.comp = comp;
  source.auth = auth;
  return source;
}

SequenceSource sequence_source(const star::Frame &frame, const Entry &entry) {
  // _Entity_comp_index takes precedence over _Entity_poly_seq and the one-letter code. Its Comp_ID
  // or Auth_seq_ID column may be absent, in which case npos is stored.
  if (const Loop *loop = frame.find_loop("_Entity_comp_index.ID"))
    return loop_source(*loop, loop->column("_Entity_comp_index.ID"), loop->column("_Entity_comp_index.Comp_ID"),
                       loop->column("_Entity_comp_index.Auth_seq_ID"));
  if (const Loop *poly = frame.find_loop("_Entity_poly_seq.Mon_ID")) {
    // Comp_index_ID is preferred as the residue number, and Num is used only when that column is
    // missing.
    const std::size_t num = column(*poly, {"_Entity_poly_seq.Comp_index_ID", "_Entity_poly_seq.Num"});
    if (num != Loop::npos) return loop_source(*poly, num, poly->column("_Entity_poly_seq.Mon_ID"), Loop::npos);
    // A poly_seq loop with neither number column yields a default source, and the one-letter code
    // is not tried as a fallback.
    return {};
  }
  SequenceSource source;
  // A null or absent one-letter code leaves the source at its default.
  if (const star::Value *letters = frame.find("_Entity.Polymer_seq_one_letter_code"); letters && !letters->null) {
    source.kind = SequenceSource::Kind::Letters;
    source.text = entry.source;
    source.letters = letters->text;
    source.line = letters->line;
  }
  return source;
}

// Bonds inside one entity.
void read_entity_bonds(const star::Frame &frame, const std::string &file, Entity &entity, Entry &entry) {
  const Loop *loop = frame.find_loop("_Entity_bond.Type");
  if (!loop) return;
  const std::size_t type = loop->column("_Entity_bond.Type");
  std::size_t idx[2], comp[2];
  // Column names end in _1 and _2, one per end of the bond.
  for (int end = 0; end < 2; ++end) {
    const std::string n = std::to_string(end + 1);
    idx[end] = loop->column("_Entity_bond.Comp_index_ID_" + n);
    comp[end] = loop->column("_Entity_bond.Comp_ID_" + n);
  }
  for (std::size_t r = 0; r < loop->rows(); ++r) {
    // Only disulfide rows are read, and only ends on a cysteine with an index column give a
    // BondEnd. The list passed on can therefore hold zero, one or two ends.
    if (!is_disulfide(text(*loop, r, type))) continue;
    std::vector<BondEnd> ends;
    for (int end = 0; end < 2; ++end)
      if (idx[end] != Loop::npos && is_cysteine(text(*loop, r, comp[end])))
        ends.push_back(BondEnd{&entity, loop->at(r, idx[end])});
    add_disulfide(ends, file, entry);
  }
}

using EntityOfAssembly = std::map<std::string, std::string>;

// Bonds between residues anywhere in the assembly.
void read_assembly_bonds(const Loop &loop, const std::string &file, const EntityOfAssembly &entity_of,
                         std::map<std::string, Entity *> &entities, Entry &entry) {
  const std::size_t type = loop.column("_Bond.Type");
  std::size_t idx[2], comp[2], ent[2], asm_[2];
  for (int end = 0; end < 2; ++end) {
    const std::string n = std::to_string(end + 1);
    // Comp_index_ID_n is preferred, and Seq_ID_n is used only when that column is missing.
    idx[end] = column(loop, {"_Bond.Comp_index_ID_" + n, "_Bond.Seq_ID_" + n});
    comp[end] = loop.column("_Bond.Comp_ID_" + n);
    ent[end] = loop.column("_Bond.Entity_ID_" + n);
    asm_[end] = loop.column("_Bond.Entity_assembly_ID_" + n);
  }
  for (std::size_t r = 0; r < loop.rows(); ++r) {
    if (!is_disulfide(text(loop, r, type))) continue;
    std::vector<BondEnd> ends;
    for (int end = 0; end < 2; ++end) {
      if (idx[end] == Loop::npos || !is_cysteine(text(loop, r, comp[end]))) continue;
      // An end's entity comes from its Entity_ID. If that is empty, it comes from the entity of
      // its Entity_assembly_ID. If still empty, it is the entry's only entity.
      std::string entity_id = text(loop, r, ent[end]);
      if (entity_id.empty())
        if (const auto a = entity_of.find(text(loop, r, asm_[end])); a != entity_of.end()) entity_id = a->second;
      if (entity_id.empty() && entities.size() == 1) entity_id = entities.begin()->first;
      // An end whose entity cannot be resolved is dropped, so add_disulfide may receive fewer than
      // two ends.
      if (const auto e = entities.find(entity_id); e != entities.end())
        ends.push_back(BondEnd{e->second, loop.at(r, idx[end])});
    }
    add_disulfide(ends, file, entry);
  }
}

// A row without an Entity_ID belongs to its assembly's entity, or to the
// entry's only entity.
ShiftList read_shift_list(const star::Frame &frame, const Loop &loop, std::size_t ordinal, const std::string &file,
                          const EntityOfAssembly &entity_of, const std::string &only_entity, Entry &entry) {
  ShiftList list;
  // A missing list ID falls back to the 1-based ordinal, so the second list found becomes "2".
  list.id = text(frame.find("_Assigned_chem_shift_list.ID"));
  if (list.id.empty()) list.id = std::to_string(ordinal);
  list.frame = frame.name;
  // A loop in a frame without a name is located by its own line instead of a frame line.
  list.line = frame.name.empty() ? loop.line : frame.line;
  fill_or_fault(list, frame, [&](ShiftList &out) {
    const std::size_t val = loop.column("_Atom_chem_shift.Val");
    const std::size_t seq = column(loop, {"_Atom_chem_shift.Comp_index_ID", "_Atom_chem_shift.Seq_ID"});
    // This column is kept separately so a row whose Comp_index_ID is null can fall back to Seq_ID.
    const std::size_t seq2 = loop.column("_Atom_chem_shift.Seq_ID");
    const std::size_t comp = loop.column("_Atom_chem_shift.Comp_ID");
    const std::size_t atom = loop.column("_Atom_chem_shift.Atom_ID");
    const std::size_t ent = loop.column("_Atom_chem_shift.Entity_ID");
    const std::size_t asm_ = loop.column("_Atom_chem_shift.Entity_assembly_ID");
    const std::size_t auth = loop.column("_Atom_chem_shift.Auth_seq_ID");
    if (seq == Loop::npos || atom == Loop::npos)
      throw star::Error(file, loop.line,
                        "shift loop has no _Atom_chem_shift.Comp_index_ID or Seq_ID, or no _Atom_chem_shift.Atom_ID");

    out.shifts.reserve(loop.rows());
    for (std::size_t r = 0; r < loop.rows(); ++r) {
      const star::Value v = loop.at(r, val);
      if (v.null) continue;  // listed but not measured
      star::Value num = loop.at(r, seq);
      // For example, "." under Comp_index_ID and 12 under Seq_ID gives residue 12.
      if (num.null && seq2 != Loop::npos) num = loop.at(r, seq2);
      Shift s;
      s.seq = whole_number(num, file, "residue number");
      s.value = shift_value(v, file);
      s.comp = entry.intern(view(loop, r, comp));
      s.atom = entry.intern(view(loop, r, atom));
      s.entity_id = entry.intern(view(loop, r, ent));
      s.assembly_id = entry.intern(view(loop, r, asm_));
      // Entity resolution goes in this order: the row's Entity_ID, then its assembly's entity,
      // then the entry's only entity. The last is empty when the entry has zero or several
      // entities.
      if (s.entity_id.empty())
        if (const auto a = entity_of.find(std::string(s.assembly_id)); a != entity_of.end())
          s.entity_id = entry.intern(a->second);
      if (s.entity_id.empty()) s.entity_id = entry.intern(only_entity);
      s.auth = entry.intern(view(loop, r, auth));
      s.line = v.line;
      out.shifts.push_back(std::move(s));
    }
  });
  return list;
}

}  // namespace

// A first pass over all frames collects the entry ID and title, entities, assemblies and
// modified-residue parents. For the ID and title, the first non-empty value wins. Lookup maps are
// built next, then bonds and shift lists are read, because both need the complete set of entities
// and assemblies. Every frame that is used is recorded in needed before note_skipped_frames runs.
void read_v31(const star::Block &block, const std::string &file, Entry &entry) {
  const auto frames = frames_of(block);
  std::vector<const star::Frame *> needed;  // the molecular system, and the shift lists
  const auto need = [&](const star::Frame *f) {
    require_whole(*f);
    needed.push_back(f);
  };
  for (const star::Frame *f : frames) {
    if (entry.id.empty()) entry.id = text(f->find("_Entry.ID"));
    if (entry.title.empty()) entry.title = text(f->find("_Entry.Title"));

    if (const star::Value *id = f->find("_Entity.ID")) {
      need(f);
      Entity e;
      e.id = text(id);
      // An entity frame with an empty ID is numbered by its position, so the third entity becomes
      // "3".
      if (e.id.empty()) e.id = std::to_string(entry.entities.size() + 1);
      e.name = text(f->find("_Entity.Name"));
      e.line = f->line;
      e.all_disulfide = is_all_disulfide(text(f->find("_Entity.Thiol_state")));
      e.source = sequence_source(*f, entry);
      check_sequence(file, e);
      read_entity_bonds(*f, file, e, entry);
      entry.entities.push_back(std::move(e));
    }
    if (const Loop *loop = f->find_loop("_Entity_assembly.ID")) {
      need(f);
      const std::size_t ent = loop->column("_Entity_assembly.Entity_ID");
      const std::size_t name = loop->column("_Entity_assembly.Entity_assembly_name");
      // Assembly rows from every frame that has such a loop are appended in file order.
      for (std::size_t r = 0; r < loop->rows(); ++r)
        entry.assemblies.push_back(
            Assembly{text(*loop, r, loop->column("_Entity_assembly.ID")), text(*loop, r, ent), text(*loop, r, name)});
    }
    const std::string comp = text(f->find("_Chem_comp.ID"));
    const std::string parent = text(f->find("_Chem_comp.Mon_nstd_parent_comp_ID"));
    if (!comp.empty() && !parent.empty()) {
      need(f);
      // The key is upper-cased, so a later frame with the same code in any case replaces the
      // earlier parent.
      entry.parent[upper(comp)] = parent;
    }
  }
  // Assemblies without an entity are left out. For a repeated assembly ID, emplace keeps the first
  // entry.
  EntityOfAssembly entity_of;
  for (const Assembly &a : entry.assemblies)
    if (!a.entity_id.empty()) entity_of.emplace(a.id, a.entity_id);
  // This map is built after the last entity is pushed, so its pointers into entry.entities stay
  // valid while bonds are read.
  std::map<std::string, Entity *> entities;
  for (Entity &e : entry.entities) entities.emplace(e.id, &e);
  const std::string only_entity = entry.entities.size() == 1 ? entry.entities.front().id : std::string();

  // Bonds may name an assembly, so they are read once all assemblies are known.
  for (const star::Frame *f : frames)
    for (const Loop &loop : f->loops)
      if (loop.column("_Bond.Type") != Loop::npos) {
        need(f);
        read_assembly_bonds(loop, file, entity_of, entities, entry);
      }

  // Shift-list frames are added to needed directly, without the require_whole check given to the
  // molecular-system frames.
  for (const star::Frame *f : frames)
    for (const Loop &loop : f->loops)
      if (is_v31_shift_loop(loop)) {
        needed.push_back(f);
        entry.lists.push_back(read_shift_list(*f, loop, entry.lists.size() + 1, file, entity_of, only_entity, entry));
      }
  note_skipped_frames(block, needed, entry);
}

}  // namespace formats::detail
