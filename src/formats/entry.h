// What a conversion needs from a BMRB entry or a NEF file, whichever NMR-STAR
// dictionary the entry is written in.
//
// An entity is one kind of molecule (a polypeptide, a ligand, an ion); an
// entity assembly is one copy of an entity in the sample (a chain), so a
// homodimer has one entity and two assemblies. A shift list is one saveframe
// of assigned chemical shifts, measured under one set of conditions.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/star_syntax.h"
#include "formats/zep_data.h"

namespace formats {

// A residue of a sequence. Its texts are views of the entry's text (or of
// constants), which the entry keeps: 48 bytes a residue.
struct Residue {
  int seq = 0;            // the entry's own (sequential) number
  std::string_view comp;  // residue kind, e.g. "ALA"
  std::string_view auth;  // the authors' number, empty if not given
  int line = 0;
  bool thiol_removed = false;  // NEF: a cysteine whose variant removes HG
};

// Where an entity's sequence is written. It is read when the entity is
// converted, so that an entry of many long sequences costs no more than its
// text.
struct SequenceSource {
  enum class Kind { None, Loop, Letters, NefChain };
  Kind kind = Kind::None;
  std::shared_ptr<const star::Loop> loop;  // Loop and NefChain; shares the document's values
  std::size_t num = star::Loop::npos, comp = star::Loop::npos, auth = star::Loop::npos;
  std::size_t chain_column = star::Loop::npos, variant = star::Loop::npos;  // NefChain
  std::string chain;                                                        // NefChain: its chain code
  bool by_position = false;                  // NefChain: numbered 1, 2, 3... (a code is not a whole number)
  std::shared_ptr<const star::Source> text;  // Letters: what `letters` points into
  std::string_view letters;
  int line = 0;
};

struct Entity {
  std::string id;
  std::string name;
  int line = 0;
  SequenceSource source;           // Kind::None when the entry gives no sequence
  bool all_disulfide = false;      // thiol state "all disulfide bound"
  std::set<int> disulfide;         // residues that a recorded disulfide bond names
  std::vector<std::string> notes;  // what the reader decided about it, told when it is converted
  // Why its sequence or bonds cannot be read: an error when it is converted,
  // a note when another entity is.
  std::shared_ptr<const star::Error> broken;
};

struct Assembly {
  std::string id;
  std::string entity_id;
  std::string name;
};

// An entry holds one of these per shift, so its texts are views of strings
// the entry keeps once each (Entry::intern): a shift costs 96 bytes, about
// the size of its line in the file.
struct Shift {
  std::string_view entity_id;    // its own, else its assembly's, else the entry's only entity; may be empty
  std::string_view assembly_id;  // empty if the entry does not say
  int seq = 0;
  int line = 0;
  std::string_view comp;
  std::string_view atom;
  std::string_view auth;  // the authors' residue number, empty if not given
  double value = 0;
};

struct ShiftList {
  std::string id;
  std::string frame;  // the save frame's name
  int line = 0;
  std::vector<Shift> shifts;
  std::vector<std::string> notes;  // what the reader left out, told when the list is converted
  // Why the list cannot be read (its frame holds a broken loop, a row holds
  // no number): an error when it is converted, a note when another list is.
  std::shared_ptr<const star::Error> broken;
};

struct Entry {
  std::string file;
  std::string id;
  std::string title;
  std::string dictionary;  // "3.1", "2.1" or "NEF"
  int line = 0;            // of the data_ heading
  std::vector<ShiftList> lists;
  std::vector<Entity> entities;
  std::vector<Assembly> assemblies;
  std::map<std::string, std::string> parent;   // modified residue kind (upper case) -> standard parent
  std::shared_ptr<const star::Source> source;  // the text the entry was read from
  // "FILE:LINE: note" on what the reader skipped because no conversion
  // needs it: a frame with a broken loop outside the molecular system and
  // the shift lists, a bond row without a residue number.
  std::vector<std::string> notes;

  const Entity *entity(std::string_view id) const;
  const Assembly *assembly(std::string_view id) const;

  // The entry's own copy of a text, which lives as long as the entry or
  // any copy of it.
  std::string_view intern(std::string_view text);

 private:
  std::shared_ptr<std::set<std::string, std::less<>>> strings_ = std::make_shared<std::set<std::string, std::less<>>>();
};

// Reads the first data block. Throws star::Error when the block holds no
// shift loop, or when a frame of the molecular system cannot be read. A
// shift list or an entity that cannot be read is kept with what is wrong
// (ShiftList::broken, Entity::broken), and the conversion fails only when it
// is the one chosen.
Entry read_entry(const star::Document &doc);

// An entity's sequence, read from the entry. Throws star::Error for a row
// that is not a residue or a sequence longer than kMaxChainResidues.
std::vector<Residue> read_sequence(const SequenceSource &source, const std::string &file);

// "FILE:LINE: problem; what" for a broken part that is left out.
std::string skipped_note(const star::Error &fault, const std::string &what);

namespace detail {
// The two dictionaries; each fills everything but file, line and dictionary.
void read_v31(const star::Block &block, const std::string &file, Entry &entry);
void read_v21(const star::Block &block, const std::string &file, Entry &entry);
// NEF: each chain is an entity and its one assembly, both named by the chain code.
void read_nef(const star::Block &block, const std::string &file, Entry &entry);
bool is_nef(const star::Block &block);

bool is_v31_shift_loop(const star::Loop &loop);
bool is_v21_shift_loop(const star::Loop &loop);

// Frames of the molecular system are read whole: a broken loop in one is an
// error. Other frames with a broken loop are noted in entry.notes as skipped.
void require_whole(const star::Frame &frame);
void note_skipped_frames(const star::Block &block, const std::vector<const star::Frame *> &needed, Entry &entry);
// Fills a list by `fill(list)`, or keeps what stops it (a broken loop in its
// frame, a row that is not a shift) in list.broken, with no shifts.
template <class Fill>
void fill_or_fault(ShiftList &list, const star::Frame &frame, Fill fill) {
  try {
    if (const star::Loop *loop = frame.broken_loop()) throw *loop->fault;
    fill(list);
  } catch (const star::Error &e) {
    list.shifts = {};
    list.notes.clear();
    list.broken = std::make_shared<const star::Error>(e);
  }
}
// The whole sequence is read once now, to find what is wrong
// with it, and again when the entity is converted.
void check_sequence(const std::string &file, Entity &entity);
// The cysteine at one end of a disulfide bond row, in the entity it belongs to.
struct BondEnd {
  Entity *entity;
  star::Value number;
};
// Records the bond in each end's entity. A row that gives no residue number
// is skipped with a note; one whose number is not a whole number breaks the
// entity it names (Entity::broken).
void add_disulfide(const std::vector<BondEnd> &ends, const std::string &file, Entry &entry);

// What a sequence longer than kMaxChainResidues is told.
std::string sequence_too_long();

// Helpers both use.
std::string upper(std::string s);
std::string text(const star::Value *v);                                      // "" when absent or null
std::string text(const star::Loop &loop, std::size_t row, std::size_t col);  // "" when npos or null
// The same as views into the document, for what is kept per shift.
std::string_view view(const star::Loop &loop, std::size_t row, std::size_t col);
std::string category(const star::Frame &frame);
int whole_number(const star::Value &v, const std::string &file, const std::string &what);
double shift_value(const star::Value &v, const std::string &file);
}  // namespace detail

}  // namespace formats
