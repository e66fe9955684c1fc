// The star2zep binary on what users feed it: output files that are replaced
// only whole, entry text in messages shown escaped, bare loops without a
// data_ heading, and entities longer than zep reads.
#include <gtest/gtest.h>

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

std::string temp_path(const std::string &name) { return ::testing::TempDir() + "star2zep_msg_" + name; }

void write_text(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

TEST(CliOutput, RefusesToWriteOverItsOwnEntry) {
  const std::string entry = temp_path("self.str");
  std::filesystem::copy_file(kData + "/bmr5358_bpti.str", entry, std::filesystem::copy_options::overwrite_existing);
  const std::string before = read_text(entry);
  for (const std::string &out : {entry, ::testing::TempDir() + "./star2zep_msg_self.str"}) {
    const RunResult r = run_star2zep({entry, "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "star2zep: " + out + ": is the entry itself; choose another output file\n");
    EXPECT_EQ(read_text(entry), before);
  }
  std::filesystem::remove(entry);
}

TEST(CliOutput, FailedWriteLeavesTheOldFileWhole) {
  // A file size limit of 1 KiB stops the write part way, as a full disc would.
  const std::string out = temp_path("limited.zep");
  write_text(out, "old content\n");
  const std::string cmd = "trap '' XFSZ; ulimit -f 1; exec '" + std::string(STAR2ZEP_BINARY) + "' '" + kData +
                          "/bmr4974_ci2.str' -o '" + out + "' 2>/dev/null";
  const int raw = std::system(("sh -c \"" + cmd + "\"").c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
  EXPECT_EQ(read_text(out), "old content\n");
  std::vector<std::string> left;
  for (const auto &e : std::filesystem::directory_iterator(::testing::TempDir()))
    if (e.path().filename().string().find("star2zep_msg_limited.zep") != std::string::npos && e.path().string() != out)
      left.push_back(e.path().string());
  EXPECT_TRUE(left.empty()) << left.front();
  std::filesystem::remove(out);
}

TEST(CliMessages, EntryTextReachesTheTerminalEscaped) {
  std::string text = v31_entry("1 1 1 MET CA 55.0 10");
  text.replace(text.find("'ZINC ION'"), 10, "'ZINC \x1b]0;owned\a\x1b[2J'");
  const std::string entry = temp_path("escape.str");
  write_text(entry, text);
  const RunResult r = run_star2zep({entry});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("2 (ZINC \\x1b]0;owned\\x07\\x1b[2J): no shifts"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  std::filesystem::remove(entry);
}

TEST(CliMessages, BareLoopIsReadAsOneBlockWithANote) {
  const std::string entry = temp_path("bare.str");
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
  EXPECT_EQ(r.out,
            "Entry star2zep_msg_bare\n"
            "Shift list 1, entity (unnamed); residue numbers as in the entry.\n"
            "Converted by star2zep from star2zep_msg_bare.str; a shift of 0.000 was not assigned. Shifts in ppm.\n"
            "\n"
            "# RES HA CA\n"
            "    1 M    4.200   55.100\n"
            "    2 K    0.000   56.500\n");
  std::filesystem::remove(entry);
}

TEST(CliMessages, WarnsWhenTheFileHoldsMoreResiduesThanZepReads) {
  std::string text = v31_entry("1 1 1 MET CA 55.0 10");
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
  EXPECT_NE(read_text(out).find("\n 1200 A "), std::string::npos);
  std::filesystem::remove(entry);
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace formats::test
