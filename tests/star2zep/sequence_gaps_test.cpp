// The star2zep binary on entries whose data file is built from the shifts
// alone: a gap in the residue numbers is told on standard error, and the
// data file and the exit status are what they were before the note.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "test_util.h"

namespace formats::test {
namespace {

namespace fs = std::filesystem;

// The text with everything from `from` to the end of the next `to` taken out.
std::string without(std::string text, const std::string &from, const std::string &to) {
  const std::size_t at = text.find(from);
  return text.erase(at, text.find(to, at) + to.size() - at);
}

std::string without_sequence_loop(const std::string &v31) {
  return without(v31, "   loop_\n      _Entity_comp_index.ID", "stop_");
}

// Residues 1, 2, 5 and 7 of the fixture's chain of 7 (authors number it from 10).
const std::string kGappedV31 = "1 1 1 MET CA 55.0 10 1 1 2 CYS CA 58.0 11 1 1 5 CYS CA 57.0 14 1 1 7 UNK CA 50.0 16";
const std::string kGappedV21 = "1 1 MET CA C 55.0 1 2 2 CYS CA C 58.0 1 3 5 CYS CA C 57.0 1 4 7 UNK CA C 50.0 1";

const std::string kV31Head =
    "Entry 99999: A test protein on two lines\n"
    "Shift list 1 (assigned_chem_shift_list_1), entity 1 (test protein), entity assembly 1; ";
const std::string kTwoEntities =
    ": 2 entities (list 1): 1 (test protein): 4 shifts, 2 (ZINC ION): no shifts; converting entity 1 (choose "
    "with --entity ID)\n";
const std::string kNoSequence = ": the entry gives no sequence for entity 1; writing only residues that have shifts\n";
const std::string kGapNote =
    ": the shifts skip residues 3 to 4 (and 1 more gap); zep takes consecutive lines as neighbours\n";

TEST(SequenceGaps, NotedOnlyWhenRowsFromShiftsSkipResidues) {
  struct Case {
    const char *file;
    std::string text;
    std::vector<std::string> options;
    std::vector<std::string> notes;  // each after "star2zep: FILE"
    std::string out;                 // the data file as written before the gap note
  };
  const std::vector<Case> cases = {
      {"v31_gap.str",
       without_sequence_loop(v31_entry(kGappedV31)),
       {},
       {kTwoEntities, kNoSequence, kGapNote},
       kV31Head + "residue numbers as in the entry.\n"
                  "Converted by star2zep from v31_gap.str; a shift of 0.000 was not assigned. Shifts in ppm.\n\n"
                  "# RES CA\n    1 M   55.000\n    2 B   58.000\n    5 B   57.000\n    7 O   50.000\n"},
      // The gaps are named as the data file numbers the residues.
      {"v31_gap_authors.str",
       without_sequence_loop(v31_entry(kGappedV31)),
       {"--author-numbering"},
       {kTwoEntities, kNoSequence,
        ": the shifts skip residues 12 to 13 (and 1 more gap); zep takes consecutive lines as neighbours\n"},
       kV31Head +
           "residue numbers of the authors.\n"
           "Converted by star2zep from v31_gap_authors.str; a shift of 0.000 was not assigned. Shifts in ppm.\n\n"
           "# RES CA\n   10 M   55.000\n   11 B   58.000\n   14 B   57.000\n   16 O   50.000\n"},
      {"v21_gap.str",
       without(without(v21_entry(kGappedV21), "   _Mol_residue_sequence", "MCGXCCX\n;\n"),
               "   loop_\n      _Residue_seq_code", "stop_"),
       {},
       {kNoSequence, kGapNote},
       "Entry 99999: A test protein on two lines\n"
       "Shift list 1 (shifts), entity 1 (test protein), entity assembly 1; residue numbers as in the entry.\n"
       "Converted by star2zep from v21_gap.str; a shift of 0.000 was not assigned. Shifts in ppm.\n\n"
       "# RES CA\n    1 M   55.000\n    2 B   58.000\n    5 B   57.000\n    7 O   50.000\n"},
      {"v31_no_gap.str",
       without_sequence_loop(v31_entry("1 1 1 MET CA 55.0 10 1 1 2 CYS CA 58.0 11 1 1 3 GLY CA 45.0 12")),
       {},
       {": 2 entities (list 1): 1 (test protein): 3 shifts, 2 (ZINC ION): no shifts; converting entity 1 (choose "
        "with --entity ID)\n",
        kNoSequence},
       kV31Head + "residue numbers as in the entry.\n"
                  "Converted by star2zep from v31_no_gap.str; a shift of 0.000 was not assigned. Shifts in ppm.\n\n"
                  "# RES CA\n    1 M   55.000\n    2 B   58.000\n    3 G   45.000\n"},
      // With a sequence, the residues without shifts are rows of 0.000.
      {"v31_sequence.str",
       v31_entry(kGappedV31),
       {},
       {kTwoEntities},
       kV31Head + "residue numbers as in the entry.\n"
                  "Converted by star2zep from v31_sequence.str; a shift of 0.000 was not assigned. Shifts in ppm.\n\n"
                  "# RES CA\n    1 M   55.000\n    2 B   58.000\n    3 G    0.000\n    4 M    0.000\n    5 B   57.000\n"
                  "    6 C    0.000\n    7 O   50.000\n"},
      // A NEF file always has its sequence loop.
      {"sequence.nef",
       nef_file("A 5 MET CA 55.0 . A 9 CYS CA 57.0 ."),
       {},
       {": 3 chains (list first): B: no shifts, A: 2 shifts, M: no shifts; converting chain A (choose with "
        "--assembly CHAIN)\n"},
       "NEF data block test_project, written by TestWriter\n"
       "Shift list nef_chemical_shift_list_first, chain A; residue numbers are the sequence codes.\n"
       "Converted by star2zep from sequence.nef; a shift of 0.000 was not assigned. Shifts in ppm.\n\n"
       "# RES CA\n    5 M   55.000\n    6 G    0.000\n    7 B    0.000\n    8 B    0.000\n    9 C   57.000\n"
       "   10 A    0.000\n"},
  };
  // The data file names its entry by base name: each run's files go in a
  // folder of its own.
  const fs::path dir = fs::path(::testing::TempDir()) / ("star2zep_gaps_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    const std::string entry = (dir / c.file).string();
    std::ofstream(entry, std::ios::binary) << c.text;
    std::vector<std::string> args{entry};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = run_star2zep(args);
    std::string err;
    for (const std::string &note : c.notes) err += "star2zep: " + entry + note;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.out, c.out);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace formats::test
