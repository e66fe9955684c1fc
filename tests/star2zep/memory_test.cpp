// star2zep's memory on a large entry: the peak stays within four times the
// entry's size. The entry is a real one with its shift list frame repeated
// to 10 MB, as big BMRB entries hold many shift lists; and, for entries
// heavy in sequences, within four times the entry plus 16 MiB (the program
// itself and one chain of the longest converted, 40,000 residues, whose data
// file alone is 2 MB).
#include <gtest/gtest.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/memory_measure.h"
#include "test_util.h"

namespace formats::test {
namespace {

const std::string kData = STAR2ZEP_TEST_DATA;

// The entry with the frame that holds its shifts repeated under new names
// until the text reaches `size` bytes.
std::string grown_entry(const std::string &text, std::size_t size) {
  const std::size_t loop = text.find("_Atom_chem_shift.Val\n");
  const std::size_t start = text.rfind("\nsave_", loop) + 1;
  const std::size_t stop = text.find("\nsave_\n", loop) + 7;
  const std::string frame = text.substr(start, stop - start);
  const std::string name = frame.substr(0, frame.find('\n'));
  std::string out = text;
  for (int copy = 2; out.size() < size; ++copy) out += name + "_" + std::to_string(copy) + frame.substr(name.size());
  return out;
}

struct Peak {
  int status = -1;
  long bytes = -1;  // peak resident memory
};

Peak run_measured(const std::string &in, const std::string &out) {
#if defined(__GLIBC__)
  // A child's peak counts the pages it shared with this process when forked:
  // what this process freed goes back to the system first.
  malloc_trim(0);
#endif
  const pid_t pid = fork();
  if (pid == 0) {
    // Messages are not what is measured here.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execl(STAR2ZEP_BINARY, "star2zep", in.c_str(), "-o", out.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage use {};
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status)) return {};
  return {WEXITSTATUS(status), use.ru_maxrss * 1024L};
}

// Peak resident memory of star2zep on the file, in bytes; -1 when it fails.
long peak_bytes(const std::string &in, const std::string &out) {
  const Peak p = run_measured(in, out);
  return p.status == 0 ? p.bytes : -1;
}

const std::string kLetters =
    "MKTAYIAKQRQISFVKSHFSRQLEERLGLIEVQAPILSRVGDGTQDNLSGAEKAVQVKVKALPDAQFEVVHSLAKWKRQTLGQHDFSAGEGLYTHMKALRPDEDRLSP";

// An entity frame whose sequence is `residues` one-letter codes.
std::string letters_frame(int id, std::size_t residues) {
  std::string code;
  for (std::size_t i = 0; i < residues; ++i) {
    code += kLetters[i % kLetters.size()];
    if (i % 60 == 59) code += '\n';
  }
  return "save_letters_" + std::to_string(id) + "\n   _Entity.Sf_category entity\n   _Entity.ID " + std::to_string(id) +
         "\n   _Entity.Polymer_seq_one_letter_code\n;\n" + code + "\n;\nsave_\n";
}

// An entity frame whose sequence is a loop of `residues` rows.
std::string rows_frame(int id, std::size_t residues) {
  std::string text = "save_rows_" + std::to_string(id) + "\n   _Entity.Sf_category entity\n   _Entity.ID " +
                     std::to_string(id) +
                     "\n   loop_\n      _Entity_comp_index.ID\n      _Entity_comp_index.Auth_seq_ID\n"
                     "      _Entity_comp_index.Comp_ID\n";
  for (std::size_t i = 1; i <= residues; ++i)
    text += "      " + std::to_string(i) + " " + std::to_string(i + 9) + " ALA\n";
  return text + "   stop_\nsave_\n";
}

// A one-entity entry: the entity's sequence in one-letter code, and shifts
// for its first 100 residues.
std::string one_long_entity(std::size_t residues) {
  std::string text = "data_long\n" + letters_frame(1, residues) +
                     "save_shifts\n   _Assigned_chem_shift_list.ID 1\n   loop_\n"
                     "      _Atom_chem_shift.Seq_ID _Atom_chem_shift.Comp_ID _Atom_chem_shift.Atom_ID "
                     "_Atom_chem_shift.Val\n";
  for (int i = 1; i <= 100; ++i) text += "      " + std::to_string(i) + " ALA CA 52.0\n";
  return text + "   stop_\nsave_\n";
}

TEST(Memory, PeakWithinFourTimesTheEntry) {
  if (!ZEP_MEMORY_MEASURABLE) GTEST_SKIP() << "memory is not measured under the address sanitizer";
  const std::string path = ::testing::TempDir() + "star2zep_10mb.str";
  const std::string big = grown_entry(read_text(kData + "/bmr4974_ci2.str"), 10'000'000);
  std::ofstream(path, std::ios::binary) << big;
  const long peak = peak_bytes(path, path + ".zep");
  std::remove(path.c_str());
  std::remove((path + ".zep").c_str());
  ASSERT_GT(peak, 0) << "star2zep did not convert the grown entry";
  EXPECT_LE(peak, 4 * static_cast<long>(big.size())) << "peak " << peak << " bytes for " << big.size();
}

TEST(Memory, SequenceHeavyEntriesWithinFourTimesTheEntryPlus16MiB) {
  if (!ZEP_MEMORY_MEASURABLE) GTEST_SKIP() << "memory is not measured under the address sanitizer";
  const std::string ci2 = read_text(kData + "/bmr4974_ci2.str");
  // The real entry followed by entity frames of `frame(id)` up to 10 MB.
  const auto grown = [&](std::string (*frame)(int, std::size_t), std::size_t residues) {
    std::string text = ci2;
    for (int id = 100; text.size() < 10'000'000; ++id) text += frame(id, residues);
    return text;
  };
  struct Case {
    const char *name;
    std::function<std::string()> text;
    int status;
  };
  const std::vector<Case> cases = {
      {"entities of 40,000 one-letter codes", [&] { return grown(letters_frame, 40000); }, 0},
      {"entities of 40,000 sequence rows", [&] { return grown(rows_frame, 40000); }, 0},
      {"one entity of a million one-letter codes, refused", [] { return one_long_entity(1'000'000); }, 1},
      {"one entity of 40,000 one-letter codes, converted", [] { return one_long_entity(40000); }, 0},
  };
  const std::string path = ::testing::TempDir() + "star2zep_sequences.str";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    long size = 0;
    {
      const std::string text = c.text();
      size = static_cast<long>(text.size());
      std::ofstream(path, std::ios::binary) << text;
    }
    const Peak peak = run_measured(path, path + ".zep");
    std::remove(path.c_str());
    std::remove((path + ".zep").c_str());
    EXPECT_EQ(peak.status, c.status);
    ASSERT_GT(peak.bytes, 0);
    EXPECT_LE(peak.bytes, 4 * size + (16L << 20)) << "peak " << peak.bytes << " bytes for " << size;
  }
}

}  // namespace
}  // namespace formats::test
