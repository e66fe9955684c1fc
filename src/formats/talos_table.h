// Reads an nmrPipe/TALOS chemical-shift table (REMARK, DATA FIRST_RESID,
// DATA SEQUENCE, VARS, FORMAT, then one atom a line) into the rows of a ZEP
// data file, and writes that file with the data-file writer.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "formats/zep_data.h"

namespace formats {

// Input the table cannot be converted from; line() is 0 when no single line
// is at fault. what() is the problem alone, without file or line.
class TableError : public std::runtime_error {
 public:
  TableError(int line, const std::string &problem) : std::runtime_error(problem), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The largest table read, in bytes. Real tables are at most a few hundred KB
// (about 150 KB for 1000 residues); a table of the longest chain taken with
// some twenty atoms a residue, at 40 bytes a line, still fits.
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;
// One row per residue of DATA SEQUENCE from DATA FIRST_RESID on (or, without
// a sequence, per residue that has a shift line), with HA, CA, CO, CB, N and
// H. REMARK lines go to the preamble as one text, a line per remark; what the
// user should know but does not stop the conversion goes to notes. Throws
// TableError. Besides the rows, the reader keeps about a hundred bytes a
// residue and the remarks: nothing per line.
Table read_talos(std::string_view text);

// ZEP's code for a one-letter code of a table: the standard upper-case
// letters stand for themselves, lower-case c is a cysteine in a disulfide
// bond (B), lower-case h a protonated histidine (H); anything else is O.
char zep_code(char letter);

// The whole data file; `source` names the table in the preamble.
std::string format_table(const Table &table, const std::string &source);

}  // namespace formats
