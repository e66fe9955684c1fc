#include "formats/report_reader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <vector>

namespace results {
namespace {

const std::string HASHES_76(76, '#');
const std::string HASHES_77(77, '#');
const std::string COLUMN_HEADER = "#     A       HA       CA       CO       CB       Consensus";
const std::string SUMMARY_TITLE = "#                    Secondary Structure Summary";
const std::string SUMMARY_LABELS = "#       HA     |      CA      |      CO      |      CB      |  Consensus   |";
const std::string SUMMARY_RULE = "#" + std::string(75, '-');

bool starts_with(const std::string &s, const std::string &prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::string trim(const std::string &s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The first `most` blank-separated tokens of `s`: a line needs only one more
// than it may hold to be refused, so a line of a million tokens costs none.
std::vector<std::string> tokens(const std::string &s, std::size_t most) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string t; out.size() < most && in >> t;) out.push_back(t);
  return out;
}

// A whole token of decimal digits with an optional minus, as "%d" prints an
// int; zep's numbers are ints, and the layout relies on that range.
bool parse_long(const std::string &t, long &value) {
  std::size_t digits = (!t.empty() && t[0] == '-') ? 1 : 0;
  if (digits == t.size()) return false;
  for (std::size_t i = digits; i < t.size(); i++)
    if (t[i] < '0' || t[i] > '9') return false;
  errno = 0;
  value = std::strtol(t.c_str(), nullptr, 10);
  return errno == 0 && value >= INT_MIN && value <= INT_MAX;
}

class Reader {
 public:
  explicit Reader(const std::string &text) : text_(text) {}

  Report read() {
    if (text_.empty()) throw ReportError(0, "the file is empty");
    read_header();
    read_residues();
    read_summary();
    return report_;
  }

 private:
  // The lines are taken one at a time from the text, without their line
  // ends: a final line end does not start another line, and a carriage
  // return before a line end is dropped so that a report passed through a
  // Windows editor still reads. Only the line in hand is copied, so a file
  // of empty lines costs no more than its text.
  const std::string &text_;
  std::size_t pos_ = 0;  // where the next line starts
  int taken_ = 0;        // lines taken so far
  Report report_;
  int firstResidueLine_ = 0;

  int line_number() const { return taken_; }  // of the line last taken
  bool at_end() const { return pos_ >= text_.size(); }

  std::string_view next_line(std::size_t &after) const {
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    after = end + 1;
    std::string_view line(text_.data() + pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  std::string take(const char *where) {
    if (at_end()) throw ReportError(taken_, std::string("the report ends inside ") + where);
    std::size_t after = 0;
    const std::string_view line = next_line(after);
    pos_ = after;
    ++taken_;
    return std::string(line);
  }

  void expect_exact(const std::string &wanted, const char *where, const char *what) {
    if (take(where) != wanted) throw ReportError(line_number(), std::string("expected ") + what + " in " + where);
  }

  // "#  Label.....:" followed by blanks and the value; the value begins in
  // column 31, but a shorter run of blanks is accepted.
  std::string labelled_value(const std::string &label) {
    const std::string &line = take("the header");
    if (!starts_with(line, label)) throw ReportError(line_number(), "expected the header line \"" + label + "\"");
    std::size_t pos = label.size();
    for (int blanks = 0; blanks < 17 && pos < line.size() && line[pos] == ' '; blanks++) pos++;
    return line.substr(pos);
  }

  void read_header() {
    const char *where = "the header";
    expect_exact("#", where, "\"#\"");
    expect_exact("#", where, "\"#\"");
    expect_exact(HASHES_76, where, "a line of 76 '#'");
    labelled_value("#  Program...:");
    report_.version = labelled_value("#  Version...:");
    labelled_value("#  Location..:");
    for (int i = 0; i < 2; i++)
      if (!starts_with(take(where), "#")) throw ReportError(line_number(), "expected a '#' line in the header");
    report_.input = labelled_value("#  Input.....:");
    report_.date = labelled_value("#  Date......:");
    expect_exact(HASHES_77, where, "a line of 77 '#'");
    expect_exact("#", where, "\"#\"");
    expect_exact("#", where, "\"#\"");
    expect_exact(COLUMN_HEADER, where, "the column header \"#     A       HA ...  Consensus\"");
    expect_exact("#", where, "\"#\" after the column header");
  }

  // Residue lines run up to the first line that begins with '#'.
  void read_residues() {
    for (std::size_t after = 0; !at_end() && next_line(after).substr(0, 1) != "#";) {
      const std::string line = take("the residue lines");
      report_.residues.push_back(parse_residue(line));
      if (report_.residues.size() == 1) {
        firstResidueLine_ = line_number();
        for (int c = 0; c < NUM_COLUMNS; c++) report_.shown[c] = report_.residues[0].fields[c].shown;
      }
      for (int c = 0; c < NUM_COLUMNS; c++)
        if (report_.residues.back().fields[c].shown != report_.shown[c])
          throw ReportError(line_number(), std::string("column ") + COLUMN_NAMES[c] + " is \"NA\" on line " +
                                               std::to_string(report_.shown[c] ? line_number() : firstResidueLine_) +
                                               " but holds values on line " +
                                               std::to_string(report_.shown[c] ? firstResidueLine_ : line_number()));
    }
  }

  Residue parse_residue(const std::string &line) {
    // A number, a code and two tokens a column, and one more to see a line too long.
    std::vector<std::string> t = tokens(line, 2 + 2 * NUM_COLUMNS + 1);
    Residue r;
    if (t.size() < 2 || !parse_long(t[0], r.number))
      throw ReportError(line_number(), "a residue line must begin with a residue number and a residue code");
    r.name = t[1];
    std::size_t k = 2;
    for (int c = 0; c < NUM_COLUMNS; c++) {
      const std::string where = std::string(" in column ") + COLUMN_NAMES[c];
      if (k >= t.size())
        throw ReportError(line_number(), "the residue line ends before column " + std::string(COLUMN_NAMES[c]));
      Field &f = r.fields[c];
      if (t[k] == "NA") {
        k++;
        continue;
      }
      long index = 0;
      if (!parse_long(t[k], index) || index < -1 || index > 1)
        throw ReportError(line_number(), "index '" + t[k] + "'" + where + " is not -1, 0, 1 or NA");
      if (k + 1 >= t.size()) throw ReportError(line_number(), "structure letter missing" + where);
      const std::string &letter = t[k + 1];
      if (letter != "H" && letter != "B" && letter != "C")
        throw ReportError(line_number(), "structure letter '" + letter + "'" + where + " is not H, B or C");
      f = Field{true, static_cast<int>(index), letter[0]};
      k += 2;
    }
    if (k != t.size()) throw ReportError(line_number(), "unexpected '" + t[k] + "' after the consensus column");
    return r;
  }

  void read_summary() {
    const char *where = "the summary";
    for (int i = 0; i < 3; i++) expect_exact("#", where, "\"#\"");
    expect_exact(HASHES_76, where, "a line of 76 '#'");
    expect_exact("#", where, "\"#\"");
    expect_exact(SUMMARY_TITLE, where, "the title \"Secondary Structure Summary\"");
    for (int i = 0; i < 4; i++) expect_exact("#", where, "\"#\"");
    expect_exact(SUMMARY_LABELS, where, "the column labels");
    expect_exact(SUMMARY_RULE, where, "a rule of '-'");

    // Row lines "# cell | cell | ... |", then the closing line "# ".
    std::array<bool, NUM_COLUMNS> na{}, values{};
    for (;;) {
      const std::string &line = take(where);
      if (!starts_with(line, "# ")) throw ReportError(line_number(), "a summary line must begin with \"# \"");
      if (trim(line.substr(2)).empty()) break;
      parse_summary_row(line.substr(2), na, values);
    }
    if (!at_end()) throw ReportError(line_number() + 1, "unexpected text after the summary");

    if (report_.residues.empty()) {
      // No residue line to say which columns hold values; the summary's NA
      // cells say it instead.
      for (int c = 0; c < NUM_COLUMNS; c++) report_.shown[c] = values[c];
      return;
    }
    for (int c = 0; c < NUM_COLUMNS; c++)
      if ((na[c] && report_.shown[c]) || (values[c] && !report_.shown[c]))
        throw ReportError(0, std::string("the summary and the residue lines disagree on whether column ") +
                                 COLUMN_NAMES[c] + " is \"NA\"");
  }

  void parse_summary_row(const std::string &row, std::array<bool, NUM_COLUMNS> &na,
                         std::array<bool, NUM_COLUMNS> &values) {
    std::size_t pos = 0;
    for (int c = 0; c < NUM_COLUMNS; c++) {
      std::size_t bar = row.find('|', pos);
      if (bar == std::string::npos)
        throw ReportError(line_number(), std::string("summary row ends before column ") + COLUMN_NAMES[c]);
      std::string cell = trim(row.substr(pos, bar - pos));
      pos = bar + 1;
      if (cell.empty()) continue;
      if (cell == "NA") {
        na[c] = true;
        continue;
      }
      std::vector<std::string> t = tokens(cell, 5);  // "H 12 - 20", and one more
      long first = 0, last = 0;
      if (t.size() != 4 || (t[0] != "H" && t[0] != "B" && t[0] != "C") || !parse_long(t[1], first) || t[2] != "-" ||
          !parse_long(t[3], last))
        throw ReportError(line_number(), "summary cell '" + cell + "' in column " + COLUMN_NAMES[c] +
                                             " is not a segment such as \"H 12 - 20\"");
      values[c] = true;
      report_.segments[c].push_back(Segment{t[0][0], first, last});
    }
    if (!trim(row.substr(pos)).empty())
      throw ReportError(line_number(), "unexpected text after the summary row's last column");
  }
};

}  // namespace

Report read_report(const std::string &text) { return Reader(text).read(); }

}  // namespace results
