// The residues of one data file, read through zep's own reader so that
// zep-prob and zep accept the same files with the same messages. The reader
// fills zep's process-wide tables; this copies what the model needs.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/main.h"
#include "driver/state.h"
#include "model/model.h"

namespace model {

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
  const char *name = fromStdin ? "standard input" : path;
  if (std::strlen(name) >= sizeof inFname) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::strcpy(inFname, name);
  infp = fromStdin ? stdin : std::fopen(path, "r");
  if (infp == nullptr) return false;
  read_protein(p);
  if (!fromStdin) std::fclose(infp);
  infp = nullptr;
  return true;
}

}  // namespace model
