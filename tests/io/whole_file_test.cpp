// Whole files in and out: what the companion programs read and write at once.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "io/input_file.h"
#include "io/output_file.h"
#include "support/run_zep.h"

namespace {

TEST(WholeFile, ReadsEveryByteAndRefusesDirectoriesAndEndlessFiles) {
  const std::string dir = make_temp_dir();
  // The explicit length of 27 keeps the embedded NUL byte. The bytes include a CR and end without
  // a newline, so the read must keep every byte as it is.
  const std::string bytes("a\0b\r\nlast line without end", 27);
  write_file(dir + "/in", bytes);
  // The string starts non-empty, so the comparison shows the read replaces its contents instead of
  // appending.
  std::string text = "left from before";
  ASSERT_TRUE(io::read_whole_file(dir + "/in", text));
  EXPECT_EQ(text, bytes);

  struct Case {
    const char *name;
    std::string path;
    std::size_t limit;
    int error;
  } cases[] = {
      {"directory", dir, SIZE_MAX, EISDIR},
      {"missing", dir + "/missing", SIZE_MAX, ENOENT},
      {"over the limit", dir + "/in", 26, EFBIG},
      {"endless", "/dev/zero", 1 << 20, EFBIG},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    EXPECT_FALSE(io::read_whole_file(c.path, text, c.limit));
    EXPECT_EQ(errno, c.error);
  }
  // The file is 27 bytes and the limit is 27: a file of exactly the limit is accepted, while 26
  // was refused above.
  EXPECT_TRUE(io::read_whole_file(dir + "/in", text, 27)) << "a file of exactly the limit is whole";
  EXPECT_EQ(io::read_failure(EISDIR), "it is a directory");
}

TEST(WholeFile, WriteReplacesOnlyWhenWhole) {
  const std::string dir = make_temp_dir();
  write_file(dir + "/out", "old\n");
  ASSERT_TRUE(io::write_whole_file(dir + "/out", "new\n"));
  EXPECT_EQ(read_file(dir + "/out"), "new\n");
  errno = 0;
  // Writing into a missing directory fails with ENOENT as opening would. A device that fails the
  // write also returns false.
  EXPECT_FALSE(io::write_whole_file(dir + "/no/such/out", "x"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(io::write_whole_file("/dev/full", std::string(100000, 'x')));
}

}  // namespace
