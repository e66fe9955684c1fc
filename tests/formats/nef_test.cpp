// Reading NEF files: small files written here for each trap, then the real
// files of the shared data, whose converted values are held against the
// file's own shift loop.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/convert.h"
#include "test_util.h"

namespace formats::test {
namespace {

// This list frame has no sf_category tag and no uncertainty column. Its single CA of 50.0 for
// chain A residue 5 tells which list was converted.
const std::string kSecondList = R"(
save_nef_chemical_shift_list_second
   loop_
      _nef_chemical_shift.chain_code _nef_chemical_shift.sequence_code
      _nef_chemical_shift.residue_name _nef_chemical_shift.atom_name _nef_chemical_shift.value
      A 5 MET CA 50.0
   stop_
save_
)";

// The search is linear by residue number. On a miss it records a failure and returns a default Row
// that lives for the whole program, so callers can keep reading fields and the test can go on.
const Row &row_numbered(const Table &t, int number) {
  for (const Row &r : t.rows)
    if (r.number == number) return r;
  ADD_FAILURE() << "no residue " << number;
  static const Row none;
  return none;
}

TEST(Nef, GlycineAlphaProtonNames) {
  struct Case {
    const char *name;
    std::string rows;
    double ha;
  };
  // Worked values: HA2/HA3 average to (3.9+4.1)/2 = 4.0 and HAx/HAy to (3.8+4.0)/2 = 3.9. A lone
  // HAy is taken as is. With HA% listed before HA2, the HA% value 3.95 is kept.
  const std::vector<Case> cases = {
      {"stereospecific pair", "A 6 GLY HA2 3.9 0  A 6 GLY HA3 4.1 0", 4.0},
      {"non-stereospecific pair", "A 6 GLY HAx 3.8 0  A 6 GLY HAy 4.0 0", 3.9},
      {"one of the pair", "A 6 GLY HAy 4.2 0", 4.2},
      // % stands for both protons at once.
      {"wildcard", "A 6 GLY HA% 3.95 0", 3.95},
      {"first listed wins", "A 6 GLY HA% 3.95 0  A 6 GLY HA2 3.5 0", 3.95},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case also gives residue 5 a CA of 55.0.
    const Table t = table_from(nef_file(c.rows + "  A 5 MET CA 55.0 0"));
    EXPECT_DOUBLE_EQ(row_numbered(t, 6).shift[HA], c.ha);
    EXPECT_EQ(row_numbered(t, 6).code, 'G');
  }
}

TEST(Nef, ResiduesShiftsAndDisulfides) {
  const Table t =
      table_from(nef_file("A 5 MET HA 4.1 0  A 5 MET CA 55.0 0  A 5 MET C 176.0 0  A 5 MET CB 33.0 0\n"
                          "A 5 MET N 120.5 0  A 5 MET H 8.25 0  A 10 ALA CA 52.0 0"));
  EXPECT_EQ(t.entity_id, "A");
  EXPECT_EQ(t.entry_id, "test_project");
  // Only chain A, sequence codes 5 to 10, becomes rows, so chains B and M add none.
  ASSERT_EQ(t.rows.size(), 6u);
  EXPECT_EQ(t.rows.front().number, 5);
  EXPECT_EQ(t.rows.back().number, 10);
  const Row &met = t.rows.front();
  // The array gives the column order HA, CA, C, CB, N, H, the same order the expected() switch
  // below assumes.
  const std::array<double, kColumns> want = {4.1, 55.0, 176.0, 33.0, 120.5, 8.25};
  for (int c = 0; c < kColumns; ++c) EXPECT_DOUBLE_EQ(met.shift[c], want[c]) << "column " << c;
  // -HG variant and SG-SG link are disulfides; an SG-metal link is not.
  std::string codes;
  for (const Row &r : t.rows) codes += r.code;
  // The letters come from the sequence: 7 CYS with the -HG variant and 8 CYS linked SG-SG to B 1
  // both give B, while 9 CYS, linked to ZN, stays C.
  EXPECT_EQ(codes, "MGBBCA");
  // The header is the text before the first blank line. It names only the file name, without dir/.
  const std::string text = format_zep(t, "dir/test.nef");
  EXPECT_EQ(text.substr(0, text.find("\n\n")),
            "NEF data block test_project, written by TestWriter\n"
            "Shift list nef_chemical_shift_list_first, chain A; residue numbers are the sequence codes.\n"
            "Converted by star2zep from test.nef; a shift of 0.000 was not assigned. Shifts in ppm.");
}

TEST(Nef, ChoosesListAndChain) {
  struct Case {
    const char *name;
    Choice choice;
    std::string chain;
    double ca;  // of the chain's first residue
  };
  // For NEF the chain may be given in the entity field or the assembly field. A list may be named
  // by its frame name or by the part after nef_chemical_shift_list_. By default chain B is taken,
  // being first in the sequence with shifts (CA 58.0).
  const std::vector<Case> cases = {
      {"first chain of the sequence with shifts", {}, "B", 58.0},
      {"chain by --assembly", {"", "", "A", false}, "A", 55.0},
      {"chain by --entity", {"", "A", "", false}, "A", 55.0},
      {"list by frame name", {"nef_chemical_shift_list_second", "", "", false}, "A", 50.0},
      {"list by the name after the prefix", {"second", "", "", false}, "A", 50.0},
  };
  const Entry entry = entry_from(nef_file("A 5 MET CA 55.0 0  B 1 CYS CA 58.0 0", kSecondList));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Table t = convert(entry, c.choice);
    EXPECT_EQ(t.entity_id, c.chain);
    EXPECT_DOUBLE_EQ(t.rows.front().shift[CA], c.ca);
  }
  const Table t = convert(entry, {});
  ASSERT_EQ(t.notes.size(), 2u);
  EXPECT_EQ(t.notes[0],
            "2 assigned chemical shift lists: first (nef_chemical_shift_list_first), second "
            "(nef_chemical_shift_list_second); converting list first (choose with --list ID)");
  // Chains are listed in sequence order with their shift counts for the chosen list, and M is
  // shown with none.
  EXPECT_EQ(t.notes[1],
            "3 chains (list first): B: 1 shift, A: 1 shift, M: no shifts; converting chain B (choose with "
            "--assembly CHAIN)");
  const std::vector<std::pair<Choice, std::string>> errors = {
      {{"", "", "Z", false}, "t.str: no chain 'Z'; the file has B, A, M"},
      {{"", "", "M", false}, "t.str:29: list first holds no shifts for chain M"},
      {{"", "M", "", false}, "t.str:29: list first holds no shifts for chain M"},
  };
  for (const auto &[choice, message] : errors) {
    SCOPED_TRACE(message);
    try {
      convert(entry, choice);
      ADD_FAILURE() << "no error";
    } catch (const star::Error &e) {
      // what() is compared whole, so the source-name and line prefix must match too.
      EXPECT_EQ(e.what(), message);
    }
  }
}

TEST(Nef, UnassignedResonancesAreCountedOnce) {
  // CCPN writes unassigned resonances with chain codes such as @- and #13
  // (quoted: a bare # starts a comment); a sequence code the chain lacks is
  // unassigned too.
  const Table t =
      table_from(nef_file("@- @12 . H 8.1 0  '#13' 1 . N 120.0 0  A @5 GLX CA 50.0 0\n"
                          "A 5 MET CA 55.0 0"));
  ASSERT_EQ(t.notes.size(), 2u);  // and the chains
  EXPECT_EQ(t.notes[1],
            "3 shifts of list first name no residue of the sequence (unassigned resonances; the first at line 35: "
            "chain '@-', sequence code '@12') and are left out");
  // The assigned MET 5 CA still reaches the first row.
  EXPECT_DOUBLE_EQ(t.rows[0].shift[CA], 55.0);
}

// "07" and "7" are one residue wherever each is written: in the sequence, the
// shift list or a covalent link.
TEST(Nef, SequenceCodesThatDifferInLeadingZerosNameOneResidue) {
  struct Case {
    const char *name;
    std::string sequence_code, shift_code, link_code;
  };
  const std::vector<Case> cases = {
      {"zeros in the sequence", "08", "8", "8"},
      {"zeros in the shift list", "8", "008", "8"},
      {"a plus sign in the shift list", "8", "+8", "8"},
      {"zeros in the link", "8", "8", "08"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = nef_file("A " + c.shift_code + " CYS CA 57.0 0  A 5 MET CA 55.0 0");
    // The 11-character sequence row and the 10-character link text for residue 8 are replaced. The
    // shift row uses shift_code, so each residue 8 is spelled two ways among the three places.
    text.replace(text.find("5 A 8 CYS ."), 11, "5 A " + c.sequence_code + " CYS .");
    text.replace(text.find("A 8 CYS SG"), 10, "A " + c.link_code + " CYS SG");
    const Table t = table_from(text);
    ASSERT_EQ(t.rows.size(), 6u);
    // Chain A runs 5, 6, 7, 8, so residue 8 is the fourth row.
    EXPECT_EQ(t.rows[3].number, 8);
    EXPECT_DOUBLE_EQ(t.rows[3].shift[CA], 57.0);
    EXPECT_EQ(t.rows[3].code, 'B');  // the link found it
    // No note about unassigned shifts means the shift row found residue 8 despite the different
    // spelling.
    for (const std::string &note : t.notes)
      EXPECT_EQ(note.find("no residue of the sequence"), std::string::npos) << note;
  }
}

// The default chain is the first whose shifts give zep something to read:
// a nucleic acid, or a chain with only amide shifts, listed first is passed
// over with a note.
TEST(Nef, DefaultChainIsTheFirstWithProteinBackboneShifts) {
  // The RNA file has no sf_category tags and no index column. Chain R's shifts (H1', C1', H8)
  // include no HA, CA, C or CB, while chain A has CA and CB.
  const std::string rna = R"(data_rna_protein
save_nef_molecular_system
   loop_
      _nef_sequence.chain_code _nef_sequence.sequence_code _nef_sequence.residue_name
      R 1 G   R 2 A   R 3 U
      A 1 MET A 2 GLY A 3 ALA
   stop_
save_
save_nef_chemical_shift_list_1
   loop_
      _nef_chemical_shift.chain_code _nef_chemical_shift.sequence_code
      _nef_chemical_shift.residue_name _nef_chemical_shift.atom_name _nef_chemical_shift.value
      R 1 G H1' 5.8  R 1 G C1' 92.1  R 2 A H8 8.1
      A 2 GLY N 110.0  A 2 GLY CA 45.1  A 3 ALA CB 19.0
   stop_
save_
)";
  struct Case {
    const char *name;
    std::string text;
    Choice choice;
    std::string chain;
    std::string note;  // the last note; empty: none about the default
  };
  const std::vector<Case> cases = {
      {"nucleic acid first",
       rna,
       {},
       "A",
       "chain R (nucleic acid) has no HA, CA, C or CB shift in list 1; converting chain A, the first chain that has one"},
      {"amide shifts only first",
       nef_file("B 1 CYS H 8.1 0  B 1 CYS N 121.0 0  A 6 GLY CA 45.0 0"),
       {},
       "A",
       "chain B has no HA, CA, C or CB shift in list first; converting chain A, the first chain that has one"},
      {"the first has backbone shifts", nef_file("B 1 CYS CA 58.0 0  A 6 GLY CA 45.0 0"), {}, "B", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // table_from also takes a Choice, passed through to the conversion.
    const Table t = table_from(c.text, c.choice);
    EXPECT_EQ(t.entity_id, c.chain);
    ASSERT_FALSE(t.notes.empty());
    if (!c.note.empty()) {
      EXPECT_EQ(t.notes.back(), c.note);
    } else {
      for (const std::string &note : t.notes)
        EXPECT_EQ(note.find("the first chain that has"), std::string::npos) << note;
    }
  }
  // A chain chosen by name is converted or refused, never passed over.
  try {
    // The 9 in the expected message is the line of rna's list frame save_.
    table_from(rna, {"", "", "R", false});
    ADD_FAILURE() << "chain R converted";
  } catch (const star::Error &e) {
    EXPECT_EQ(std::string(e.what()), "t.str:9: list 1 holds no HA, CA, C or CB shift for entity R");
  }
}

TEST(Nef, InsertionCodesNumberTheChainInOrder) {
  std::string text = nef_file("A 8A CYS CA 57.0 0  A 9 CYS CA 58.0 0");
  // 8A is not a whole number, so chain A is renumbered in sequence order: codes 5, 6, 7, 8A, 9 and
  // 10 become 1 to 6. 8A becomes row index 3 and 9 becomes row index 4.
  text.replace(text.find("5 A 8 CYS ."), 11, "5 A 8A CYS .");
  text.replace(text.find("A 8 CYS SG"), 10, "A 8A CYS SG");
  const Table t = table_from(text);
  std::vector<int> numbers;
  for (const Row &r : t.rows) numbers.push_back(r.number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(t.rows[3].code, 'B');  // the link still finds 8A
  EXPECT_DOUBLE_EQ(t.rows[3].shift[CA], 57.0);
  EXPECT_DOUBLE_EQ(t.rows[4].shift[CA], 58.0);
  ASSERT_EQ(t.notes.size(), 2u);  // and the chains
  EXPECT_EQ(t.notes[1],
            "chain A has a sequence code that is not a whole number ('8A' at line 15); its residues are numbered 1 "
            "to 6 in sequence order");
  // renumbered holds the same text as the note. format_zep adds it, with a closing period, to the
  // shift list line of the header.
  EXPECT_EQ(t.renumbered, t.notes[1]);
  const std::string zep = format_zep(t, "t.nef");
  EXPECT_NE(zep.find("\nShift list nef_chemical_shift_list_first, chain A; chain A has a sequence code that is not a "
                     "whole number ('8A' at line 15); its residues are numbered 1 to 6 in sequence order.\n"),
            std::string::npos)
      << zep;
  try {
    // With the flag set, author numbering is kept and 8A is refused instead of renumbered.
    table_from(text, {"", "", "", true});
    ADD_FAILURE() << "author numbering of 8A";
  } catch (const star::Error &e) {
    EXPECT_NE(e.problem().find("'8A' is not a whole number"), std::string::npos) << e.what();
  }
}

TEST(Nef, BadInput) {
  struct Case {
    const char *name;
    std::string text;
    int line;
    std::string problem;
  };
  // Both the residue_name and value columns are missing. The error is reported at the shift loop's
  // loop_ line, 9, and lists them comma-separated.
  const std::string no_value_column = R"(data_x
save_nef_molecular_system
   loop_
      _nef_sequence.chain_code _nef_sequence.sequence_code _nef_sequence.residue_name
      A 1 ALA
   stop_
save_
save_nef_chemical_shift_list_1
   loop_
      _nef_chemical_shift.chain_code _nef_chemical_shift.sequence_code _nef_chemical_shift.atom_name
      A 1 CA
   stop_
save_
)";
  std::string duplicate = nef_file("A 5 MET CA 55.0 0");
  duplicate.replace(duplicate.find("7 A 10 ALA"), 10, "7 A 09 ALA");
  const std::vector<Case> cases = {
      {"shift list but no sequence",
       "data_x\nsave_nef_chemical_shift_list_1\n loop_ _nef_chemical_shift.value 1.0 stop_\nsave_\n", 1,
       "NEF data block data_x has no sequence (no _nef_sequence loop in a nef_molecular_system frame)"},
      {"shift loop without value", no_value_column, 9,
       "_nef_chemical_shift loop has no _nef_chemical_shift.residue_name, _nef_chemical_shift.value"},
      {"value not a number", nef_file("A 5 MET CA 55,0 0"), 35, "chemical shift '55,0' is not a number"},
      {"a sequence code twice", duplicate, 17, "chain A lists sequence code '09' twice (first at line 16)"},
      {"only unassigned shifts", nef_file("@- 1 ALA CA 50.0 0"), 29,
       "list first holds no shifts for a chain of the sequence (1 shift of list first names no residue"},
      {"no shift list", nef_file("").substr(0, nef_file("").find("save_nef_chemical_shift_list_first")), 1,
       "holds no assigned chemical shift list"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      table_from(c.text);
      ADD_FAILURE() << "no error";
    } catch (const star::Error &e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
    }
  }
}

TEST(Nef, FailedConversionWritesNothing) {
  // The output is removed before the run, so its absence afterwards shows that the failed run did
  // not create it.
  const std::string bad = ::testing::TempDir() + "star2zep_bad.nef";
  const std::string out = ::testing::TempDir() + "star2zep_bad.zep";
  {
    std::ofstream f(bad, std::ios::binary);
    f << nef_file("A 5 MET CA 55.0 0  A 6 GLY CA 4x.1 0");
  }
  std::filesystem::remove(out);
  const RunResult r = run_star2zep({bad, "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "star2zep: " + bad + ":35: chemical shift '4x.1' is not a number\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  std::filesystem::remove(bad);
}

// ---- The real files ----

std::string nef_dir() {
  // ZEP_SHARED_DATA is a macro giving the data path. An empty result means no nef directory, and
  // the real-file tests skip on it.
  const std::string dir = std::string(ZEP_SHARED_DATA) + "/nef";
  return std::filesystem::is_directory(dir) ? dir : std::string();
}

// What the shift loop itself says for one residue, read here without the
// converter: the value of each atom as written, in ppm.
using Atoms = std::map<std::string, double>;

// This reproduces the column rules without the converter, and an absent atom counts as 0.0. For
// glycine, HA2/HA3 is tried before HAx/HAy: both of a pair give their mean, one alone gives itself
// since the missing one adds 0.0, and HA% is the last resort. The last column uses H, or HN if H
// is absent.
double expected(const Atoms &a, int column, bool glycine) {
  const auto get = [&](const char *name) {
    const auto at = a.find(name);
    return at == a.end() ? 0.0 : at->second;
  };
  switch (column) {
    case HA:
      if (!glycine) return get("HA");
      for (const auto &[one, two] : {std::pair{"HA2", "HA3"}, std::pair{"HAx", "HAy"}}) {
        if (a.count(one) && a.count(two)) return (get(one) + get(two)) / 2;
        if (a.count(one) || a.count(two)) return get(one) + get(two);
      }
      return get("HA%");
    case CA:
      return get("CA");
    case CO:
      return get("C");
    case CB:
      return get("CB");
    case N:
      return get("N");
    default:
      return a.count("H") ? get("H") : get("HN");
  }
}

TEST(NefRealFiles, ValuesEqualTheFilesShiftLoop) {
  const std::string dir = nef_dir();
  if (dir.empty()) GTEST_SKIP() << "no NEF data at " << ZEP_SHARED_DATA;
  struct Want {
    const char *file;
    std::size_t residues, with_shifts;
  };
  // For each file, the counts are chain A's residues and how many of them have at least one shift
  // in the converted list.
  const std::vector<Want> files = {{"2loj_docr.nef", 63, 60},
                                   {"2kpu_NMRFX.nef", 96, 92},
                                   {"2kzn_Xplor-NIH_it1.nef", 147, 142},
                                   {"Commented_Example_v1_1.nef", 16, 13}};
  for (const Want &w : files) {
    SCOPED_TRACE(w.file);
    const star::Document doc = star::read_file(dir + "/" + w.file);
    const Table t = convert(read_entry(doc), {});
    EXPECT_EQ(t.entity_id, "A");
    // The chosen chain's sequence codes, in order, and its shifts by code.
    std::vector<std::string> codes;
    std::map<std::string, Atoms> atoms;
    // The walk covers the first data block. Sequence codes come from any frame with a
    // _nef_sequence loop, and shifts only from the frame the converter reports as its list.
    for (const star::Frame &f : doc.blocks.front().frames) {
      if (const star::Loop *seq = f.find_loop("_nef_sequence.chain_code"))
        for (std::size_t r = 0; r < seq->rows(); ++r)
          if (seq->at(r, seq->column("_nef_sequence.chain_code")).text == "A")
            codes.push_back(std::string(seq->at(r, seq->column("_nef_sequence.sequence_code")).text));
      if (f.name != t.list_frame) continue;
      const star::Loop &loop = *f.find_loop("_nef_chemical_shift.value");
      for (std::size_t r = 0; r < loop.rows(); ++r) {
        if (loop.at(r, loop.column("_nef_chemical_shift.chain_code")).text != "A") continue;
        const std::string code(loop.at(r, loop.column("_nef_chemical_shift.sequence_code")).text);
        const std::string atom(loop.at(r, loop.column("_nef_chemical_shift.atom_name")).text);
        // emplace keeps the first value of a repeated atom name, so the first listed value wins,
        // as in the converter. strtod with a null end pointer does not check trailing text.
        atoms[code].emplace(
            atom, std::strtod(std::string(loop.at(r, loop.column("_nef_chemical_shift.value")).text).c_str(), nullptr));
      }
    }
    ASSERT_EQ(t.rows.size(), w.residues);
    ASSERT_EQ(codes.size(), w.residues);
    std::size_t with_shifts = 0;
    // Rows are compared by position with the sequence codes. Numbers are compared to codes only
    // when the chain was not renumbered.
    for (std::size_t i = 0; i < codes.size(); ++i) {
      SCOPED_TRACE("sequence code " + codes[i]);
      const Row &row = t.rows[i];
      if (t.renumbered.empty()) {
        EXPECT_EQ(std::to_string(row.number), codes[i]);
      }
      // count is taken before atoms[codes[i]] inserts an empty map for a residue without shifts.
      // That empty map makes every expected value 0.0 for such a residue.
      with_shifts += atoms.count(codes[i]);
      for (int c = 0; c < kColumns; ++c)
        EXPECT_DOUBLE_EQ(row.shift[c], expected(atoms[codes[i]], c, row.code == 'G')) << "column " << c;
    }
    EXPECT_EQ(with_shifts, w.with_shifts);
  }
}

TEST(NefRealFiles, ChosenResiduesAndNotes) {
  const std::string dir = nef_dir();
  if (dir.empty()) GTEST_SKIP() << "no NEF data at " << ZEP_SHARED_DATA;
  struct Case {
    const char *file;
    int number;
    char code;
    int column;
    double value;
  };
  // These are spot values: glycine HA is the mean of its two protons, and residue 8 of the
  // commented example has no HA, so its HA is 0.0.
  const std::vector<Case> cases = {
      // CCPN: glycine alpha protons as HAx/HAy.
      {"2loj_docr.nef", 35, 'G', HA, (4.146 + 4.093) / 2},
      {"2loj_docr.nef", 3, 'R', CO, 176.261},
      {"2kpu_NMRFX.nef", 39, 'G', HA, (5.0 + 3.8) / 2},
      {"2kpu_NMRFX.nef", 2, 'S', N, 116.8},
      {"2kpu_NMRFX.nef", 2, 'S', HN, 8.82},
      {"2kzn_Xplor-NIH_it1.nef", 3, 'Y', CA, 57.651},
      // The commented example: chain A, numbered 1-16 for its insertion
      // codes; 20 CYS (-HG, and linked to chain B) is the 8th residue.
      {"Commented_Example_v1_1.nef", 8, 'B', HA, 0.0},
      {"Commented_Example_v1_1.nef", 11, 'K', CA, 43.2},
      {"Commented_Example_v1_1.nef", 14, 'Q', CB, 58.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.file) + " residue " + std::to_string(c.number));
    const Table t = convert(read_entry(star::read_file(dir + "/" + c.file)), {});
    const Row &row = row_numbered(t, c.number);
    EXPECT_EQ(row.code, c.code);
    EXPECT_DOUBLE_EQ(row.shift[c.column], c.value);
  }
  // Without -o, the run prints notes to stderr, each prefixed by the program name and path, and
  // the zep text to stdout. The first stdout line names the data block and the writing program.
  const RunResult r = run_star2zep({dir + "/Commented_Example_v1_1.nef"});
  EXPECT_EQ(r.status, 0);
  const std::string at = "star2zep: " + dir + "/Commented_Example_v1_1.nef: ";
  EXPECT_NE(r.err.find(at + "2 assigned chemical shift lists: "), std::string::npos) << r.err;
  // The chain summary lists a nucleic acid chain O with no shifts and chain W with 38.
  EXPECT_NE(r.err.find(", O (nucleic acid): no shifts, W: 38 shifts, "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(at + "4 shifts of list 1 name no residue of the sequence"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "NEF data block nef_my_nmr_project_1, written by CcpNmr 3.0.b1");
}

}  // namespace
}  // namespace formats::test
