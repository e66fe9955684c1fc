#include "formats/prob_table.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace results {
namespace {

// Table text in a message, at most 40 bytes; the program shows the whole
// message escaped.
std::string quoted(const std::string &field) {
  return "'" + (field.size() > 40 ? field.substr(0, 40) + "..." : field) + "'";
}

std::vector<std::string> split_tabs(const std::string &line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

long whole_number(const std::string &field, int line) {
  char *end = nullptr;
  errno = 0;
  const long n = std::strtol(field.c_str(), &end, 10);
  if (field.empty() || field[0] == ' ' || *end != '\0' || errno == ERANGE || n < -2147483647L || n > 2147483647L)
    throw ProbError(line, "the residue number " + quoted(field) + " is not a whole number");
  return n;
}

double probability(const std::string &field, const char *column, int line) {
  char *end = nullptr;
  const double p = std::strtod(field.c_str(), &end);
  if (field.empty() || field[0] == ' ' || *end != '\0' || !std::isfinite(p) || p < 0 || p > 1)
    throw ProbError(line, std::string(column) + " " + quoted(field) + " is not a probability from 0 to 1");
  return p;
}

ProbRow parse_row(const std::string &text, int line) {
  // Counted before the split: a row of millions of tabs costs nothing.
  const std::size_t fields = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t')) + 1;
  if (fields != 6) throw ProbError(line, "a row has 6 fields separated by tabs, this one " + std::to_string(fields));
  const std::vector<std::string> f = split_tabs(text);
  ProbRow row;
  row.number = whole_number(f[0], line);
  if (f[1].empty()) throw ProbError(line, "the residue is empty");
  row.residue = f[1];
  row.helix = probability(f[2], "p_helix", line);
  row.strand = probability(f[3], "p_strand", line);
  row.coil = probability(f[4], "p_coil", line);
  // Three decimals each, so the sum may be off by rounding, not more.
  if (std::fabs(row.helix + row.strand + row.coil - 1) > 0.002)
    throw ProbError(line, "p_helix, p_strand and p_coil do not sum to 1");
  if (f[5] != "H" && f[5] != "B" && f[5] != "C")
    throw ProbError(line, "the state " + quoted(f[5]) + " is not H, B or C");
  row.state = f[5][0];
  return row;
}

}  // namespace

std::vector<ProbRow> read_prob_table(const std::string &text) {
  if (text.empty()) throw ProbError(0, "not a zep-prob table: the file is empty");
  std::vector<ProbRow> rows;
  int line = 0;
  for (std::size_t start = 0; start < text.size();) {
    line++;
    const std::size_t end = text.find('\n', start);
    // zep-prob ends every row with a line break: a file without one at the
    // end was cut short, and its last number may be cut too.
    if (end == std::string::npos) throw ProbError(line, "the table is cut short: the last row has no line end");
    std::string current = text.substr(start, end - start);
    if (!current.empty() && current.back() == '\r') current.pop_back();
    start = end + 1;
    if (line == 1) {
      if (current != PROB_HEADER)
        throw ProbError(1, "not a zep-prob table: the first line is " + quoted(current) +
                               ", not the header 'number residue p_helix p_strand p_coil state' (tabs between)");
      continue;
    }
    rows.push_back(parse_row(current, line));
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
