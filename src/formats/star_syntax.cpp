// Look-ups in the STAR tree, and reading a file into it.
#include "formats/star_syntax.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/star_lexer.h"
#include "io/message_text.h"

namespace star {
namespace {

std::string located(const std::string &file, int line, const std::string &problem) {
  if (line > 0) return file + ":" + std::to_string(line) + ": " + problem;
  return file + ": " + problem;
}

}  // namespace

Error::Error(const std::string &file, int line, const std::string &problem)
    : std::runtime_error(located(file, line, problem)), line_(line), problem_(problem) {}

std::string excerpt(std::string_view s) { return io::excerpt(s); }

bool same_tag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

void Source::prepare() {
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  block_lines.clear();
  block_lines.reserve(text.size() / kBlock + 1);
  std::uint32_t line = 1;
  for (std::size_t start = 0; start < text.size() || start == 0; start += kBlock) {
    block_lines.push_back(line);
    const std::size_t end = std::min(text.size(), start + kBlock);
    line += static_cast<std::uint32_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                  text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    if (end == text.size()) break;
  }
}

int Source::line_of(std::size_t offset) const {
  const std::size_t block = std::min(offset / kBlock, block_lines.size() - 1);
  const std::size_t start = block * kBlock;
  const std::size_t end = std::min(offset, text.size());
  return static_cast<int>(block_lines[block]) +
         static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(start),
                                     text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

Value Loop::at(std::size_t row, std::size_t col) const { return value_at(*source, (*cells)[row * tags.size() + col]); }

std::size_t Loop::column(std::string_view tag) const {
  for (std::size_t i = 0; i < tags.size(); ++i)
    if (same_tag(tags[i], tag)) return i;
  return npos;
}

const Value *Frame::find(std::string_view tag) const {
  for (const Item &item : items)
    if (same_tag(item.tag, tag)) return &item.value;
  return nullptr;
}

const Loop *Frame::find_loop(std::string_view tag) const {
  for (const Loop &loop : loops)
    if (loop.column(tag) != Loop::npos) return &loop;
  return nullptr;
}

const Loop *Frame::broken_loop() const {
  for (const Loop &loop : loops)
    if (loop.fault) return &loop;
  return nullptr;
}

namespace {

constexpr const char *kTooLarge = " larger than 512 MiB (the largest BMRB entries are tens of MB)";

// The rest of a stream, for pipes, devices and standard input, whose size is
// unknown; false when it is too large. The most that may be read is reserved
// at once: pages not written to take no memory, and the text is never copied
// to grow. A NUL byte ends the reading: no STAR file holds one, and the
// parser refuses the text at it (so /dev/zero ends at once).
bool read_rest(std::FILE *in, std::string &text) {
  text.reserve(Source::max_size);
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    if (text.size() + n > Source::max_size) return false;
    text.append(chunk, n);
    if (std::memchr(chunk, '\0', n) != nullptr) break;
  }
  return true;
}

}  // namespace

Document read_file(const std::string &path) {
  auto source = std::make_shared<Source>();
  const bool standard_input = path == "-";
  const std::string name = standard_input ? "<stdin>" : path;
  std::FILE *in = standard_input ? stdin : std::fopen(path.c_str(), "rb");
  if (!in) throw Error(path, 0, std::string("cannot read: ") + std::strerror(errno));
  const auto done = [&] {
    if (!standard_input) std::fclose(in);
  };
  struct stat st {};
  const bool known = fstat(fileno(in), &st) == 0;
  if (known && S_ISDIR(st.st_mode)) {
    done();
    throw Error(path, 0, "cannot read: it is a directory");
  }
  bool fits = true;
  if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
    // A regular file is read in one piece of its own size.
    if (static_cast<unsigned long long>(st.st_size) > Source::max_size) {
      done();
      throw Error(name, 0, std::string("cannot read: the file is") + kTooLarge);
    }
    source->text.resize(static_cast<std::size_t>(st.st_size));
    source->text.resize(std::fread(source->text.data(), 1, source->text.size(), in));
    // A file that grew since: what follows is read as from a stream.
    if (source->text.size() == static_cast<std::size_t>(st.st_size)) {
      char more;
      if (std::fread(&more, 1, 1, in) == 1) {
        source->text += more;
        fits = read_rest(in, source->text);
      }
    }
  } else {
    fits = read_rest(in, source->text);
  }
  const bool failed = std::ferror(in);
  const int error = errno;
  done();
  if (!fits) throw Error(name, 0, std::string("cannot read: the input is") + kTooLarge);
  if (failed) throw Error(name, 0, std::string("cannot read: ") + std::strerror(error));
  return parse(std::move(source), name);
}

}  // namespace star
