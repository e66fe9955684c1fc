// InputText: what a reader holds of a file, at the edges of its limit and
// of a NUL byte, and where the scan stands.
#include "input/input_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/memory_stream.h"
#include "support/run_zep.h"

namespace {

std::string scanned(const InputText &text) {
  std::string bytes;
  char buffer[64];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, text.stream())) > 0) bytes.append(buffer, n);
  return bytes;
}

}  // namespace

TEST(InputText, TheLimitAndTheFirstNulByteEndTheText) {
  const std::string NUL(1, '\0');
  const struct {
    std::string what;
    std::string file;
    std::string text;  // what the reader scans
    bool cut;
    bool nul;
    int nulLine;
  } cases[] = {
      {"an empty file", "", "", false, false, 0},
      {"fewer bytes than the limit", "1 A 52\n", "1 A 52\n", false, false, 0},
      {"exactly the limit", "12345678", "12345678", false, false, 0},
      {"one byte past the limit", "123456789", "12345678", true, false, 0},
      {"far past the limit", std::string(100000, 'x'), "xxxxxxxx", true, false, 0},
      {"a NUL byte first", NUL + "abc", NUL, false, true, 1},
      {"a NUL byte on the third line", "a\nb\nc" + NUL + "d\ne", "a\nb\nc" + NUL, false, true, 3},
      {"a NUL byte as the last byte within the limit", "1234567" + NUL + "9", "1234567" + NUL, false, true, 1},
      {"a NUL byte just past the limit", "12345678" + NUL, "12345678", true, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStream file(c.file);
    const InputText text(file.get(), 8);
    EXPECT_EQ(text.cut(), c.cut);
    EXPECT_FALSE(text.read_failed());
    if (c.nul) {
      EXPECT_EQ(text.nul_line(), c.nulLine);
    }
    // Before the scan, only a NUL byte that is the first byte is at hand.
    EXPECT_EQ(text.at_nul(), c.nul && c.text.size() == 1);
    EXPECT_EQ(scanned(text), c.text);
    EXPECT_TRUE(text.at_end());
    EXPECT_EQ(text.at_nul(), c.nul);
  }
}

TEST(InputText, TheScanComesToTheNulWhereTheNextItemWouldBegin) {
  MemoryStream file(std::string("A 52.5\0 rest", 12));
  const InputText text(file.get(), 1024);
  char token[8];
  double value = 0;
  ASSERT_EQ(fscanf(text.stream(), "%7s", token), 1);
  EXPECT_FALSE(text.at_nul());
  // The number stops before the NUL byte; the next item begins there.
  ASSERT_EQ(fscanf(text.stream(), "%lf", &value), 1);
  EXPECT_EQ(value, 52.5);
  EXPECT_TRUE(text.at_nul());
  EXPECT_FALSE(text.at_end());
}

TEST(InputText, AReadErrorIsKept) {
  // A directory opens for reading on this system but cannot be read.
  std::string dir = make_temp_dir();
  FILE *stream = fopen(dir.c_str(), "r");
  ASSERT_NE(stream, nullptr);
  const InputText text(stream, 1024);
  EXPECT_TRUE(text.read_failed());
  EXPECT_EQ(scanned(text), "");
  fclose(stream);
}
