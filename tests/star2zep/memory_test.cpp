// star2zep's memory on a large entry: the peak stays within four times the
// entry's size. The entry is a real one with its shift list frame repeated
// to 10 MB, as big BMRB entries hold many shift lists.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "test_util.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZEP_MEMORY_MEASURABLE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEP_MEMORY_MEASURABLE 0
#endif
#endif
#ifndef ZEP_MEMORY_MEASURABLE
#define ZEP_MEMORY_MEASURABLE 1
#endif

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

// Peak resident memory of star2zep on the file, in bytes.
long peak_bytes(const std::string &in, const std::string &out) {
  const pid_t pid = fork();
  if (pid == 0) {
    execl(STAR2ZEP_BINARY, "star2zep", in.c_str(), "-o", out.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage use {};
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return use.ru_maxrss * 1024L;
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

}  // namespace
}  // namespace formats::test
