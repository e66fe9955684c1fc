// All 50 shared entries against shifts.txt, an extraction made beside each
// entry by other means: the same residues, numbered the same, with the same
// letters (shifts.txt writes every cysteine C) and the same shifts. shifts.txt
// rounds carbon shifts to two decimals, hence the tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "formats/convert.h"
#include "test_util.h"

namespace formats::test {
namespace {

struct Reference {
  int number;
  char code;
  std::string shift[kColumns];  // "." when not assigned
};

std::vector<Reference> read_reference(const std::string &path) {
  std::vector<Reference> rows;
  std::istringstream in(read_text(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Reference r{};
    std::string code;
    words >> r.number >> code >> r.shift[HA] >> r.shift[CA] >> r.shift[CO] >> r.shift[CB];
    r.code = code.empty() ? '?' : code[0];
    rows.push_back(r);
  }
  return rows;
}

TEST(RealEntries, AgreeWithTheIndependentExtraction) {
  const std::vector<std::string> names = shared_protein_names();
  if (names.empty()) GTEST_SKIP() << "no shared protein data at " << ZEP_SHARED_DATA;
  const std::string dir = shared_proteins_dir();
  std::size_t residues = 0, shifts = 0;
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    const Table t = convert(read_entry(star::read_file(dir + "/" + name + "/entry.str")), {});
    const std::vector<Reference> ref = read_reference(dir + "/" + name + "/shifts.txt");
    ASSERT_EQ(t.rows.size(), ref.size());
    for (std::size_t i = 0; i < ref.size(); ++i) {
      const Row &row = t.rows[i];
      SCOPED_TRACE("residue " + std::to_string(ref[i].number));
      ASSERT_EQ(row.number, ref[i].number);
      EXPECT_EQ(row.code == 'B' ? 'C' : row.code, ref[i].code);
      for (int c = 0; c < kZepColumns; ++c) {
        if (ref[i].shift[c] == ".") {
          EXPECT_EQ(row.shift[c], 0.0) << "column " << c;
        } else {
          EXPECT_NEAR(row.shift[c], std::strtod(ref[i].shift[c].c_str(), nullptr), 0.00501) << "column " << c;
          ++shifts;
        }
      }
    }
    residues += ref.size();
  }
  RecordProperty("entries", static_cast<int>(names.size()));
  RecordProperty("residues", static_cast<int>(residues));
  RecordProperty("shifts", static_cast<int>(shifts));
  std::printf("compared %zu entries, %zu residues, %zu shifts\n", names.size(), residues, shifts);
}

}  // namespace
}  // namespace formats::test
