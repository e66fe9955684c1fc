// Whole-file input: a directory or an endless file is an error, not an
// empty or an unbounded text.
#include "io/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace io {

bool read_whole_file(const std::string &path, std::string &text, std::size_t limit) {
  text.clear();
  std::FILE *in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  int error = 0;
  struct stat st;
  if (fstat(fileno(in), &st) == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
  char buffer[65536];
  for (std::size_t n; error == 0 && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
    if (n > limit - text.size())
      error = EFBIG;
    else
      text.append(buffer, n);
  }
  if (error == 0 && std::ferror(in)) error = errno != 0 ? errno : EIO;
  if (in != stdin) std::fclose(in);
  errno = error;
  return error == 0;
}

std::string read_failure(int error) { return error == EISDIR ? "it is a directory" : std::strerror(error); }

}  // namespace io
