// What a ZEP report says, as far as a picture needs it: the header's input
// name and date, which nuclei and whether the consensus are shown, and per
// residue its number, name and index/structure of every column.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace results {

// Columns in the order the report writes them.
enum Column { HA = 0, CA = 1, CO = 2, CB = 3, CONSENSUS = 4 };
inline constexpr int NUM_NUCLEI = 4;
inline constexpr int NUM_COLUMNS = 5;
inline constexpr std::array<const char *, NUM_COLUMNS> COLUMN_NAMES = {"HA", "CA", "CO", "CB", "Consensus"};

// One column of one residue line: "NA", or an index and a structure letter.
struct Field {
  bool shown = false;
  int index = 0;      // -1, 0 or +1
  char letter = 'C';  // 'H', 'B' or 'C'
};

struct Residue {
  long number = 0;   // as printed; any width and sign within the range of an int
  std::string name;  // the code token as printed
  std::array<Field, NUM_COLUMNS> fields;
};

// One row of a summary column: "H  12 -  20".
struct Segment {
  char letter = 'C';
  long first = 0, last = 0;
};

struct Report {
  std::string version;  // "#  Version...:" value
  std::string input;    // "#  Input.....:" value
  std::string date;     // "#  Date......:" value, without its newline
  // Whether each column holds values (not "NA"). Taken from the residue
  // lines, or from the summary when the report lists no residue.
  std::array<bool, NUM_COLUMNS> shown{};
  std::vector<Residue> residues;
  std::array<std::vector<Segment>, NUM_COLUMNS> segments;  // the summary, per column
};

}  // namespace results
