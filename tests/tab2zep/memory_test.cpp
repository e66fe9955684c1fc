// tab2zep's memory on large tables of the shapes that cost the most per
// byte: the peak stays within four times the table's size plus 10 MB (the
// program itself, about 3 MB, and the residues of the longest chain).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/memory_measure.h"

namespace {

const std::string kVars = "VARS RESID RESNAME ATOMNAME SHIFT\n";
constexpr long kMegabyte = 1L << 20;
const char *const kAtoms[] = {"HA", "CA", "C", "CB", "N", "H"};

// DATA SEQUENCE lines of `letters` letters in blocks of ten, as the real
// tables write them.
std::string sequence_lines(std::size_t letters) {
  std::string out;
  for (std::size_t n = 0; n < letters; n += 50) {
    out += "DATA SEQUENCE";
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict)
    // about a literal joined to a temporary string.
    for (std::size_t k = n; k < n + 50 && k < letters; k += 10) {
      out += ' ';
      out.append("ACDEFGHIKL", std::min<std::size_t>(10, letters - k));
    }
    out += "\n";
  }
  return out;
}

// Peak resident memory of tab2zep on the file, in bytes, and its exit status.
long peak_bytes(const std::string &in, int &status) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execl(TAB2ZEP_BINARY, "tab2zep", in.c_str(), "-o", "/dev/null", static_cast<char *>(nullptr));
    _exit(127);
  }
  int raw = 0;
  struct rusage use {};
  if (pid < 0 || wait4(pid, &raw, 0, &use) != pid || !WIFEXITED(raw)) return -1;
  status = WEXITSTATUS(raw);
  return use.ru_maxrss * 1024L;
}

TEST(Memory, PeakWithinFourTimesTheTableAndAFewMegabytes) {
  if (!ZEP_MEMORY_MEASURABLE) GTEST_SKIP() << "memory is not measured under the address sanitizer";
  struct Case {
    const char *name;
    std::function<std::string()> table;
    int status;
  };
  const std::vector<Case> cases = {
      {"ten million sequence letters (refused)", [] { return sequence_lines(10'000'000) + kVars + "1 A CA 52\n"; }, 1},
      {"the longest chain, a shift line a residue",
       [] {
         std::string t = sequence_lines(40'000) + kVars;
         for (int n = 1; n <= 40'000; ++n) t += std::to_string(n) + " " + "ACDEFGHIKL"[(n - 1) % 10] + " HA 4\n";
         return t;
       },
       0},
      {"the longest chain without DATA SEQUENCE, a short line a residue, every column",
       [] {
         std::string t = kVars;
         for (int n = 1; n <= 40'000; ++n) t += std::to_string(n) + " A " + kAtoms[n % 6] + " 1\n";
         return t;
       },
       0},
      {"20 MB of empty lines", [] { return std::string(20'000'000, '\n'); }, 1},
      {"20 MB of short remarks",
       [] {
         std::string t;
         while (t.size() < 20'000'000) t += "REMARK x\n";
         return t + sequence_lines(10) + kVars + "1 A CA 52\n";
       },
       0},
  };
  const std::string path = ::testing::TempDir() + "tab2zep_memory_" + std::to_string(getpid()) + ".tab";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string table = c.table();
    std::ofstream(path, std::ios::binary) << table;
    int status = -1;
    const long peak = peak_bytes(path, status);
    std::remove(path.c_str());
    ASSERT_GT(peak, 0) << "tab2zep did not end";
    EXPECT_EQ(status, c.status);
    EXPECT_LE(peak, 4 * static_cast<long>(table.size()) + 10 * kMegabyte)
        << "peak " << peak << " bytes for " << table.size();
  }
}

}  // namespace
