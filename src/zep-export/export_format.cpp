/*
 * Turns a parsed report into TSV or JSON text. to_tsv writes a header, then one row per residue
 * with an index and a structure cell for each column of kName. to_json writes the header fields,
 * one object per residue and each column's segments. Both write a field only when its `shown` flag
 * is set: TSV leaves the cells empty, JSON writes null. json_string quotes every text field, and
 * utf8_length decides which bytes above 0x7f are copied as they are.
 */
#include "export_format.h"

#include <cstdio>

namespace zep_export {
namespace {

using results::NUM_COLUMNS;

// Column names in both formats: the nuclei as the report names them, the
// consensus in lower case like the other fields.
constexpr const char *kName[NUM_COLUMNS] = {"HA", "CA", "CO", "CB", "consensus"};

// Strips spaces and tabs at both ends, e.g. "  1.2 \t" gives "1.2"; an empty or all-blank string
// gives "".
std::string trim(const std::string &s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t utf8_length(const std::string &s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: F0 to F4 four bytes, E0 to EF three, C2 to DF two; 80 to C1
  // give 0.
  const std::size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
  // A sequence cut short by the end of the string counts as invalid.
  if (n == 0 || i + n > s.size()) return 0;
  // Each continuation byte must be 10xxxxxx, so "\xc3\xa9" gives 2 but "\xc3A" gives 0.
  for (std::size_t k = 1; k < n; k++)
    if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
  return n;
}

// A JSON string. Bytes that are not UTF-8 become U+FFFD, so the document
// stays valid whatever the report's input name holds.
std::string json_string(const std::string &s) {
  std::string out = "\"";
  char buf[8];
  for (std::size_t i = 0; i < s.size(); i++) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const std::size_t n = utf8_length(s, i)) {
      out.append(s, i, n);
      // Skips the continuation bytes; the loop's own increment passes the last one.
      i += n - 1;
    } else {
      // Only this one byte is replaced; the next byte is tried again as a possible start.
      out += "\\ufffd";
    }
  }
  return out + "\"";
}

}  // namespace

std::string to_tsv(const results::Report &report) {
  std::string out = "number\tresidue";
  // Gives "number", "residue" and then a pair per column, e.g. "HA_index" and "HA_structure": 12
  // columns in all.
  for (const char *name : kName) out += std::string("\t") + name + "_index\t" + name + "_structure";
  out += "\n";
  for (const results::Residue &r : report.residues) {
    out += std::to_string(r.number) + "\t" + r.name;
    for (const results::Field &f : r.fields) {
      out += '\t';
      // A field not shown leaves both of its cells empty, so the later columns keep their place.
      if (f.shown) out += std::to_string(f.index);
      out += '\t';
      if (f.shown) out += f.letter;
    }
    out += "\n";
  }
  return out;
}

std::string to_json(const results::Report &report) {
  std::string out = "{\n";
  out += "  \"input\": " + json_string(report.input) + ",\n";
  out += "  \"date\": " + json_string(report.date) + ",\n";
  out += "  \"version\": " + json_string(trim(report.version)) + ",\n";
  out += "  \"residues\": [";
  // The separator is a newline before the first residue and ",\n" after that, so commas fall only
  // between objects.
  const char *sep = "\n";
  for (const results::Residue &r : report.residues) {
    out += sep;
    sep = ",\n";
    out += "    {\"number\": " + std::to_string(r.number) + ", \"residue\": " + json_string(r.name);
    for (int c = 0; c < NUM_COLUMNS; c++) {
      const results::Field &f = r.fields[c];
      out += std::string(", \"") + kName[c] + "\": ";
      out += f.shown ? "{\"index\": " + std::to_string(f.index) + ", \"structure\": \"" + f.letter + "\"}"
                     : std::string("null");
    }
    out += "}";
  }
  // No residues gives "[]," on one line.
  out += report.residues.empty() ? "],\n" : "\n  ],\n";
  out += "  \"segments\": {";
  for (int c = 0; c < NUM_COLUMNS; c++) {
    out += std::string(c ? ",\n" : "\n") + "    \"" + kName[c] + "\": ";
    // A column the report does not show is null, which keeps it apart from a shown column with no
    // segments ([]).
    if (!report.shown[c]) {
      out += "null";
      continue;
    }
    out += "[";
    const char *comma = "";
    for (const results::Segment &s : report.segments[c]) {
      out += comma;
      comma = ", ";
      out += std::string("{\"structure\": \"") + s.letter + "\", \"first\": " + std::to_string(s.first) +
             ", \"last\": " + std::to_string(s.last) + "}";
    }
    out += "]";
  }
  out += "\n  }\n}\n";
  return out;
}

}  // namespace zep_export
