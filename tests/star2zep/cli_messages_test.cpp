// The star2zep binary on what users feed it: output files that are replaced
// only whole, entry text in messages shown escaped, bare loops without a
// data_ heading, entities longer than zep reads, and the limits of what is
// read: the largest input and the longest chain.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "test_util.h"

namespace formats::test {
namespace {

const std::string kData = STAR2ZEP_TEST_DATA;

// Under the address sanitizer, address space cannot be limited.
#if defined(__SANITIZE_ADDRESS__)
#define ZEP_ADDRESS_SPACE_LIMITABLE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEP_ADDRESS_SPACE_LIMITABLE 0
#endif
#endif
#ifndef ZEP_ADDRESS_SPACE_LIMITABLE
#define ZEP_ADDRESS_SPACE_LIMITABLE 1
#endif

// A file of the running test's own: ctest runs the tests at the same time.
std::string temp_path(const std::string &name) {
  // Each name joins the process id and the running test's name, so parallel ctest processes and
  // different tests never share a file; for example, "self.str" in RefusesToWriteOverItsOwnEntry
  // becomes TempDir + "star2zep_msg_<pid>_RefusesToWriteOverItsOwnEntry_self.str".
  return ::testing::TempDir() + "star2zep_msg_" + std::to_string(getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

// Binary mode keeps "\n" as written, and the temporary stream is flushed and closed at the end of
// the statement, before the binary runs.
void write_text(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

TEST(CliOutput, RefusesToWriteOverItsOwnEntry) {
  const std::string entry = temp_path("self.str");
  std::filesystem::copy_file(kData + "/bmr5358_bpti.str", entry, std::filesystem::copy_options::overwrite_existing);
  const std::string before = read_text(entry);
  // The second spelling puts "./" after the temporary folder, so it names the same file by a
  // different string; the refusal must hold for both spellings.
  for (const std::string &out : {entry, ::testing::TempDir() + "./" + entry.substr(::testing::TempDir().size())}) {
    const RunResult r = run_star2zep({entry, "-o", out});
    EXPECT_EQ(r.status, 1);
    // The message repeats the output path as it was given, not a resolved form.
    EXPECT_EQ(r.err, "star2zep: " + out + ": is the entry itself; choose another output file\n");
    EXPECT_EQ(read_text(entry), before);
  }
  std::filesystem::remove(entry);
}

TEST(CliOutput, FailedWriteLeavesTheOldFileWhole) {
  // A file size limit of 1 KiB stops the write part way, as a full disc would.
  const std::string out = temp_path("limited.zep");
  write_text(out, "old content\n");
  // Ignoring SIGXFSZ makes the write past the limit fail with an error rather than killing the
  // process; exec lets the shell's status be the binary's own, so exit status 1 is star2zep
  // reporting the failure.
  const std::string cmd = "trap '' XFSZ; ulimit -f 1; exec '" + std::string(STAR2ZEP_BINARY) + "' '" + kData +
                          "/bmr4974_ci2.str' -o '" + out + "' 2>/dev/null";
  // cmd holds only single quotes, so wrapping it in double quotes for sh -c keeps the quoted paths
  // intact.
  const int raw = std::system(("sh -c \"" + cmd + "\"").c_str());
  // std::system returns a wait status, so the exit code is read through WIFEXITED and WEXITSTATUS.
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
  EXPECT_EQ(read_text(out), "old content\n");
  // Any other file in the folder whose name contains the output's name would be a partial file
  // left beside it.
  std::vector<std::string> left;
  for (const auto &e : std::filesystem::directory_iterator(::testing::TempDir()))
    if (e.path().filename().string().find(std::filesystem::path(out).filename().string()) != std::string::npos &&
        e.path().string() != out)
      left.push_back(e.path().string());
  // gtest evaluates the streamed message only when the check fails, so front() is reached only
  // when left is not empty.
  EXPECT_TRUE(left.empty()) << left.front();
  std::filesystem::remove(out);
}

TEST(CliMessages, EntryTextReachesTheTerminalEscaped) {
  std::string text = v31_entry("1 1 1 MET CA 55.0 10");
  // The 10 characters replaced are 'ZINC ION' with its quotes; the new name carries a terminal
  // title sequence ended by BEL and a clear-screen sequence.
  text.replace(text.find("'ZINC ION'"), 10, "'ZINC \x1b]0;owned\a\x1b[2J'");
  const std::string entry = temp_path("escape.str");
  write_text(entry, text);
  const RunResult r = run_star2zep({entry});
  EXPECT_EQ(r.status, 0);
  // Each control byte must appear as a \x escape, with BEL shown as \x07.
  EXPECT_NE(r.err.find("2 (ZINC \\x1b]0;owned\\x07\\x1b[2J): no shifts"), std::string::npos) << r.err;
  // Not a single raw escape byte may reach stderr.
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  std::filesystem::remove(entry);
}

TEST(CliMessages, BareLoopIsReadAsOneBlockWithANote) {
  // The file's name is the entry's name in the output: a folder of this
  // run's own keeps it apart from other runs.
  const std::string dir = temp_path("bare");
  std::filesystem::create_directories(dir);
  // The file's stem, star2zep_msg_bare, becomes the data_ name that the note and the output
  // report.
  const std::string entry = dir + "/star2zep_msg_bare.str";
  write_text(entry,
             "loop_\n"
             "   _Atom_chem_shift.Seq_ID _Atom_chem_shift.Comp_ID _Atom_chem_shift.Atom_ID _Atom_chem_shift.Val\n"
             "   1 MET CA 55.10\n   1 MET HA 4.20\n   2 LYS CA 56.50\n"
             "stop_\n");
  const RunResult r = run_star2zep({entry});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind("star2zep: " + entry +
                            ":1: no data_ block heading before loop_; read as if the file began with data_"
                            "star2zep_msg_bare\n",
                        0),
            0u)
      << r.err;
  // Residue 2 (LYS) has only CA 56.50, so its HA column shows 0.000, which the header line defines
  // as unassigned.
  EXPECT_EQ(r.out,
            "Entry star2zep_msg_bare\n"
            "Shift list 1, entity (unnamed); residue numbers as in the entry.\n"
            "Converted by star2zep from star2zep_msg_bare.str; a shift of 0.000 was not assigned. Shifts in ppm.\n"
            "\n"
            "# RES HA CA\n"
            "    1 M    4.200   55.100\n"
            "    2 K    0.000   56.500\n");
  std::filesystem::remove_all(dir);
}

TEST(CliMessages, WarnsWhenTheFileHoldsMoreResiduesThanZepReads) {
  std::string text = v31_entry("1 1 1 MET CA 55.0 10");
  // The rows from "1 10 MET" through the end of "7 16 UNK" (8 characters) are replaced by 1200
  // rows that keep the same offset of 9 between the two numbers.
  const std::size_t from = text.find("1 10 MET");
  std::string rows;
  for (int i = 1; i <= 1200; ++i) rows += std::to_string(i) + " " + std::to_string(i + 9) + " ALA\n";
  text.replace(from, text.find("7 16 UNK") + 8 - from, rows);
  const std::string entry = temp_path("long.str");
  const std::string out = temp_path("long.zep");
  write_text(entry, text);
  const RunResult r = run_star2zep({entry, "-o", out});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("star2zep: " + entry +
                       ": the data file holds 1200 residues; zep reads at most 999 (written all the same)\n"),
            std::string::npos)
      << r.err;
  // The conversion still writes residue 1200, right-aligned in five columns like "    1 M".
  EXPECT_NE(read_text(out).find("\n 1200 A "), std::string::npos);
  std::filesystem::remove(entry);
  std::filesystem::remove(out);
}

// ---- Limits: the largest input and the longest chain ----

TEST(CliLimits, RefusesInputsLargerThan512MiB) {
  const std::string too_large =
      "cannot read: the file is larger than 512 MiB (the largest BMRB entries are tens of MB)";
  // Extending the file with resize_file writes no data, so the refusal must come from the file's
  // size before any reading.
  const std::string sparse = temp_path("huge.str");
  {
    std::ofstream f(sparse, std::ios::binary);
    f << "data_huge\n";
  }
  // 512 << 20 is 536870912 bytes, and the +1 puts the file one byte over the limit.
  std::filesystem::resize_file(sparse, (std::uintmax_t{512} << 20) + 1);
  const RunResult r = run_star2zep({sparse});
  EXPECT_EQ(r.status, 1);
  // A file of known size gets the "file is larger" message; a stream gets "input is larger".
  EXPECT_EQ(r.err, "star2zep: " + sparse + ": " + too_large + "\n");
  std::filesystem::remove(sparse);

  // A stream without end is read up to the limit, not on: under a limit of
  // 2 GiB of address space it is refused, not out of memory. A NUL byte
  // (/dev/zero) ends the reading at once: no STAR file holds one.
  if (!ZEP_ADDRESS_SPACE_LIMITABLE) GTEST_SKIP() << "address space is not limited under the address sanitizer";
  const std::string stream_too_large =
      "cannot read: the input is larger than 512 MiB (the largest BMRB entries are tens of MB)\n";
  const std::string err = temp_path("zero.err");
  const std::string star2zep = "'" + std::string(STAR2ZEP_BINARY) + "'";
  struct Case {
    std::string command, message;
  } const cases[] = {
      {star2zep + " /dev/zero", "star2zep: /dev/zero:1: not a STAR file: it holds a NUL byte\n"},
      {star2zep + " - < /dev/zero", "star2zep: <stdin>:1: not a STAR file: it holds a NUL byte\n"},
      {"yes data_ | " + star2zep + " -", "star2zep: <stdin>: " + stream_too_large},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.command);
    // ulimit -v counts KiB, so 2097152 is 2 GiB; stderr goes to err and stdout is dropped.
    const std::string cmd = "ulimit -v 2097152; " + c.command + " 2>'" + err + "' >/dev/null";
    const int raw = std::system(("sh -c \"" + cmd + "\"").c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    EXPECT_EQ(read_text(err), c.message);
  }
  std::filesystem::remove(err);
}

TEST(CliLimits, RefusesAChainLongerThan40000Residues) {
  // Entity 1's sequence in one-letter code, entity 2 a one-letter code of
  // `other` residues, and shifts for entity 1's first residue.
  const auto entry = [](std::size_t residues, std::size_t other) {
    // A newline follows every 50th letter, since i % 50 == 49 at i = 49, 99, and so on; n = 120
    // gives lines of 50, 50 and 20 letters.
    const auto code = [](std::size_t n) {
      std::string letters;
      for (std::size_t i = 0; i < n; ++i) letters += i % 50 == 49 ? "A\n" : "A";
      return letters;
    };
    return "data_long\nsave_one\n   _Entity.ID 1\n   _Entity.Polymer_seq_one_letter_code\n;\n" + code(residues) +
           "\n;\nsave_\nsave_two\n   _Entity.ID 2\n   _Entity.Name other\n   _Entity.Polymer_seq_one_letter_code\n;\n" +
           code(other) +
           "\n;\nsave_\nsave_shifts\n   loop_\n      _Atom_chem_shift.Entity_ID _Atom_chem_shift.Seq_ID "
           "_Atom_chem_shift.Comp_ID _Atom_chem_shift.Atom_ID _Atom_chem_shift.Val\n      1 1 ALA CA 52.0\n   stop_\n"
           "save_\n";
  };
  std::string nef =
      "data_long\nsave_nef_molecular_system\n   loop_\n      _nef_sequence.chain_code _nef_sequence.sequence_code "
      "_nef_sequence.residue_name\n";
  for (int i = 1; i <= 40001; ++i) nef += "      A " + std::to_string(i) + " ALA\n";
  nef +=
      "   stop_\nsave_\nsave_nef_chemical_shift_list_1\n   loop_\n      _nef_chemical_shift.chain_code "
      "_nef_chemical_shift.sequence_code _nef_chemical_shift.residue_name _nef_chemical_shift.atom_name "
      "_nef_chemical_shift.value\n      A 1 ALA CA 52.0\n   stop_\nsave_\n";
  const std::string too_long = "sequence of more than 40000 residues, longer than any protein chain; not converted";
  const std::string zep_warning =
      ": the data file holds 40000 residues; zep reads at most 999 (written all the same)\n";
  struct Case {
    const char *name;
    std::string text;
    int status;
    std::string err;  // $F is the file
  };
  const std::vector<Case> cases = {
      {"40,000 residues", entry(40000, 1), 0,
       "star2zep: $F: 2 entities (list 1): 1: 1 shift, 2 (other): no shifts; converting entity 1 (choose with "
       "--entity ID)\nstar2zep: $F" +
           zep_warning},
      {"40,001 residues", entry(40001, 1), 1, "star2zep: $F:5: " + too_long + "\n"},
      {"40,001 residues in an entity not converted", entry(1, 40001), 0,
       "star2zep: $F:13: " + too_long +
           "; entity 2 (other) is not the one converted and is skipped\nstar2zep: $F: 2 entities (list 1): 1: 1 "
           "shift, 2 (other): no shifts; converting entity 1 (choose with --entity ID)\n"},
      {"a NEF chain of 40,001 residues", nef, 1, "star2zep: $F:40005: " + too_long + "\n"},
  };
  const std::string path = temp_path("long.str");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write_text(path, c.text);
    // The output sits beside the input as path + ".zep", so its existence shows whether anything
    // was written.
    const RunResult r = run_star2zep({path, "-o", path + ".zep"});
    EXPECT_EQ(r.status, c.status);
    std::string want = c.err;
    // Every $F in the expected text is replaced by the actual input path.
    for (std::size_t at = want.find("$F"); at != std::string::npos; at = want.find("$F", at)) want.replace(at, 2, path);
    EXPECT_EQ(r.err, want);
    // A refused input must leave no output file, and an accepted one must leave one.
    EXPECT_EQ(std::filesystem::exists(path + ".zep"), c.status == 0);
    std::filesystem::remove(path + ".zep");
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace formats::test
