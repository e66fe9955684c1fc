// Look-ups in the STAR tree, and reading a file into it.
#include "star_syntax.hpp"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace star {
namespace {

// Prefixes the problem with the file and, when `line` is positive, the line: ("a.str", 12, "no
// value") gives "a.str:12: no value", while a line of 0, as every error of read_file uses, gives
// "a.str: no value".
std::string located(const std::string &file, int line, const std::string &problem) {
  if (line > 0) return file + ":" + std::to_string(line) + ": " + problem;
  return file + ": " + problem;
}

}  // namespace

// The line and the bare problem are kept beside the formatted what(), so a caller can show either
// without parsing the message.
Error::Error(const std::string &file, int line, const std::string &problem)
    : std::runtime_error(located(file, line, problem)), line_(line), problem_(problem) {}

// Keeps at most the first 40 bytes, turns each control character into '?', and adds "..." only
// when something was cut: a 41-byte view gives 40 bytes and "...".
std::string excerpt(std::string_view s) {
  constexpr std::size_t limit = 40;
  std::string out(s.substr(0, limit));
  for (char &c : out)
    if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
  return s.size() <= limit ? out : out + "...";
}

// Tags match byte by byte with letter case ignored, so "_Atom.ID" and "_atom.id" are one tag;
// different lengths never match.
bool same_tag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The first column whose tag matches wins; npos when none does.
std::size_t Loop::column(std::string_view tag) const {
  for (std::size_t i = 0; i < tags.size(); ++i)
    if (same_tag(tags[i], tag)) return i;
  return npos;
}

// With a tag given twice in a frame, the first item is found; null when the frame has none.
const Value *Frame::find(std::string_view tag) const {
  for (const Item &item : items)
    if (same_tag(item.tag, tag)) return &item.value;
  return nullptr;
}

// The first loop that holds a column with the tag, or null.
const Loop *Frame::find_loop(std::string_view tag) const {
  for (const Loop &loop : loops)
    if (loop.column(tag) != Loop::npos) return &loop;
  return nullptr;
}

Document read_file(const std::string &path) {
  // "-" takes all of standard input, named "<stdin>" in errors.
  if (path == "-") {
    std::ostringstream all;
    all << std::cin.rdbuf();
    return parse(all.str(), "<stdin>");
  }
  std::error_code ec;
  // `ec` takes a failed check, so a path that does not exist is not refused here and fails at the
  // open below with errno's reason.
  if (std::filesystem::is_directory(path, ec)) throw Error(path, 0, "cannot read: it is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path, 0, std::string("cannot open: ") + std::strerror(errno));
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure &) {
    throw Error(path, 0, "cannot read the file");
  }
  // bad() marks a failed read; reaching the end of the file sets only eof and fail.
  if (in.bad()) throw Error(path, 0, "cannot read the file");
  return parse(text, path);
}

}  // namespace star
