// Tells the two NMR-STAR dictionaries apart and holds what both readers share.
//
// NMR-STAR 3.x tags are "_Category.Item" (_Atom_chem_shift.Val); 2.1 tags
// have no category prefix (_Chem_shift_value). The shift loop decides: an
// entry is read in the dictionary its shifts are written in.
#include "formats/entry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace formats {
namespace {

// Looks at the loops outside save frames first, then at each frame's loops, and stops at the first
// loop the given test accepts; read_entry passes it the 3.1 or the 2.1 test.
bool has_shift_loop(const star::Block &block, bool (*is_shift_loop)(const star::Loop &)) {
  for (const star::Loop &loop : block.top.loops)
    if (is_shift_loop(loop)) return true;
  for (const star::Frame &frame : block.frames)
    for (const star::Loop &loop : frame.loops)
      if (is_shift_loop(loop)) return true;
  return false;
}

}  // namespace

// Empty text is never stored. Otherwise the set keeps each distinct text once and the view points
// at the set's own string; set nodes do not move when others are added, and copies of the entry
// share the set through strings_, so the view stays valid while any copy lives.
std::string_view Entry::intern(std::string_view text) {
  if (text.empty()) return {};
  auto found = strings_->find(text);
  if (found == strings_->end()) found = strings_->emplace(text).first;
  return *found;
}

// Linear search in the entry's order: the first entity with that id wins, and nullptr means none
// has it.
const Entity *Entry::entity(std::string_view wanted) const {
  for (const Entity &e : entities)
    if (e.id == wanted) return &e;
  return nullptr;
}

const Assembly *Entry::assembly(std::string_view wanted) const {
  for (const Assembly &a : assemblies)
    if (a.id == wanted) return &a;
  return nullptr;
}

// Only the first data block is read. The tests run in order, so a block that looks like NEF is
// read as NEF whatever else it holds, and one with both a 3.1 and a 2.1 shift loop is read as 3.1.
Entry read_entry(const star::Document &doc) {
  Entry entry;
  entry.file = doc.file;
  entry.source = doc.source;
  if (doc.blocks.empty()) throw star::Error(doc.file, 0, "not a STAR file: it holds no data_ block");
  const star::Block &block = doc.blocks.front();
  entry.line = block.line;
  if (detail::is_nef(block)) {
    entry.dictionary = "NEF";
    detail::read_nef(block, doc.file, entry);
  } else if (has_shift_loop(block, detail::is_v31_shift_loop)) {
    entry.dictionary = "3.1";
    detail::read_v31(block, doc.file, entry);
  } else if (has_shift_loop(block, detail::is_v21_shift_loop)) {
    entry.dictionary = "2.1";
    detail::read_v21(block, doc.file, entry);
  } else {
    throw star::Error(doc.file, block.line,
                      "data_" + star::excerpt(block.name) +
                          " holds no assigned chemical shift loop (no _Atom_chem_shift.Val or _Chem_shift_value)");
  }
  // When the reader found no entry id, the id is the data block's name.
  if (entry.id.empty()) entry.id = block.name;
  return entry;
}

std::string skipped_note(const star::Error &fault, const std::string &what) {
  return std::string(fault.what()) + "; " + what;
}

namespace detail {

void require_whole(const star::Frame &frame) {
  // Rethrows the error kept with the frame's broken loop, so reading stops with the place and
  // reason where that loop broke.
  if (const star::Loop *loop = frame.broken_loop()) throw *loop->fault;
}

// block.top is checked too, for loops outside save frames. Frames are matched to `needed` by
// address, so it must hold pointers into this same block.
void note_skipped_frames(const star::Block &block, const std::vector<const star::Frame *> &needed, Entry &entry) {
  std::vector<const star::Frame *> all{&block.top};
  for (const star::Frame &f : block.frames) all.push_back(&f);
  for (const star::Frame *f : all) {
    const star::Loop *loop = f->broken_loop();
    if (!loop || std::find(needed.begin(), needed.end(), f) != needed.end()) continue;
    const std::string what = f->name.empty() ? "what stands outside save frames" : "frame save_" + f->name;
    entry.notes.push_back(skipped_note(*loop->fault, what + " is not needed for the conversion and is skipped"));
  }
}

// The residues read are thrown away; only a failure is kept, in entity.broken, so it becomes an
// error only when this entity is chosen.
void check_sequence(const std::string &file, Entity &entity) {
  try {
    read_sequence(entity.source, file);
  } catch (const star::Error &e) {
    entity.broken = std::make_shared<const star::Error>(e);
  }
}

// Every end is checked for a null number before any is recorded, so a row missing one number
// records neither end.
void add_disulfide(const std::vector<BondEnd> &ends, const std::string &file, Entry &entry) {
  for (const BondEnd &end : ends)
    if (end.number.null) {
      entry.notes.push_back(file + ":" + std::to_string(end.number.line) +
                            ": disulfide bond row gives no residue number ('" + std::string(end.number.text) +
                            "'); the row is skipped");
      return;
    }
  // A number that is not whole breaks only its own end's entity and keeps that entity's first
  // error; the other end is still recorded. Ends 5 and 'x': 5 joins the first entity's set, the
  // second entity becomes broken.
  for (const BondEnd &end : ends) {
    try {
      end.entity->disulfide.insert(whole_number(end.number, file, "residue number"));
    } catch (const star::Error &e) {
      if (!end.entity->broken) end.entity->broken = std::make_shared<const star::Error>(e);
    }
  }
}

bool is_v31_shift_loop(const star::Loop &loop) { return loop.column("_Atom_chem_shift.Val") != star::Loop::npos; }

// The shift referencing loop of 2.1 has a _Chem_shift_value too, but no atom
// of a residue.
bool is_v21_shift_loop(const star::Loop &loop) {
  return loop.column("_Chem_shift_value") != star::Loop::npos && loop.column("_Atom_name") != star::Loop::npos;
}

std::string upper(std::string s) {
  // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values.
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string text(const star::Value *v) { return v && !v->null ? std::string(v->text) : std::string(); }

std::string text(const star::Loop &loop, std::size_t row, std::size_t col) { return std::string(view(loop, row, col)); }

std::string_view view(const star::Loop &loop, std::size_t row, std::size_t col) {
  // An npos column and a null value both give an empty view, so a missing column and a '.' look
  // the same to callers.
  if (col == star::Loop::npos) return {};
  const star::Value v = loop.at(row, col);
  return v.null ? std::string_view() : v.text;
}

// 3.x frames say "_Entity.Sf_category entity"; 2.1 frames
// "_Saveframe_category monomeric_polymer".
std::string category(const star::Frame &frame) {
  for (const star::Item &item : frame.items) {
    const std::string_view tag = item.tag;
    constexpr std::string_view suffix = ".Sf_category";
    // The first item whose tag is _Saveframe_category or ends in .Sf_category decides; the length
    // check keeps a tag that is only '.Sf_category' from matching.
    if (star::same_tag(tag, "_Saveframe_category") ||
        (tag.size() > suffix.size() && star::same_tag(tag.substr(tag.size() - suffix.size()), suffix)))
      return item.value.null ? std::string() : std::string(item.value.text);
  }
  return {};
}

int whole_number(const star::Value &v, const std::string &file, const std::string &what) {
  int n = 0;
  const char *first = v.text.data();
  const char *last = first + v.text.size();
  // One leading '+' is skipped, since from_chars takes no plus sign. '+7' gives 7, while '7.0', '
  // 7', an empty text, a number beyond int and any null value are all errors.
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, n);
  if (v.null || ec != std::errc() || end != last || first == last)
    throw star::Error(file, v.line, what + " '" + star::excerpt(v.text) + "' is not a whole number");
  return n;
}

double shift_value(const star::Value &v, const std::string &file) {
  double x = 0;
  const char *first = v.text.data();
  const char *last = first + v.text.size();
  if (first != last && *first == '+') ++first;
  // from_chars also parses 'inf' and 'nan', which the isfinite test then refuses; '1.5e2' is
  // accepted as 150.
  const auto [end, ec] = std::from_chars(first, last, x);
  if (ec != std::errc() || end != last || first == last || !std::isfinite(x))
    throw star::Error(file, v.line, "chemical shift '" + star::excerpt(v.text) + "' is not a number");
  // Shifts are in ppm; nothing in a protein comes near this, and larger
  // numbers would not fit ZEP's columns.
  if (std::fabs(x) >= kShiftLimit)
    throw star::Error(file, v.line, "chemical shift '" + star::excerpt(v.text) + "' is out of range");
  return x;
}

}  // namespace detail
}  // namespace formats
