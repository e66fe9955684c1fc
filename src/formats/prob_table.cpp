/*
 * Reads zep-prob's tab-separated probability table into ProbRow values and checks those rows
 * against a report. read_prob_table splits the text into lines and takes the first as one of two
 * exact headers, whose choice fixes whether rows carry the shift columns. It hands each later line
 * to parse_row, which counts and splits the fields and passes each to a field parser that throws
 * ProbError with the table's line number. check_prob_residues takes the rows read_prob_table
 * returns and matches them one by one to the report's residues.
 */
#include "formats/prob_table.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace results {
namespace {

// Table text in a message, at most 40 bytes; the program shows the whole
// message escaped.
std::string quoted(const std::string &field) {
  // A field of 50 bytes shows as its first 40 bytes followed by "...", all inside single quotes;
  // shorter fields show whole.
  return "'" + (field.size() > 40 ? field.substr(0, 40) + "..." : field) + "'";
}

std::vector<std::string> split_tabs(const std::string &line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Every tab ends a field, so empty fields survive: "a\t\tb" gives "a", "", "b", and n tabs
  // always give n + 1 fields, which parse_row relies on after counting tabs.
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

long whole_number(const std::string &field, int line) {
  char *end = nullptr;
  // strtol sets errno only on failure, so it is cleared first; otherwise an ERANGE left from an
  // earlier call would refuse a good number.
  errno = 0;
  const long n = std::strtol(field.c_str(), &end, 10);
  // strtol would skip a leading blank and stop at trailing text, so a leading space, anything
  // after the digits and an empty field are refused here; the range ends at ±2147483647, so
  // -2147483648 is refused too.
  if (field.empty() || field[0] == ' ' || *end != '\0' || errno == ERANGE || n < -2147483647L || n > 2147483647L)
    throw ProbError(line, "the residue number " + quoted(field) + " is not a whole number");
  return n;
}

// A probability; in a table that may hold them, nothing for NA.
std::optional<double> probability(const std::string &field, const char *column, int line, bool naAllowed) {
  // NA stands for a missing number only in a table with shifts; in the older table it falls
  // through to strtod and is refused.
  if (naAllowed && field == "NA") return std::nullopt;
  char *end = nullptr;
  const double p = std::strtod(field.c_str(), &end);
  // isfinite refuses the nan and inf spellings that strtod accepts; 0 and 1 themselves are
  // allowed.
  if (field.empty() || field[0] == ' ' || *end != '\0' || !std::isfinite(p) || p < 0 || p > 1)
    throw ProbError(line, std::string(column) + " " + quoted(field) + " is not a probability from 0 to 1");
  return p;
}

// The count of shifts: digits only, within an int.
int shift_count(const std::string &field, int line) {
  // Nine digits at most keep std::stoi at or below 999999999, under INT_MAX, so it cannot throw;
  // signs and blanks are not digits and are refused.
  const bool digits = !field.empty() && field.size() <= 9 &&
                      std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) throw ProbError(line, "shifts " + quoted(field) + " is not a count of shifts");
  return std::stoi(field);
}

// A secondary shift in ppm, or nothing for NA.
std::optional<double> secondary_shift(const std::string &field, const char *column, int line) {
  // Unlike a probability, a secondary shift may be NA in any row, and any finite value, including
  // a negative one, is accepted.
  if (field == "NA") return std::nullopt;
  char *end = nullptr;
  const double d = std::strtod(field.c_str(), &end);
  if (field.empty() || field[0] == ' ' || *end != '\0' || !std::isfinite(d))
    throw ProbError(line, std::string(column) + " " + quoted(field) + " is not a shift in ppm or NA");
  return d;
}

ProbRow parse_row(const std::string &text, int line, bool withShifts) {
  // Counted before the split: a row of millions of tabs costs nothing.
  const std::size_t want = withShifts ? 7 + results::NUM_SECONDARY : 6;
  // With shifts a row needs 7 + 6 = 13 fields, otherwise 6; a trailing tab counts as one more
  // field and is refused.
  const std::size_t fields = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t')) + 1;
  if (fields != want)
    throw ProbError(
        line, "a row has " + std::to_string(want) + " fields separated by tabs, this one " + std::to_string(fields));
  // The count matched, so f[0] to f[want - 1] all exist below.
  const std::vector<std::string> f = split_tabs(text);
  ProbRow row;
  row.number = whole_number(f[0], line);
  if (f[1].empty()) throw ProbError(line, "the residue is empty");
  row.residue = f[1];
  const char *names[3] = {"p_helix", "p_strand", "p_coil"};
  std::optional<double> p[3];
  int numbers = 0;
  // numbers counts the probabilities that are not NA; NA can occur only when withShifts is true.
  for (int k = 0; k < 3; k++) numbers += (p[k] = probability(f[2 + k], names[k], line, withShifts)).has_value();
  // The sum is checked only when all three are numbers: 0.333 + 0.333 + 0.333 = 0.999 passes, 0.4
  // + 0.4 + 0.3 = 1.1 does not.
  if (numbers == 3) {
    row.helix = *p[0];
    row.strand = *p[1];
    row.coil = *p[2];
    // Three decimals each, so the sum may be off by rounding, not more.
    if (std::fabs(row.helix + row.strand + row.coil - 1) > 0.002)
      throw ProbError(line, "p_helix, p_strand and p_coil do not sum to 1");
  }
  const std::string &state = f[5];
  // State '-' is accepted only in a table with shifts and needs all three probabilities NA; any
  // other state needs all three numbers, so a row mixing numbers and NA is refused on either
  // branch. A '-' row keeps helix, strand and coil at 0.
  if (withShifts && state == "-") {
    for (int k = 0; k < 3; k++)
      if (p[k])
        throw ProbError(line, "the state '-' (no prediction) goes with NA probabilities, not " + std::string(names[k]) +
                                  " " + quoted(f[2 + k]));
    row.state = '-';
    row.predicted = false;
  } else {
    if (state != "H" && state != "B" && state != "C")
      throw ProbError(line, "the state " + quoted(state) + (withShifts ? " is not H, B, C or -" : " is not H, B or C"));
    for (int k = 0; k < 3; k++)
      if (!p[k])
        throw ProbError(line,
                        std::string(names[k]) + " NA goes with the state '-' (no prediction), not " + quoted(state));
    row.state = state[0];
  }
  // A table without shifts leaves shifts at -1 and every secondary shift empty.
  if (!withShifts) return row;

  row.shifts = shift_count(f[6], line);
  // Shifts 0 and state '-' must come together: a predicted row with 0 shifts, or an unpredicted
  // one with any other count, is refused.
  if (row.predicted && row.shifts == 0)
    throw ProbError(line, "shifts 0 goes with the state '-' (no prediction), not " + quoted(state));
  if (!row.predicted && row.shifts != 0)
    throw ProbError(line, "the state '-' (no prediction) goes with shifts 0, not " + quoted(f[6]));
  // Fields 7 to 12 are the secondary shifts in SECONDARY_NAMES's order, each named in its own
  // error.
  for (int k = 0; k < results::NUM_SECONDARY; k++)
    row.secondary[static_cast<std::size_t>(k)] = secondary_shift(
        f[7 + static_cast<std::size_t>(k)], results::SECONDARY_NAMES[static_cast<std::size_t>(k)], line);
  return row;
}

}  // namespace

std::vector<ProbRow> read_prob_table(const std::string &text) {
  if (text.empty()) throw ProbError(0, "not a zep-prob table: the file is empty");
  std::vector<ProbRow> rows;
  bool withShifts = false;
  int line = 0;
  for (std::size_t start = 0; start < text.size();) {
    // Lines count from 1, the header, so data row i sits on line i + 2.
    line++;
    const std::size_t end = text.find('\n', start);
    // zep-prob ends every row with a line break: a file without one at the
    // end was cut short, and its last number may be cut too.
    if (end == std::string::npos) throw ProbError(line, "the table is cut short: the last row has no line end");
    std::string current = text.substr(start, end - start);
    // One carriage return before the line end is dropped, so a table with Windows line ends reads
    // the same.
    if (!current.empty() && current.back() == '\r') current.pop_back();
    start = end + 1;
    if (line == 1) {
      // The header decides once, for the whole table, whether rows carry the shift columns.
      withShifts = current == PROB_HEADER_SHIFTS;
      if (current != PROB_HEADER && !withShifts)
        throw ProbError(1, "not a zep-prob table: the first line is " + quoted(current) +
                               ", not the header 'number residue p_helix p_strand p_coil state', alone or followed "
                               "by 'shifts d_HA d_CA d_CO d_CB d_N d_H' (tabs between)");
      continue;
    }
    // A blank line is not skipped: it has one field, and parse_row refuses it.
    rows.push_back(parse_row(current, line, withShifts));
  }
  return rows;
}

void check_prob_residues(const Report &report, const std::vector<ProbRow> &rows) {
  const auto &res = report.residues;
  if (rows.size() != res.size())
    throw ProbError(0, std::to_string(rows.size()) + (rows.size() == 1 ? " residue" : " residues") +
                           " where the report has " + std::to_string(res.size()) +
                           ": the probabilities are not for this report");
  for (std::size_t i = 0; i < rows.size(); i++)
    if (rows[i].number != res[i].number)
      throw ProbError(static_cast<int>(i) + 2, "residue " + std::to_string(rows[i].number) + " where the report has " +
                                                   std::to_string(res[i].number) +
                                                   ": the probabilities are not for this report");
}

}  // namespace results
