// The residues of one data file, read through zep's own reader so that
// zep-prob and zep accept the same files with the same messages. The reader
// fills zep's process-wide tables; this copies what the model needs.
#include <cstdio>
#include <cstring>

#include "driver/main.h"
#include "driver/state.h"
#include "model/model.h"

namespace model {

namespace {

// The name in zep's reader's messages: its buffer holds 255 bytes, so a
// longer path shows as "..." and its end, from the start of a character.
void set_reader_name(const char *name) {
  constexpr std::size_t room = sizeof inFname - 1;
  std::size_t length = std::strlen(name);
  if (length <= room) {
    std::strcpy(inFname, name);
    return;
  }
  const char *tail = name + length - (room - 3);
  while ((static_cast<unsigned char>(*tail) & 0xc0) == 0x80) tail++;
  std::snprintf(inFname, sizeof inFname, "...%s", tail);
}

}  // namespace

void read_protein(Protein &p) {
  read_data();
  const ShiftRecord *tables[NUM_NUCLEI] = {HA, CA, CO, CB, AmideN, AmideH};
  const int positions[NUM_NUCLEI] = {HApos, CApos, COpos, CBpos, Npos, Hpos};
  p = Protein();
  for (int j = 0; j < NUM_NUCLEI; j++) p.present[j] = positions[j] != -1;
  for (int k = 0; k < numData; k++) {
    Residue r{};
    // The reader writes the number and code only into the tables of the
    // columns that the file has, so they come from the first of those.
    bool first = true;
    for (int j = 0; j < NUM_NUCLEI; j++) {
      if (!p.present[j]) continue;
      if (first) {
        r.number = tables[j][k].resNum;
        r.kind = tables[j][k].aa;
        first = false;
      }
      r.shift[j] = tables[j][k].shift;
    }
    p.residues.push_back(r);
    p.byNumber.emplace(r.number, k);  // a repeated number keeps its first residue
  }
}

bool read_protein_file(const char *path, Protein &p) {
  bool fromStdin = std::strcmp(path, "-") == 0;
  std::FILE *in = fromStdin ? stdin : std::fopen(path, "r");
  if (in == nullptr) return false;
  set_reader_name(fromStdin ? "standard input" : path);
  infp = in;
  read_protein(p);
  if (!fromStdin) std::fclose(infp);
  infp = nullptr;
  return true;
}

}  // namespace model
