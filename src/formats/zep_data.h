// A ZEP shift data file: its rows, and the text written for them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace formats {

// The longest sequence converted: no protein chain comes near it (the
// longest known are about 35,000 residues), and it bounds what one chain
// costs to convert to a few megabytes.
constexpr std::size_t kMaxChainResidues = 40000;

// The columns of the data file, in the order its header names them: the four
// that zep reads, then the amide nitrogen and proton, which zep skips and
// the learnt model reads.
enum Column { HA, CA, CO, CB, N, HN, kColumns };
constexpr int kZepColumns = CB + 1;

struct Row {
  int number = 0;
  char code = 'O';
  std::array<double, kColumns> shift{};  // 0 = not assigned
};

struct Table {
  std::string entry_id;
  std::string title;
  std::string list_id, list_frame;
  std::string entity_id, entity_name;
  std::string assembly_id;  // empty if the entry names none
  std::size_t list_count = 0, entity_count = 0;
  bool author_numbering = false;
  bool nef = false;        // read from a NEF file: a data block, chains and sequence codes
  std::string renumbered;  // NEF: why residues are numbered in sequence order; empty when by sequence code
  std::array<bool, kColumns> present{};  // columns with at least one shift
  std::vector<Row> rows;
  // What the user should know but that does not stop the conversion:
  // which lists and entities exist, shifts that fit no residue.
  std::vector<std::string> notes;
  // Extra preamble lines for the data file (what was done to the shifts).
  std::vector<std::string> preamble;
};

// A shift of this many ppm or more, either way, is out of range: nothing in a
// protein comes near it, and it would not fit the data file's columns.
constexpr double kShiftLimit = 1e5;
// A shift smaller in size than this is written as 0.000 (or -0.000), which
// zep reads as not assigned; no backbone shift is that small.
constexpr double kSmallestShift = 0.0005;
// ZEP reads at most this many residues from a data file.
constexpr std::size_t kZepMaxResidues = 999;

// The warning for a table with more rows than zep reads, without program or
// file name; empty when zep reads them all.
std::string too_many_residues(const Table &table);

// The whole data file: preamble, header line, one line per residue.
// `source` names the input in the preamble.
std::string format_zep(const Table &table, const std::string &source);
// The file from its header line on, for a writer with a preamble of its own.
std::string format_zep_body(const Table &table);
// The same appended to `out`, which grows at most once to take it.
void append_zep_body(const Table &table, std::string &out);
// Bytes enough for the body of the table, as a writer reserves them.
std::size_t zep_body_capacity(const Table &table);
// Free text as one preamble line: white space runs become one space, long
// words are cut to what zep reads, the whole is cut after `max_chars`.
std::string preamble_text(const std::string &text, std::size_t max_chars = 160);

}  // namespace formats
