// Parts of an entry that the conversion does not need and that cannot be
// read: a loop whose values do not fill whole rows, a nested loop, a
// sequence or bond row without a number. Outside the molecular system and
// the chosen shift list they are skipped with one note naming the line;
// where the conversion reads them they stay an error. The data file written
// is the one the entry gives without the unreadable part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "test_util.h"

namespace formats::test {
namespace {

// `text` with `insert` put after the first occurrence of `after`.
std::string with(std::string text, const std::string &after, const std::string &insert) {
  const std::size_t at = text.find(after);
  // An absent marker fails the test with the marker named; the text is still returned unchanged so
  // the remaining cases run.
  EXPECT_NE(at, std::string::npos) << after;
  return at == std::string::npos ? text : text.insert(at + after.size(), insert);
}

// `text` with the first `from` replaced by `to`.
std::string swapped(std::string text, const std::string &from, const std::string &to) {
  const std::size_t at = text.find(from);
  // As in with: an absent `from` is reported and the text comes back unchanged.
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The line (from 1) on which the nth occurrence of `marker` starts.
int line_of(const std::string &text, const std::string &marker, int nth = 1) {
  std::size_t at = text.find(marker);
  // Each later search starts one past the previous match, so overlapping occurrences count: in
  // "aaa", "aa" with nth 2 is found at 0 and then 1.
  for (int i = 1; i < nth && at != std::string::npos; ++i) at = text.find(marker, at + 1);
  EXPECT_NE(at, std::string::npos) << marker;
  // 0 is returned for a missing marker, after the failure has been recorded.
  if (at == std::string::npos) return 0;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// A message line as star2zep writes it, at the line of `marker`; $F is the file.
std::string said(const std::string &text, const std::string &marker, const std::string &message, int nth = 1) {
  // The line is counted in the same text that is run, so inserting a part higher up shifts the
  // expected number with it; $F is filled in later by replaced.
  return "star2zep: $F:" + std::to_string(line_of(text, marker, nth)) + ": " + message + "\n";
}

// The message for a loop whose value count is not a multiple of its tag count, e.g. 3 tags and 2
// values; nth_stop picks which "   stop_" line, counted from the top of the file, ends the loop
// named.
std::string loop_fault(const std::string &text, const std::string &tag, int tags, int values, int nth_stop = 1) {
  return "loop of " + tag + " has " + std::to_string(tags) + " tags but " + std::to_string(values) +
         " values, which is not a whole number of rows (loop ends at line " +
         std::to_string(line_of(text, "   stop_\n", nth_stop)) + ")";
}

// One case runs star2zep on broken and, when it succeeds, again on clean, whose output must match.
struct Case {
  const char *name;
  std::string clean;   // the entry without the unreadable part (converted only when the case converts)
  std::string broken;  // the same with it
  std::vector<std::string> args;
  int status;
  // Compared exactly, so a missing note, an extra one or another order fails.
  std::string err;  // the whole standard error; $F is the file
};

std::string replaced(std::string s, const std::string &file) {
  // The search resumes past the inserted path, so a file path that itself contains "$F" is not
  // replaced again.
  for (std::size_t at = s.find("$F"); at != std::string::npos; at = s.find("$F", at + file.size()))
    s.replace(at, 2, file);
  return s;
}

// The entry is written to path, run with args after it, and removed before returning, so the next
// call can reuse the same path.
RunResult run_on(const std::string &text, const std::string &path, const std::vector<std::string> &args) {
  std::ofstream(path, std::ios::binary) << text;
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  RunResult r = run_star2zep(all);
  std::filesystem::remove(path);
  return r;
}

void check(const std::vector<Case> &cases) {
  // One file a test: ctest runs the tests of this suite at the same time.
  const std::string file = ::testing::TempDir() + "star2zep_unneeded_" + std::to_string(getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".str";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run_on(c.broken, file, c.args);
    EXPECT_EQ(r.status, c.status);
    // The expected text gets the real temporary path in place of each $F before the whole standard
    // error is compared.
    EXPECT_EQ(r.err, replaced(c.err, file));
    // A failing run must write nothing on standard output, and no clean run is made for it.
    if (c.status != 0) {
      EXPECT_EQ(r.out, "");
      continue;
    }
    // The broken entry's output must equal the clean entry's byte for byte: skipping the
    // unreadable part changed nothing in the data file.
    const RunResult clean = run_on(c.clean, file, c.args);
    ASSERT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(r.out, clean.out);
  }
}

// Ends the note for a skipped frame, after that frame's name.
const std::string kSkipped = " is not needed for the conversion and is skipped";

// ---- NEF ----

TEST(UnneededParts, Nef) {
  // Three tags but two values in its one row, so not a whole number of rows.
  const std::string script_loop =
      "   loop_\n"
      "      _nef_program_script.program_name _nef_program_script.script_name _nef_program_script.script\n"
      "      TestWriter run.py\n"
      "   stop_\n";
  // Notes on the choices the entry offers; in the cases below they follow any skip note, the lists
  // note before the chains note.
  const std::string chains =
      "star2zep: $F: 3 chains (list first): B: no shifts, A: 1 shift, M: no shifts; converting chain A (choose "
      "with --assembly CHAIN)\n";
  const std::string lists =
      "star2zep: $F: 2 assigned chemical shift lists: first (nef_chemical_shift_list_first), second "
      "(nef_chemical_shift_list_second); converting list first (choose with --list ID)\n";
  const std::string clean = nef_file("A 5 MET CA 55.0 0");
  // The broken loop goes in the metadata frame, which is skipped; in system it goes in the
  // molecular system frame, which the conversion reads, so that case fails with status 1.
  const std::string meta = with(clean, "TestWriter\n", script_loop);
  const std::string system = with(clean, "nef_molecular_system\n", script_loop);
  // A restraint loop holding a nested loop_, which star2zep does not read; the frame is skipped
  // with a note naming both loop lines.
  const std::string restraints = nef_file("A 5 MET CA 55.0 0", R"(save_nef_distance_restraint_list_1
   _nef_distance_restraint_list.sf_category nef_distance_restraint_list
   loop_
      _nef_distance_restraint.index
      loop_
         _nef_distance_restraint.member
         1
            1 2 stop_
         2
            3 stop_
   stop_
save_
)");
  // Five tags; ROWS becomes a full second row (10 values, two rows) in two_lists, or "A 6" (7
  // values) in broken_second, which cannot fill rows.
  const std::string second = R"(save_nef_chemical_shift_list_second
   loop_
      _nef_chemical_shift.chain_code _nef_chemical_shift.sequence_code
      _nef_chemical_shift.residue_name _nef_chemical_shift.atom_name _nef_chemical_shift.value
      A 5 MET CA 50.0 ROWS
   stop_
save_
)";
  const std::string two_lists = nef_file("A 5 MET CA 55.0 0", swapped(second, "ROWS", "A 6 GLY CA 45.0"));
  const std::string broken_second = nef_file("A 5 MET CA 55.0 0", swapped(second, "ROWS", "A 6"));
  // The 4 counts "   stop_" lines from the top of the file to reach the one closing the second
  // list's loop, so the message names that line.
  const std::string second_fault = loop_fault(broken_second, "_nef_chemical_shift.chain_code", 5, 7, 4);
  // This marker starts each list's loop, so the cases use its second occurrence to point at the
  // second list.
  const std::string second_loop = "   loop_\n      _nef_chemical_shift.chain_code";
  // The same broken_second is skipped when the second list is not converted and is fatal when
  // --list second chooses it.
  check({
      {"a broken loop in the metadata frame",
       clean,
       meta,
       {},
       0,
       said(meta, "   loop_\n      _nef_program_script",
            loop_fault(meta, "_nef_program_script.program_name", 3, 2) + "; frame save_nef_nmr_meta_data" + kSkipped) +
           chains},
      {"a broken loop in the molecular system",
       clean,
       system,
       {},
       1,
       said(system, "   loop_\n      _nef_program_script",
            loop_fault(system, "_nef_program_script.program_name", 3, 2))},
      {"a nested loop in a restraint frame",
       clean,
       restraints,
       {},
       0,
       said(restraints, "   loop_\n      _nef_distance_restraint.index",
            "loop of _nef_distance_restraint.index holds a nested loop_ (line " +
                std::to_string(line_of(restraints, "      loop_\n         _nef_distance_restraint.member")) +
                "), which is not read; frame save_nef_distance_restraint_list_1" + kSkipped) +
           chains},
      {"a broken shift list that is not converted",
       two_lists,
       broken_second,
       {},
       0,
       said(broken_second, second_loop,
            second_fault + "; list second (nef_chemical_shift_list_second) is not the one converted and is skipped",
            2) +
           lists + chains},
      {"the broken shift list chosen",
       two_lists,
       broken_second,
       {"--list", "second"},
       1,
       said(broken_second, second_loop, second_fault, 2)},
  });
}

// ---- NMR-STAR 3.1 ----

TEST(UnneededParts, NmrStar31) {
  // The note on entities this entry offers; it follows the skip note in each succeeding case.
  const std::string entities =
      "star2zep: $F: 2 entities (list 1): 1 (test protein): 1 shift, 2 (ZINC ION): no shifts; converting entity 1 "
      "(choose with --entity ID)\n";
  const std::string clean = v31_entry("1 1 1 MET CA 55.0 10");
  // A related-entries loop of three tags given two values, placed in the entry information frame,
  // which the conversion skips.
  const std::string related = with(clean, "_Entry.ID            99999\n",
                                   "   loop_\n"
                                   "      _Related_entries.Database_name _Related_entries.Database_accession_code\n"
                                   "      _Related_entries.Relationship\n"
                                   "      BMRB 4974\n"
                                   "   stop_\n");
  // Two tags and three values inside an entity frame; entity frames are read, so this case fails
  // with status 1.
  const std::string db_link = with(clean, "'free and disulfide bound'\n",
                                   "   loop_\n"
                                   "      _Entity_db_link.Database_code _Entity_db_link.Accession_code\n"
                                   "      UNP P01 Q02\n"
                                   "   stop_\n");
  // Entity 3 with one residue row; ROW becomes "? ?", whose number is not a whole number, or "1
  // ALA" in the entry used for comparison.
  const std::string placeholder = R"(
save_placeholder
   _Entity.Sf_category  entity
   _Entity.ID           3
   _Entity.Name         placeholder
   loop_
      _Entity_comp_index.ID _Entity_comp_index.Comp_ID
      ROW
   stop_
save_
)";
  // Converting entity 1 skips entity 3 with a note; choosing it with --entity 3 makes the same row
  // an error.
  const std::string unknown_placeholder = v31_entry("1 1 1 MET CA 55.0 10", swapped(placeholder, "ROW", "? ?"));
  const std::string good_placeholder = v31_entry("1 1 1 MET CA 55.0 10", swapped(placeholder, "ROW", "1 ALA"));
  // List 2 holds the shift "53.x", which is not a number; good_list2 is the same entry with 53.0.
  const std::string bad_list2 = v31_entry("1 1 1 MET CA 55.0 10", v31_second_list("1 1 1 MET CA 53.x"));
  const std::string good_list2 = v31_entry("1 1 1 MET CA 55.0 10", v31_second_list("1 1 1 MET CA 53.0"));
  check({
      {"a broken related-entries loop",
       clean,
       related,
       {},
       0,
       said(related, "   loop_\n      _Related_entries",
            loop_fault(related, "_Related_entries.Database_name", 3, 2) + "; frame save_entry_information" + kSkipped) +
           entities},
      {"a broken loop in an entity frame",
       clean,
       db_link,
       {},
       1,
       said(db_link, "   loop_\n      _Entity_db_link", loop_fault(db_link, "_Entity_db_link.Database_code", 2, 3, 3))},
      {"a placeholder entity of one unknown residue",
       good_placeholder,
       unknown_placeholder,
       {},
       0,
       said(unknown_placeholder, "? ?",
            "residue number '?' is not a whole number; entity 3 (placeholder) is not the one converted and is "
            "skipped") +
           "star2zep: $F: 3 entities (list 1): 1 (test protein): 1 shift, 2 (ZINC ION): no shifts, 3 (placeholder): "
           "no shifts; converting entity 1 (choose with --entity ID)\n"},
      {"the placeholder entity chosen",
       good_placeholder,
       unknown_placeholder,
       {"--entity", "3"},
       1,
       said(unknown_placeholder, "? ?", "residue number '?' is not a whole number")},
      {"a bad shift in a list that is not converted",
       good_list2,
       bad_list2,
       {},
       0,
       said(bad_list2, "53.x",
            "chemical shift '53.x' is not a number; list 2 (assigned_chem_shift_list_2) is not the one converted and "
            "is skipped") +
           "star2zep: $F: 2 assigned chemical shift lists: 1 (assigned_chem_shift_list_1), 2 "
           "(assigned_chem_shift_list_2); converting list 1 (choose with --list ID)\n" +
           entities},
      {"the list with the bad shift chosen",
       good_list2,
       bad_list2,
       {"--list", "2"},
       1,
       said(bad_list2, "53.x", "chemical shift '53.x' is not a number")},
  });
}

// ---- NMR-STAR 2.1 ----

TEST(UnneededParts, NmrStar21) {
  const std::string rows = "1 1 MET CA C 55.0 1";
  const std::string clean = v21_entry(rows);
  // A disulfide row whose first residue number is '.', placed after the existing bond row; the row
  // is skipped with a note and the conversion succeeds.
  const std::string dot_bond =
      with(clean, "'chain A' 5 CYS SG\n", "      single disulfide 'chain A' . CYS SG 'chain A' 6 CYS SG\n");
  // A loop holding a nested loop_, used in two places: its own ambiguity frame, which is skipped,
  // and the shift list frame, where it is an error.
  const std::string nested =
      "   loop_\n"
      "      _Atom_shift_assign_ID_ambiguity\n"
      "      loop_\n"
      "         _Atom_shift_assign_ID\n"
      "      1\n"
      "         1 2 stop_\n"
      "   stop_\n";
  const std::string ambiguity = v21_entry(
      rows, "\nsave_ambiguity\n   _Saveframe_category   ambiguous_atom_chemical_shifts\n" + nested + "save_\n");
  // Placed after the component name line so that it sits in the frame the conversion reads.
  const std::string in_shifts = with(clean, "_Mol_system_component_name        'chain A'\n", nested);
  // Shared start of both nested-loop messages; the line of the inner loop_ is appended per case.
  const std::string nested_fault = "loop of _Atom_shift_assign_ID_ambiguity holds a nested loop_ (line ";
  check({
      {"a disulfide row without a residue number",
       clean,
       dot_bond,
       {},
       0,
       said(dot_bond, ". CYS SG 'chain A' 6", "disulfide bond row gives no residue number ('.'); the row is skipped")},
      {"a nested loop in an ambiguity frame",
       clean,
       ambiguity,
       {},
       0,
       said(ambiguity, "   loop_\n      _Atom_shift_assign_ID_ambiguity",
            nested_fault + std::to_string(line_of(ambiguity, "      loop_\n         _Atom_shift_assign_ID")) +
                "), which is not read; frame save_ambiguity" + kSkipped)},
      {"a nested loop in the shift list frame",
       clean,
       in_shifts,
       {},
       1,
       said(in_shifts, "   loop_\n      _Atom_shift_assign_ID_ambiguity",
            nested_fault + std::to_string(line_of(in_shifts, "      loop_\n         _Atom_shift_assign_ID")) +
                "), which is not read")},
  });
}

}  // namespace
}  // namespace formats::test
