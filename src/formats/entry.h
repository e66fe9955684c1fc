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

namespace formats {

struct Residue {
  int seq = 0;       // the entry's own (sequential) number
  std::string comp;  // residue kind, e.g. "ALA"
  std::string auth;  // the authors' number, empty if not given
  int line = 0;
};

struct Entity {
  std::string id;
  std::string name;
  int line = 0;
  std::vector<Residue> sequence;   // empty when the entry gives none
  bool all_disulfide = false;      // thiol state "all disulfide bound"
  std::set<int> disulfide;         // residues that a recorded disulfide bond names
  std::vector<std::string> notes;  // what the reader decided about it, told when it is converted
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
  std::map<std::string, std::string> parent;  // modified residue kind (upper case) -> standard parent

  const Entity *entity(std::string_view id) const;
  const Assembly *assembly(std::string_view id) const;

  // The entry's own copy of a text, which lives as long as the entry or
  // any copy of it.
  std::string_view intern(std::string_view text);

 private:
  std::shared_ptr<std::set<std::string, std::less<>>> strings_ = std::make_shared<std::set<std::string, std::less<>>>();
};

// Reads the first data block. Throws star::Error when the block holds no
// shift loop or a shift loop holds something that is not a shift.
Entry read_entry(const star::Document &doc);

namespace detail {
// The two dictionaries; each fills everything but file, line and dictionary.
void read_v31(const star::Block &block, const std::string &file, Entry &entry);
void read_v21(const star::Block &block, const std::string &file, Entry &entry);
// NEF: each chain is an entity and its one assembly, both named by the chain code.
void read_nef(const star::Block &block, const std::string &file, Entry &entry);
bool is_nef(const star::Block &block);

bool is_v31_shift_loop(const star::Loop &loop);
bool is_v21_shift_loop(const star::Loop &loop);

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
