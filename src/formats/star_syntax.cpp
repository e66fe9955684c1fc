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

void Source::index_lines() {
  line_starts.clear();
  line_starts.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  line_starts.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') line_starts.push_back(static_cast<std::uint32_t>(i + 1));
}

int Source::line_of(std::size_t offset) const {
  const auto after = std::upper_bound(line_starts.begin(), line_starts.end(), offset);
  return static_cast<int>(after - line_starts.begin());
}

Value Loop::at(std::size_t row, std::size_t col) const { return value_at(*source, cells[row * tags.size() + col]); }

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

namespace {

// The rest of a stream, for pipes and standard input whose size is unknown.
bool read_rest(std::FILE *in, std::string &text) {
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
    if (text.size() + n > Source::max_size) {
      errno = EFBIG;
      return false;
    }
    text.append(chunk, n);
  }
  return !std::ferror(in);
}

}  // namespace

Document read_file(const std::string &path) {
  auto source = std::make_shared<Source>();
  if (path == "-") {
    if (!read_rest(stdin, source->text)) throw Error("<stdin>", 0, std::string("cannot read: ") + std::strerror(errno));
    return parse(std::move(source), "<stdin>");
  }
  std::FILE *in = std::fopen(path.c_str(), "rb");
  if (!in) throw Error(path, 0, std::string("cannot read: ") + std::strerror(errno));
  struct stat st {};
  if (fstat(fileno(in), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(in);
    throw Error(path, 0, "cannot read: it is a directory");
  }
  bool ok = true;
  // A regular file is read in one piece of its own size.
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    if (static_cast<unsigned long long>(st.st_size) > Source::max_size) {
      std::fclose(in);
      throw Error(path, 0, "cannot read: the file is larger than 4 GiB");
    }
    source->text.resize(static_cast<std::size_t>(st.st_size));
    source->text.resize(std::fread(source->text.data(), 1, source->text.size(), in));
  }
  ok = read_rest(in, source->text);
  const int error = errno;
  std::fclose(in);
  if (!ok) throw Error(path, 0, std::string("cannot read: ") + std::strerror(error));
  return parse(std::move(source), path);
}

}  // namespace star
