// The syntax tree of a STAR file as NMR-STAR uses it.
//
// A file holds data blocks (data_NAME). A block holds save frames
// (save_NAME ... save_), and a frame holds tag-value pairs and loops. A loop
// names its tags once (loop_ _a _b _c) and then lists values row after row
// until stop_. NMR-STAR never nests frames; a loop nested in a loop (as 2.1's
// ambiguity frames write them) is kept without rows, as is a loop whose
// values do not fill whole rows, each with its fault: a reader that needs the
// frame reports it, one that does not skips the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace star {

// A problem with the input, told as "FILE:LINE: problem" (or "FILE: problem"
// when no line fits). Everything that reads an entry throws this.
class Error : public std::runtime_error {
 public:
  Error(const std::string &file, int line, const std::string &problem);
  int line() const { return line_; }
  const std::string &problem() const { return problem_; }

 private:
  int line_;
  std::string problem_;
};

// The text of a file, read once. Values are views into it, so a large entry
// costs little more than its own size.
struct Source {
  // The largest input read: far above the largest BMRB entries (tens of MB),
  // and small enough that the text and what is built on it (at most four
  // times its size) fit in memory; 32-bit offsets reach 4 GiB.
  static constexpr std::size_t max_size = std::size_t{512} << 20;
  static constexpr std::size_t kBlock = 256;  // bytes per entry of the line index

  std::string text;
  // The line (from 1) at the start of each block of kBlock bytes: a line is
  // found by counting the breaks from there, at a 64th of the text's size.
  std::vector<std::uint32_t> block_lines;

  // Drops a UTF-8 byte-order mark at the start and fills block_lines.
  void prepare();
  // The line (from 1) that holds the byte at offset.
  int line_of(std::size_t offset) const;
};

// A value points into its document's Source and is valid while the document
// (or a loop of it) lives.
struct Value {
  std::string_view text;
  int line = 0;
  // "." (not applicable) and "?" (unknown) written bare; quoted they are text.
  bool null = false;
};

struct Item {
  std::string tag;
  Value value;
};

struct Loop {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  int line = 0;  // of the loop_ keyword
  std::vector<std::string> tags;
  // Where each value starts in the source, row after row: four bytes a
  // value, the value itself is read again from the text when asked for.
  // Shared, so that a copy of the loop costs no more than its tags.
  std::shared_ptr<const std::vector<std::uint32_t>> cells;
  std::shared_ptr<const Source> source;
  // Set when the values do not fill whole rows or a loop is nested in it:
  // the loop then has no rows, and whoever needs it reports this.
  std::shared_ptr<const Error> fault;

  std::size_t rows() const { return tags.empty() || !cells ? 0 : cells->size() / tags.size(); }
  // Column of a tag, compared without regard to case, or npos.
  std::size_t column(std::string_view tag) const;
  Value at(std::size_t row, std::size_t col) const;
};

struct Frame {
  std::string name;  // what follows save_; empty for what stands outside frames
  int line = 0;
  std::vector<Item> items;
  std::vector<Loop> loops;

  // The value of a tag, or nullptr.
  const Value *find(std::string_view tag) const;
  // The first loop that has the tag among its columns, or nullptr.
  const Loop *find_loop(std::string_view tag) const;
  // The first loop that could not be read, or nullptr.
  const Loop *broken_loop() const;
};

struct Block {
  std::string name;  // what follows data_
  int line = 0;
  Frame top;  // items and loops outside any save frame
  std::vector<Frame> frames;
};

struct Document {
  std::string file;  // the name used in messages
  std::vector<Block> blocks;
  std::shared_ptr<const Source> source;  // what the values point into
  // What the reader assumed, as "FILE:LINE: note" (a missing data_ heading).
  std::vector<std::string> notes;
};

// Input text as messages show it: at most 40 bytes, control characters and
// invalid UTF-8 escaped (io::excerpt).
std::string excerpt(std::string_view s);

// STAR tags are not case sensitive.
bool same_tag(std::string_view a, std::string_view b);

// Reads STAR text (copied into the document); `file` only names it in messages.
Document parse(std::string_view text, const std::string &file);
// Reads STAR text that is already in a Source, without copying it.
Document parse(std::shared_ptr<Source> source, const std::string &file);

// Reads a file, or standard input when path is "-".
Document read_file(const std::string &path);

}  // namespace star
