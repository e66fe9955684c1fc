// zep-batch's entries: the kind of every real file the project and the shared
// data hold, the kinds of small files at the borders between them, the checks
// that an entry can be read (without blocking on a FIFO), and folder names
// that never collide.
#include "zep-batch/entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace batch {

// Shown by name in failures.
void PrintTo(Kind kind, std::ostream *os) { *os << kind_name(kind); }

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The head of a file, as the batch reads it.
std::string head_of(const fs::path &path) {
  // Binary mode hands CR and NUL bytes to kind_of unchanged.
  std::ifstream in(path, std::ios::binary);
  std::string head(kSniffBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // At most kSniffBytes are read; cutting the string back to gcount means a 100-byte file yields a
  // 100-byte head rather than one padded with NULs.
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

// The files under `dir` (recursively when asked) whose names end in `suffix`.
std::vector<fs::path> files(const fs::path &dir, const std::string &suffix, bool recursive = false) {
  std::vector<fs::path> found;
  auto take = [&](const fs::directory_entry &e) {
    const std::string name = e.path().filename().string();
    // Only regular files are kept; a suffix such as "entry.str" can match a whole file name inside
    // nested protein folders.
    if (e.is_regular_file() && name.size() >= suffix.size() && name.ends_with(suffix)) found.push_back(e.path());
  };
  if (recursive)
    for (const auto &e : fs::recursive_directory_iterator(dir)) take(e);
  else
    for (const auto &e : fs::directory_iterator(dir)) take(e);
  // Sorting gives failures in a stable order whatever order the directory is walked in.
  std::sort(found.begin(), found.end());
  return found;
}

void expect_kind(const std::vector<fs::path> &paths, Kind want, std::size_t at_least) {
  // The minimum count keeps a wrong or empty folder from passing, since an empty list would pass
  // every per-file check.
  EXPECT_GE(paths.size(), at_least) << "too few files found";
  for (const fs::path &p : paths) EXPECT_EQ(kind_of(head_of(p)), want) << p;
}

// These are the project tree and the shared data tree that the real-file checks walk.
const fs::path kSource = ZEP_SOURCE_DIR;
const fs::path kShared = ZEP_SHARED_DATA;

// ---- kinds of real files -----------------------------------------------------------

TEST(EntryKind, EveryFileOfTheProject) {
  // The counts are minimums, so adding files to these folders does not break the test.
  expect_kind(files(kSource / "lib/zep/SAMPLE", ".txt"), Kind::Zep, 6);
  expect_kind(files(kSource / "tests/zep-prob/data", ".txt"), Kind::Zep, 3);
  expect_kind(files(kSource / "tests/data/golden", ".txt"), Kind::Zep, 7);
  // What the converters write is what zep reads.
  expect_kind(files(kSource / "tests/star2zep/data", ".zep"), Kind::Zep, 3);
  expect_kind(files(kSource / "tests/tab2zep/data", ".zep"), Kind::Zep, 4);
  expect_kind(files(kSource / "tests/star2zep/data", ".str"), Kind::Star, 3);
  expect_kind(files(kSource / "examples", ".str"), Kind::Star, 3);
  expect_kind(files(kSource / "examples", ".tab"), Kind::Talos, 1);
  expect_kind(files(kSource / "examples", ".md"), Kind::Unknown, 1);
  // A broken entry is still an entry: star2zep says what is wrong with it.
  expect_kind({kSource / "tests/zep-batch/data/broken.str"}, Kind::Star, 1);
}

TEST(EntryKind, EveryFileOfTheSharedData) {
  // Machines without the shared data skip these checks rather than fail them.
  if (!fs::exists(kShared / "proteins")) GTEST_SKIP() << "no shared data at " << kShared;
  // The search is recursive so that each protein's own folder is entered.
  expect_kind(files(kShared / "proteins", "entry.str", true), Kind::Star, 50);
  expect_kind(files(kShared / "nef", ".nef"), Kind::Star, 4);
  expect_kind(files(kShared / "talos", ".tab"), Kind::Talos, 4);
  expect_kind(files(kShared / "extra", "shifts.txt", true), Kind::Zep, 290);
  // "#num aa HA ..." has no "#" standing alone: zep finds no header in it.
  expect_kind(files(kShared / "proteins", "shifts.txt", true), Kind::Unknown, 50);
  // Structure files from the same folders are of no kind the batch reads.
  expect_kind(files(kShared / "proteins", ".pdb", true), Kind::Unknown, 50);
}

// ---- kinds at the borders ------------------------------------------------------------

const std::string kRecords =
    "    1 M    4.230   54.450  170.540   33.270\n    2 Q    5.249   55.080  175.920   30.760\n";
// A lone "#" followed by column names zep reads; the cases below show that a joined "#num" or a
// header naming no such column is not taken as a header.
const std::string kZepHeader = "# RES HA CA CO CB\n";
// REMARK, DATA, VARS and FORMAT lines followed by one record, the layout a TALOS table has.
const std::string kTalos =
    "REMARK Chemical shift table\nREMARK made by hand\n\nDATA FIRST_RESID 1\nDATA SEQUENCE MQ\n\n"
    "VARS   RESID RESNAME ATOMNAME SHIFT\nFORMAT %4d   %1s     %4s      %8.3f\n\n   1 M   HA      4.230\n";
const std::string kBareLoop =
    "loop_\n   _Atom_chem_shift.ID\n   _Atom_chem_shift.Comp_ID\n   _Atom_chem_shift.Atom_ID\n"
    "   _Atom_chem_shift.Val\n   1 MET HA 4.230\n   2 MET CA 54.450\nstop_\n";
// A NEF file opens with data_ and a save frame of nef_ tags and loops, and is expected to count as
// Star.
const std::string kNef =
    "data_nef_my_project\n\nsave_nef_chemical_shift_list_1\n   _nef_chemical_shift_list.sf_category "
    "nef_chemical_shift_list\n   loop_\n      _nef_chemical_shift.chain_code\n      _nef_chemical_shift.value\n"
    "      A 4.23\n   stop_\nsave_\n";

TEST(EntryKind, SmallFilesAtTheBorders) {
  struct Case {
    const char *what;
    std::string text;
    Kind want;
  };
  // As the cases expect, a ZEP file needs a header with at least one column zep reads followed by
  // a record, whatever the preamble holds. STAR needs content after data_ with nothing before it.
  // TALOS needs a VARS line that names columns.
  const std::vector<Case> cases = {
      {"empty", "", Kind::Unknown},
      {"blank lines", "\n\n  \t\r\n", Kind::Unknown},
      {"a PNG picture", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10"s, Kind::Unknown},
      {"zero bytes", std::string(4096, '\0'), Kind::Unknown},
      {"prose", "Shifts of ubiquitin at 600 MHz.\nTo be converted.\n", Kind::Unknown},

      // ZEP data files, whatever the preamble says.
      {"ZEP", "Human ubiquitin\n" + kZepHeader + kRecords, Kind::Zep},
      {"ZEP without a preamble", kZepHeader + kRecords, Kind::Zep},
      {"ZEP whose preamble begins with data_ alone", "data_ collected at 600 MHz\n" + kZepHeader + kRecords, Kind::Zep},
      {"ZEP whose preamble begins with a data_ word", "data_2021 collected at 600 MHz\n" + kZepHeader + kRecords,
       Kind::Zep},
      {"ZEP whose preamble holds loop_", "loop_ over the residues, 298 K\n" + kZepHeader + kRecords, Kind::Zep},
      {"ZEP whose preamble reads as STAR for a while", "data_x\n_Sample.Temp 298\n" + kZepHeader + kRecords, Kind::Zep},
      {"ZEP whose preamble begins with VARS", "VARS of the run: temperature, pH\n" + kZepHeader + kRecords, Kind::Zep},
      {"ZEP with a C column", "# RES HA CA C CB\n" + kRecords, Kind::Zep},
      {"ZEP with the first record on the header line", "# RES CA  1 M 54.4\n", Kind::Zep},
      {"ZEP with a blank line before the records", kZepHeader + "\n\n" + kRecords, Kind::Zep},
      {"ZEP with negative residue numbers", "# RES CA\n -3 M 54.4\n", Kind::Zep},
      {"ZEP with CRLF line ends", "Ubiquitin\r\n# RES HA CA CO CB\r\n    1 M 4.2 54.4 170.5 33.3\r\n", Kind::Zep},
      {"ZEP with a byte order mark", "\xEF\xBB\xBF# RES HA CA CO CB\n" + kRecords, Kind::Zep},
      {"ZEP with a NUL byte in a record", kZepHeader + "    1 M 4.2 54.4 \0 33.3\n"s, Kind::Zep},
      {"ZEP header without records", "Ubiquitin\n" + kZepHeader, Kind::Unknown},
      {"ZEP header naming no column zep reads", "# RES N H\n    1 M 120.1 8.3\n", Kind::Unknown},
      {"a header word joined to the hash", "#num aa HA CA CO CB\n" + kRecords, Kind::Unknown},

      // NMR-STAR and NEF.
      {"a bare _Atom_chem_shift loop", kBareLoop, Kind::Star},
      {"a bare loop after comments", "# exported shifts\n#\n" + kBareLoop, Kind::Star},
      {"a bare tag", "_Entry.ID 15536\n", Kind::Star},
      {"a bare save frame", "save_shifts\n _Assigned_chem_shift_list.ID 1\nsave_\n", Kind::Star},
      {"NEF", kNef, Kind::Star},
      {"NEF after comments", "#=====\n#  Nmr Exchange Format\n#=====\n\n" + kNef, Kind::Star},
      {"reserved words in capitals", "DATA_X\nSAVE_a\n LOOP_\n _A.b\n 1\n STOP_\nSAVE_\n", Kind::Star},
      {"STAR with a byte order mark",
       "\xEF\xBB\xBF"
       "data_x\n_Entry.ID 1\n",
       Kind::Star},
      {"STAR with CRLF line ends", "data_x\r\n\r\nsave_e\r\n   _Entry.ID   1\r\nsave_\r\n", Kind::Star},
      {"STAR whose first value is a text field", "data_x\n_Entry.Title\n;\nA title\n;\n", Kind::Star},
      {"STAR whose first value is quoted", "data_x\n_Entry.Title 'Bob's protein'\n", Kind::Star},
      {"STAR with a ZEP header in a comment", "data_x\nloop_\n _A.Seq\n _A.Val\n# RES HA CA CO CB\n 1 4.2\n 2 4.3\n",
       Kind::Star},
      {"STAR with a VARS line in a text field", "data_x\n_Entry.Details\n;\nVARS RESID RESNAME\n;\n", Kind::Star},
      {"data_ with nothing in it", "data_x\n", Kind::Unknown},
      {"loop_ without tags", "loop_\n 1 2 3\n", Kind::Unknown},
      {"text before the data_ block", "Entry 15536\ndata_15536\n_Entry.ID 15536\n", Kind::Unknown},
      {"a global_ block", "global_\n_A.b 1\n", Kind::Unknown},

      // TALOS tables.
      {"TALOS", kTalos, Kind::Talos},
      {"TALOS with CRLF line ends", "VARS RESID RESNAME ATOMNAME SHIFT\r\n1 M HA 4.23\r\n", Kind::Talos},
      {"TALOS with a commented ZEP header before VARS", "# RES HA CA CO CB\n" + kTalos, Kind::Talos},
      {"TALOS whose VARS line names no column", "VARS\n1 M HA 4.23\n", Kind::Unknown},
  };
  // Each failure is reported with its case's description.
  for (const Case &c : cases) EXPECT_EQ(kind_of(c.text), c.want) << c.what;
}

// STAR files may be far longer than what is read of them: a text field or a
// loop cut by the limit is no fault of the file.
TEST(EntryKind, LongFilesAreToldByTheirHead) {
  // The ";" opens a text field that is never closed within the head, so the cut falls inside it.
  std::string text_field = "data_x\n_Entry.Details\n;\n";
  while (text_field.size() < 2 * kSniffBytes) text_field += "A long remark about the sample.\n";
  EXPECT_EQ(kind_of(text_field), Kind::Star);

  // Everything before "stop_" is kept and rows are added past the head, so the loop is cut before
  // it ends.
  std::string loop = kBareLoop.substr(0, kBareLoop.find("stop_"));
  while (loop.size() < 2 * kSniffBytes) loop += "   3 GLN HA 5.249\n";
  EXPECT_EQ(kind_of(loop), Kind::Star);

  // Records run on past the head; a header and records seen within it are enough.
  std::string zep = "Ubiquitin\n" + kZepHeader;
  while (zep.size() < 2 * kSniffBytes) zep += kRecords;
  EXPECT_EQ(kind_of(zep), Kind::Zep);

  // What lies past the head is not looked at.
  EXPECT_EQ(kind_of(std::string(kSniffBytes, '\n') + kZepHeader + kRecords), Kind::Unknown);
}

// These strings are what the user is shown.
TEST(EntryKind, NamesForTheUser) {
  EXPECT_STREQ(kind_name(Kind::Star), "an NMR-STAR or NEF entry");
  EXPECT_STREQ(kind_name(Kind::Talos), "a TALOS table");
  EXPECT_STREQ(kind_name(Kind::Zep), "a ZEP data file");
  EXPECT_STREQ(kind_name(Kind::Unknown), "a file of unknown kind");
}

// ---- files that cannot be entries -----------------------------------------------------

class NotAnEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the pid and is cleared first, so whatever an earlier run left under the
    // same name does not affect these cases; data.txt is a valid ZEP file the cases rely on.
    dir_ = fs::path(::testing::TempDir()) / ("entries_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "data.txt") << kZepHeader << kRecords;
  }
  void TearDown() override {
    // Owner permissions are restored first because AnUnreadableFile removes search permission from
    // dir_, and without it remove_all could not enter the folder.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(NotAnEntry, WhatEachPathIs) {
  fs::create_directory(dir_ / "folder");
  // A link to the data file is expected to pass, while a link whose target is gone is expected to
  // read as a missing file.
  fs::create_symlink(dir_ / "data.txt", dir_ / "link.txt");
  fs::create_symlink(dir_ / "gone.txt", dir_ / "dangling.txt");
  struct Case {
    std::string path, want;
  };
  const std::vector<Case> cases = {
      {(dir_ / "data.txt").string(), ""},
      {(dir_ / "link.txt").string(), ""},
      {(dir_ / "missing.txt").string(), "no such file"},
      {(dir_ / "missing/data.txt").string(), "no such file"},
      {(dir_ / "data.txt/x.txt").string(), "no such file"},
      {(dir_ / "dangling.txt").string(), "no such file"},
      {"", "no such file"},
      {(dir_ / "folder").string(), "is a folder, not an entry"},
      {(dir_ / "folder/").string(), "is a folder, not an entry"},
      {"/dev/null", "is not a regular file (a device, FIFO or socket)"},
  };
  // An empty answer means the path may be read as an entry. A path through a regular file, such as
  // data.txt/x.txt, is also expected to be reported as missing.
  for (const Case &c : cases) EXPECT_EQ(not_an_entry(c.path), c.want) << c.path;
}

// Opening a FIFO for reading waits for a writer: the check must not.
TEST_F(NotAnEntry, AFifoAtOnce) {
  const std::string fifo = (dir_ / "pipe.txt").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The check runs on another thread so a blocking open cannot hang the test; the wait allows it
  // 10 seconds.
  auto answer = std::async(std::launch::async, [&] { return not_an_entry(fifo); });
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "not_an_entry blocks on a FIFO";
    std::ofstream unblock(fifo);  // a writer lets the blocked open return
  }
  // Once a writer has opened the FIFO, even a blocked call returns, and its answer is still
  // compared.
  EXPECT_EQ(answer.get(), "is not a regular file (a device, FIFO or socket)");
}

TEST_F(NotAnEntry, AnUnreadableFile) {
  // Root bypasses the permission bits, so the expected error would never appear.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const fs::path file = dir_ / "secret.txt";
  std::ofstream(file) << kZepHeader;
  // With every permission bit cleared, the owner cannot read the file.
  fs::permissions(file, fs::perms::none);
  EXPECT_EQ(not_an_entry(file.string()), "cannot read: Permission denied");
  // A folder that cannot be searched hides what is in it.
  fs::permissions(dir_, fs::perms::owner_write | fs::perms::owner_read);
  // dir_ keeps read and write but loses search, so even the readable data.txt inside it cannot be
  // reached.
  EXPECT_EQ(not_an_entry((dir_ / "data.txt").string()), "cannot read: Permission denied");
}

// ---- folder names -----------------------------------------------------------------------

std::vector<EntryRef> paths(const std::vector<std::string> &given) {
  std::vector<EntryRef> refs;
  // Each path is given an empty chain, so only the path decides the name.
  for (const std::string &p : given) refs.push_back({p, ""});
  return refs;
}

TEST(EntryNames, TheNameRuleAndItsCollisions) {
  struct Case {
    std::vector<std::string> paths, want;
  };
  const std::string long_name(300, 'n');
  // As the cases expect, a name is the file's stem; when stems clash, the parent folder is used,
  // or else the extension is joined with "_"; repeats get _2, _3 and so on. Characters outside the
  // allowed set become "_", so "ubq (2)" gives "ubq__2_". A leading dot gets "entry" in front.
  // "summary.tsv" is reserved, letter case is ignored when comparing, and names are cut to
  // kMaxNameBytes.
  const std::vector<Case> cases = {
      {{"proteins/ci2/entry.str"}, {"entry"}},
      {{"/data/bmr4974.str", "/data/bmr5358.str"}, {"bmr4974", "bmr5358"}},
      {{"proteins/ci2/entry.str", "proteins/ubq/entry.str"}, {"ci2", "ubq"}},
      {{"t.tab", "t.txt"}, {"t_tab", "t_txt"}},
      {{"t.tab", "t.txt", "x/t.str"}, {"t_tab", "t_txt", "x"}},
      // A suffix appended once and never checked again gave t/x.txt the folder of t_3.txt.
      {{"t_3.txt", "t.txt", "t/x.txt", "u/x.txt"}, {"t_3", "t", "t_2", "u"}},
      // A later entry's own name is not given away.
      {{"a.txt", "x/a.str", "y/a.str", "a_2.txt"}, {"a", "x", "y", "a_2"}},
      {{"a/x.txt", "b/a.txt", "x.txt", "a_2.txt"}, {"a", "a_3", "x", "a_2"}},
      {{"t.txt", "t.txt"}, {"t", "t_2"}},
      {{"t.txt", "./t.txt"}, {"t_txt", "t_txt_2"}},
      {{"run/t", "run/t"}, {"t", "t_2"}},
      {{"run/t", "run/t.txt", "run/t.tab"}, {"t", "t_txt", "t_tab"}},
      {{"a b.txt", "a_b.txt"}, {"a_b_txt", "a_b_txt_2"}},
      {{"x/a b.txt", "y/a_b.txt"}, {"x", "y"}},
      {{"my data/ubq (2).txt"}, {"ubq__2_"}},
      {{"caf\xC3\xA9.txt"}, {"caf__"}},
      {{".hidden", "x/.str", "..txt"}, {"entry.hidden", "entry.str", "entry."}},
      {{"", "/", ".", "..", "entry.txt"}, {"entry", "entry_2", "entry_3", "entry_4", "entry_txt"}},
      {{".cache/t.txt", "x/t.txt"}, {"entry.cache", "x"}},
      {{"../t.txt", "x/t.txt"}, {"t", "x"}},
      {{"a//b/./t.txt", "c/t.txt"}, {"b", "c"}},
      {{"ubq/"}, {"ubq"}},
      // The batch's own files.
      {{"summary.tsv.txt", "x/Summary.TSV.str"}, {"summary.tsv_2", "Summary.TSV_3"}},
      {{"summary.tsv.txt", "summary.tsv_2.str"}, {"summary.tsv_3", "summary.tsv_2"}},
      // Folders that ignore letter case would make these one.
      {{"T.txt", "t.txt", "x/UBQ.str", "ubq.str"}, {"T", "t_2", "UBQ", "ubq_2"}},
      // At most kMaxNameBytes, the number kept whole.
      {{long_name + ".txt", long_name + "x.txt"}, {std::string(200, 'n'), std::string(198, 'n') + "_2"}},
  };
  for (const Case &c : cases) {
    std::string shown;
    for (const std::string &p : c.paths) shown += "'" + p + "' ";
    // A failure lists every input path in quotes.
    EXPECT_EQ(entry_names(paths(c.paths)), c.want) << shown;
  }
}

TEST(EntryNames, ChainsGoBehind) {
  struct Case {
    std::vector<EntryRef> entries;
    std::vector<std::string> want;
  };
  // A chain is joined after the name with "_", and its disallowed characters become "_", as in "A
  // B/1" giving "A_B_1". An empty chain adds nothing. Chains that differ only in case still clash
  // and get numbered.
  const std::vector<Case> cases = {
      {{{"x.str", "A"}, {"x.str", "B"}}, {"x_A", "x_B"}},
      {{{"a/x.str", "A"}, {"a/x.str", "B"}, {"b/x.str", "A"}, {"b/x.str", "B"}}, {"a_A", "a_B", "b_A", "b_B"}},
      {{{"x.str", "A"}, {"x_A.txt", ""}}, {"x_A", "x_A_2"}},
      {{{"x.str", "A"}, {"x.str", "a"}}, {"x_A", "x_a_2"}},
      {{{"x.str", "A B/1"}, {"x.str", "."}}, {"x_A_B_1", "x_."}},
      {{{"x.str", ""}, {"x.str", "A"}}, {"x", "x_A"}},
      {{{std::string(300, 'n') + ".str", std::string(150, 'c')}}, {std::string(99, 'n') + "_" + std::string(100, 'c')}},
  };
  for (const Case &c : cases) EXPECT_EQ(entry_names(c.entries), c.want) << c.entries.front().path;
}

TEST(EntryNames, AThousandEntriesOfOneName) {
  std::vector<std::string> given(1000, "data/shifts.txt");
  std::vector<std::string> names = entry_names(paths(given));
  ASSERT_EQ(names.size(), 1000u);
  EXPECT_EQ(names[0], "shifts");
  // The entry at index i gets the number i + 1, so the second is shifts_2 and the last
  // shifts_1000.
  for (std::size_t i = 1; i < names.size(); ++i) EXPECT_EQ(names[i], "shifts_" + std::to_string(i + 1));

  // Spread over folders and extensions that clash with the numbered names.
  given.clear();
  for (int i = 0; i < 1000; ++i)
    given.push_back(i % 3 == 0 ? "shifts_" + std::to_string(i) + ".txt" : i % 3 == 1 ? "a/shifts.txt" : "shifts/x.txt");
  names = entry_names(paths(given));
  std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), given.size());
}

// Whatever the arguments: one folder each, a visible name of the allowed
// characters, none of the batch's own files, and the same names every time.
TEST(EntryNames, NeverOneFolderForTwoEntries) {
  // The pieces include case variants, reserved and already-numbered names, dots, an empty piece
  // and a non-ASCII letter.
  const std::vector<std::string> pieces = {"t",     "T",           "t_2",   "t_3",   "a b",      "a_b",
                                           ".x",    "summary.tsv", "",      ".",     "..",       "x",
                                           "t.txt", "t.tab",       "t_txt", "entry", "\xC3\xA9", "t_2_2"};
  // A fixed seed draws the same inputs on every run, so a failure repeats.
  std::mt19937 random(20240611);
  for (int round = 0; round < 500; ++round) {
    std::vector<EntryRef> entries;
    const int count = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      std::string path;
      const int depth = static_cast<int>(random() % 3);
      for (int d = 0; d <= depth; ++d) {
        if (d) path += '/';
        path += pieces[random() % pieces.size()];
      }
      if (random() % 2) path += random() % 2 ? ".txt" : ".str";
      // About one entry in four gets a chain, taken from the first four pieces.
      entries.push_back({path, random() % 4 ? "" : pieces[random() % 4]});
    }
    const std::vector<std::string> names = entry_names(entries);
    ASSERT_EQ(names.size(), entries.size());
    // A second call on the same input must give the same names.
    EXPECT_EQ(entry_names(entries), names);
    std::set<std::string> folded;
    for (const std::string &name : names) {
      std::string key = name;
      // Names are compared lowercased, so two names that differ only in letter case count as a
      // clash.
      std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
      EXPECT_TRUE(folded.insert(key).second) << "two entries named " << name;
      EXPECT_FALSE(name.empty());
      EXPECT_LE(name.size(), kMaxNameBytes);
      EXPECT_NE(name[0], '.');
      EXPECT_NE(key, "summary.tsv");
      // Only letters, digits and the characters . _ + - may appear in a name.
      EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._+-"),
                std::string::npos)
          << name;
    }
  }
}

}  // namespace
}  // namespace batch
