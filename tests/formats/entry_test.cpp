// Reading entries: which list, entity and assembly is converted, how the
// 2.1 layout is joined together, and the errors for content STAR syntax
// cannot catch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/convert.h"
#include "test_util.h"

namespace formats::test {
namespace {

// List 1 has chain A (CA 55.0) and chain B (CA 54.0); list 2 chain A (53.0).
std::string two_lists_two_chains() {
  // Rows of the first list carry seven fields, ending in an author number written as '.'; those of
  // the second list carry six, since v31_second_list's loop has no Auth_seq_ID column.
  return v31_entry("1 1 1 MET CA 55.0 . 2 1 1 MET CA 54.0 .", v31_second_list("1 1 1 MET CA 53.0"));
}

TEST(Entry, ChoosesListEntityAndAssembly) {
  struct Case {
    const char *name;
    Choice choice;
    double ca;
    std::size_t notes;  // lists, entities, assemblies: one note each where a choice was left open
  };
  // Choice is read here as {list, entity, assembly, flag}. With nothing chosen, each of the three
  // open choices adds one note. Choosing list 2, by ID or by frame name, reaches the 53.0 shift
  // and leaves a single note. Choosing entity 1 alone takes chain A, assembly 1, with CA 55.0, and
  // leaves two notes.
  const std::vector<Case> cases = {
      {"first of everything", {}, 55.0, 3},
      {"second list", {"2", "", "", false}, 53.0, 1},
      {"list by frame name", {"assigned_chem_shift_list_2", "", "", false}, 53.0, 1},
      {"second chain", {"", "", "2", false}, 54.0, 1},
      {"entity and chain agree", {"", "1", "2", false}, 54.0, 1},
      {"entity alone takes its first chain", {"", "1", "", false}, 55.0, 2},
  };
  // The entry is parsed once and the same Entry is converted under every choice.
  const Entry entry = entry_from(two_lists_two_chains());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Table t = convert(entry, c.choice);
    EXPECT_DOUBLE_EQ(t.rows[0].shift[CA], c.ca);
    EXPECT_EQ(t.notes.size(), c.notes);
  }
  // A second default conversion checks the note texts in order. The list note names each list by
  // ID with its frame name and points to --list. The entity note marks entity 2 as having no
  // shifts. The assembly note points to --assembly.
  const Table t = convert(entry, {});
  EXPECT_NE(t.notes[0].find("1 (assigned_chem_shift_list_1), 2 (assigned_chem_shift_list_2)"), std::string::npos);
  EXPECT_NE(t.notes[0].find("--list"), std::string::npos);
  EXPECT_NE(t.notes[1].find("2 (ZINC ION): no shifts"), std::string::npos) << t.notes[1];
  EXPECT_NE(t.notes[2].find("--assembly"), std::string::npos);
}

TEST(Entry, RejectsChoicesTheEntryCannotMeet) {
  struct Case {
    const char *name;
    Choice choice;
    std::string problem;
  };
  // Messages are matched as substrings, so a case may hold only the start of one. The assemblies
  // 1, 2 and 3 and their entities come from the fixture's assembly frame, where assembly 1 is
  // entity 1.
  const std::vector<Case> cases = {
      {"unknown list", {"3", "", "", false}, "no assigned chemical shift list '3'; the entry has 1 (assigned"},
      {"unknown entity", {"", "5", "", false}, "no entity '5'; the entry has 1 (test protein), 2 (ZINC ION)"},
      {"entity without shifts", {"", "2", "", false}, "list 1 holds no shifts for entity 2 (ZINC ION)"},
      {"unknown assembly", {"", "", "9", false}, "no entity assembly '9'; the entry has 1, 2, 3"},
      {"entity and assembly disagree", {"", "2", "1", false}, "entity assembly 1 is entity 1, not entity 2"},
  };
  const Entry entry = entry_from(two_lists_two_chains());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      convert(entry, c.choice);
      ADD_FAILURE() << "no error";
    } catch (const star::Error &e) {
      // problem() holds the message without its location. what() must start with "t.str:", the
      // name the test text is read under. rfind(..., 0) == 0 is a starts-with test.
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("t.str:", 0), 0u) << e.what();
    }
  }
}

// The default entity and assembly are the first whose shifts give zep
// something to read (HA, CA, C or CB); those passed over are named.
TEST(Entry, DefaultIsTheFirstWithBackboneShifts) {
  struct Case {
    const char *name;
    std::string rows;
    Choice choice;
    std::string assembly;
    std::string note;  // the last note
  };
  // In both passing cases assembly 1 has only N or H shifts and assembly 2 has CA 54.0, so the
  // default passes over 1. Choosing the entity still leaves the assembly open. In the last case no
  // assembly has a backbone shift, and the empty expected assembly marks a failure.
  const std::vector<Case> cases = {
      {"amide shifts only in the first assembly",
       "1 1 1 MET N 120.0 .  1 1 1 MET H 8.1 .  2 1 1 MET CA 54.0 .",
       {},
       "2",
       "entity 1 (test protein), entity assembly 1 has no HA, CA, C or CB shift in list 1; converting entity 1 (test "
       "protein), entity assembly 2, the first that has one"},
      {"the same with the entity chosen",
       "1 1 1 MET N 120.0 .  2 1 1 MET CA 54.0 .",
       {"", "1", "", false},
       "2",
       "entity 1 (test protein), entity assembly 1 has no HA, CA, C or CB shift in list 1; converting entity 1 (test "
       "protein), entity assembly 2, the first that has one"},
      {"none has them: the first, which then fails", "1 1 1 MET N 120.0 .  2 1 1 MET H 8.0 .", {}, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Entry entry = entry_from(v31_entry(c.rows));
    // No fallback happens here: the first assembly is converted and its entity is refused with
    // this exact problem.
    if (c.assembly.empty()) {
      try {
        convert(entry, c.choice);
        ADD_FAILURE() << "converted";
      } catch (const star::Error &e) {
        EXPECT_EQ(e.problem(), "list 1 holds no HA, CA, C or CB shift for entity 1");
      }
      continue;
    }
    const Table t = convert(entry, c.choice);
    EXPECT_EQ(t.assembly_id, c.assembly);
    EXPECT_DOUBLE_EQ(t.rows[0].shift[CA], 54.0);
    ASSERT_FALSE(t.notes.empty());
    // The note about the passed-over assembly comes after the notes on the list and entity
    // choices, so it is the last one.
    EXPECT_EQ(t.notes.back(), c.note);
  }
}

TEST(Entry, UnknownAssemblyListsThoseTheShiftsName) {
  // No assembly frame: the shifts alone name assemblies 1 to 3.
  std::string text = v31_entry("1 1 1 MET CA 55.0 . 2 1 1 MET CA 54.0 . 3 2 1 ZN ZN 1.0 .");
  // The erase runs from the assembly frame's save_ up to save_prot and removes the whole frame
  // with its assembly and bond loops.
  const std::size_t from = text.find("save_assembly");
  text.erase(from, text.find("save_prot") - from);
  try {
    // With the frame gone, the error can list only assemblies 1, 2 and 3, taken from the first
    // column of the shift rows.
    convert(entry_from(text), {"", "", "9", false});
    ADD_FAILURE() << "no error";
  } catch (const star::Error &e) {
    EXPECT_EQ(e.problem(), "no entity assembly '9'; the entry has 1, 2, 3");
  }
}

TEST(Entry, Version21JoinsListsToMoleculesByComponentName) {
  // A second molecule with its own shift list, and a loop whose columns
  // come in an unusual order.
  const std::string entry = v21_entry("1 1 MET CA C 55.0 1", R"(
save_peptide
   _Saveframe_category   monomeric_polymer
   _Name_common          'bound peptide'
   loop_
      _Residue_seq_code _Residue_label
      1 ALA 2 SEP 3 GLY
   stop_
save_

save_SEP
   _Saveframe_category            polymer_residue
   _Abbreviation_common           SEP
   _Standard_residue_derivative   SER
save_

save_peptide_shifts
   _Saveframe_category               assigned_chemical_shifts
   _Mol_system_component_name        ligand
   loop_
      _Chem_shift_value _Atom_name _Chem_shift_value_error _Residue_label _Residue_seq_code
      52.5 CA 0.1 ALA 1
      4.40 HA 0.0 SEP 2
   stop_
save_
)");
  std::string text = entry;
  // The matched text is exactly 14 characters. The replacement adds a third row to the molecular
  // system loop, so component 'ligand' maps to frame $peptide. That row is how the peptide shift
  // list, which names component ligand, finds its molecule.
  text.replace(text.find("'zinc'     $ZN"), 14, "'zinc' $ZN ligand $peptide");
  const Entry e = entry_from(text);
  EXPECT_EQ(e.dictionary, "2.1");
  ASSERT_EQ(e.entities.size(), 2u);
  ASSERT_EQ(e.lists.size(), 2u);

  // Chain A gets one row per residue of its 7-residue sequence, though only one shift is given.
  const Table first = convert(e, {});
  EXPECT_EQ(first.entity_id, "1");
  EXPECT_EQ(first.assembly_id, "1");
  EXPECT_EQ(first.rows.size(), 7u);

  // Choosing the second list converts the peptide. Its assembly ID 3 matches the row order of the
  // system loop: 'chain A' 1, zinc 2, ligand 3.
  const Table second = convert(e, {"2", "", "", false});
  EXPECT_EQ(second.entity_id, "2");
  EXPECT_EQ(second.entity_name, "bound peptide");
  EXPECT_EQ(second.assembly_id, "3");
  ASSERT_EQ(second.rows.size(), 3u);
  // ALA gives A and GLY gives G. SEP gives S through its polymer_residue frame, whose standard
  // derivative is SER.
  EXPECT_EQ(std::string() + second.rows[0].code + second.rows[1].code + second.rows[2].code, "ASG");
  // The columns are found by tag, so 52.5 is read as the value and not the error column's 0.1.
  EXPECT_DOUBLE_EQ(second.rows[0].shift[CA], 52.5);
  EXPECT_DOUBLE_EQ(second.rows[1].shift[HA], 4.40);

  // List 1 holds shifts only for chain A, so asking it for entity 2 must fail.
  EXPECT_THROW(convert(e, {"1", "2", "", false}), star::Error);
}

TEST(Entry, RejectsContentThatIsNotShifts) {
  struct Case {
    const char *name;
    std::string text;
    std::string at;  // text on the line the error names; empty for line 1
    std::string problem;
  };
  // The second row sits on a line of its own, so its error line differs from that of the first
  // row.
  const std::string v31 = v31_entry("1 1 1 MET CA 55.0 .\n      1 1 1 MET CB @BAD .");
  // The 2.1 rows fill seven columns: assign ID, residue number, label, atom name, atom type,
  // value, ambiguity. A lone loop with only atom type and value, the 2.1 referencing layout, is
  // not taken for a shift loop. A missing residue-number column is reported at its loop_ line.
  const std::vector<Case> cases = {
      {"shift that is not a number", v31, "@BAD", "chemical shift '@BAD' is not a number"},
      {"shift too large for a column", v21_entry("1 1 MET CA C 1e300 1"), "1e300", "'1e300' is out of range"},
      {"shift with trailing text", v21_entry("1 1 MET CA C 55.0ppm 1"), "55.0ppm", "'55.0ppm' is not a number"},
      {"residue number that is not a whole number", v21_entry("1 1.5 MET CA C 55.0 1"), "1.5 MET",
       "residue number '1.5' is not a whole number"},
      {"no shift loop", "data_x\nsave_e\n_Entity.ID 1\nsave_\n", "", "holds no assigned chemical shift loop"},
      {"only the referencing loop of 2.1", "data_x\nloop_ _Atom_type _Chem_shift_value H 0.0 stop_\n", "",
       "holds no assigned chemical shift loop"},
      {"shift loop without residue numbers",
       "data_x\nsave_s\nloop_ _Atom_name _Chem_shift_value CA 55.0 stop_\nsave_\n", "loop_", "no _Residue_seq_code"},
      {"no backbone shift", v31_entry("1 1 1 MET N 120.0 ."), "save_assigned_chem_shift_list_1",
       "holds no HA, CA, C or CB shift for entity 1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      table_from(c.text);
      ADD_FAILURE() << "no error";
    } catch (const star::Error &e) {
      const std::size_t at = c.at.empty() ? 0 : c.text.find(c.at);
      // This guards against a case whose at text is not in its own input.
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(e.line(), 1 + std::count(c.text.begin(), c.text.begin() + static_cast<long>(at), '\n')) << e.what();
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace formats::test
