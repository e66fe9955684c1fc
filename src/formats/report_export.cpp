/*
 * Writes a parsed Report as TSV or JSON text. Both walk report.residues in order and write each of
 * the five columns' fields. A field that is not shown becomes empty cells in TSV and null in JSON.
 * JSON also carries the header values and, per column, the summary's segments, written only where
 * report.shown marks the column as holding values.
 */
#include "formats/report_export.h"

#include <cstdio>

#include "io/message_text.h"

namespace zep_export {
namespace {

using results::NUM_COLUMNS;

// Column names in both formats: the nuclei as the report names them, the
// consensus in lower case like the other fields.
constexpr const char *kName[NUM_COLUMNS] = {"HA", "CA", "CO", "CB", "consensus"};

// Drops blanks and tabs at both ends; a value made only of blanks gives the empty string.
std::string trim(const std::string &s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

std::string to_tsv(const results::Report &report) {
  std::string out = "number\tresidue";
  // Two columns per report column, such as HA_index and HA_state, so the header has 2 + 10 = 12
  // fields.
  for (const char *name : kName) out += std::string("\t") + name + "_index\t" + name + "_state";
  out += "\n";
  for (const results::Residue &r : report.residues) {
    out += std::to_string(r.number) + "\t" + r.name;
    for (const results::Field &f : r.fields) {
      out += '\t';
      // A field that is not shown still writes both tabs with nothing after them, so every row
      // keeps 12 fields; an NA CB column gives two empty cells.
      if (f.shown) out += std::to_string(f.index);
      out += '\t';
      if (f.shown) out += f.letter;
    }
    out += "\n";
  }
  return out;
}

std::string to_json(const results::Report &report) {
  std::string out = "{\n  \"program\": \"zep\",\n";
  out += "  \"input\": " + io::json_string(report.input) + ",\n";
  out += "  \"date\": " + io::json_string(report.date) + ",\n";
  // Only the version is trimmed; input and date go in as the reader kept them.
  out += "  \"version\": " + io::json_string(trim(report.version)) + ",\n";
  out += "  \"residues\": [";
  // The first residue is preceded by a bare line break and every later one by a comma and line
  // break, so no trailing comma is written.
  const char *sep = "\n";
  for (const results::Residue &r : report.residues) {
    out += sep;
    sep = ",\n";
    out += "    {\"number\": " + std::to_string(r.number) + ", \"residue\": " + io::json_string(r.name);
    for (int c = 0; c < NUM_COLUMNS; c++) {
      const results::Field &f = r.fields[c];
      out += std::string(", \"") + kName[c] + "\": ";
      out += f.shown ? "{\"index\": " + std::to_string(f.index) + ", \"state\": \"" + f.letter + "\"}"
                     : std::string("null");
    }
    out += "}";
  }
  // With no residues the list closes straight after its bracket, as [].
  out += report.residues.empty() ? "],\n" : "\n  ],\n";
  out += "  \"segments\": {";
  for (int c = 0; c < NUM_COLUMNS; c++) {
    out += std::string(c ? ",\n" : "\n") + "    \"" + kName[c] + "\": ";
    // A column that is not shown is written as null; a shown column with no segments gives [].
    if (!report.shown[c]) {
      out += "null";
      continue;
    }
    out += "[";
    const char *comma = "";
    for (const results::Segment &s : report.segments[c]) {
      out += comma;
      comma = ", ";
      // The letter is written without escaping; the reader admits only H, B or C in a segment.
      out += std::string("{\"state\": \"") + s.letter + "\", \"first\": " + std::to_string(s.first) +
             ", \"last\": " + std::to_string(s.last) + "}";
    }
    out += "]";
  }
  out += "\n  }\n}\n";
  return out;
}

}  // namespace zep_export
