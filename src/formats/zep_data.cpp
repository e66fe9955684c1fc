// ZEP's shift data file:
//
//   free preamble lines (none may start with the token "#" on its own)
//   # RES HA CA CO CB          the token "#", one token ZEP skips, the columns
//       1 M    4.192   55.050  173.140   33.140
//
// Only the columns that hold a shift are named, always in the order HA CA CO
// CB N H (zep reads the first four and skips the amide N and H). A row is the residue number, the one-letter code and a
// value per column, 0.000 where nothing is assigned. ZEP splits lines at white space and takes at most 255 characters a
// token, so the free text from the entry (title, names) is put on one line and cut to fit.
#include "formats/zep_data.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace formats {
namespace {

constexpr const char *kColumnName[kColumns] = {"HA", "CA", "CO", "CB", "N", "H"};

// Entry text on one line: white space runs become one space, long words are
// cut, and the whole is kept short enough to read.
std::string one_line(const std::string &s, std::size_t max_chars = 160) {
  constexpr std::size_t max_token = 255;
  std::string out;
  std::size_t token = 0;
  for (char c : s) {
    if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
      token = 0;
    } else if (token < max_token) {
      out += c;
      ++token;
    }
    if (out.size() >= max_chars) {
      out += "...";
      break;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string named(const std::string &id, const std::string &name) {
  return name.empty() ? one_line(id) : one_line(id) + " (" + one_line(name) + ")";
}

std::string base_name(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string format_zep(const Table &t, const std::string &source) {
  std::string out;
  const std::string title = one_line(t.title);
  // A fixed first word keeps any title from starting the line with "#".
  if (t.nef) {
    out += "NEF data block " + one_line(t.entry_id) + (title.empty() ? "" : ", " + title) + "\n";
    out += "Shift list " + one_line(t.list_frame.empty() ? t.list_id : t.list_frame) + ", chain " +
           one_line(t.entity_id) + "; " +
           (t.renumbered.empty() ? "residue numbers are the sequence codes" : one_line(t.renumbered, 400)) + ".\n";
  } else {
    out += "Entry " + one_line(t.entry_id) + (title.empty() ? "" : ": " + title) + "\n";
    out += "Shift list " + named(t.list_id, t.list_frame) + ", entity " +
           (t.entity_id.empty() ? std::string("(unnamed)") : named(t.entity_id, t.entity_name));
    if (!t.assembly_id.empty()) out += ", entity assembly " + one_line(t.assembly_id);
    out += t.author_numbering ? "; residue numbers of the authors.\n" : "; residue numbers as in the entry.\n";
  }
  out += "Converted by star2zep from " + one_line(base_name(source)) +
         "; a shift of 0.000 was not assigned. Shifts in ppm.\n";
  for (const std::string &line : t.preamble) out += one_line(line, 400) + "\n";
  out += "\n";
  return out + format_zep_body(t);
}

std::string preamble_text(const std::string &text, std::size_t max_chars) { return one_line(text, max_chars); }

std::string too_many_residues(const Table &t) {
  if (t.rows.size() <= kZepMaxResidues) return "";
  return "the data file holds " + std::to_string(t.rows.size()) + " residues; zep reads at most " +
         std::to_string(kZepMaxResidues) + " (written all the same)";
}

std::string format_zep_body(const Table &t) {
  std::string out;
  append_zep_body(t, out);
  return out;
}

std::size_t zep_body_capacity(const Table &t) {
  // A row is "%5d %c" and " %8.3f" a column, longer only for a number
  // wider than its field.
  const std::size_t columns = static_cast<std::size_t>(std::count(t.present.begin(), t.present.end(), true));
  return 6 + 3 * columns + t.rows.size() * (8 + 9 * columns);
}

void append_zep_body(const Table &t, std::string &out) {
  out.reserve(out.size() + zep_body_capacity(t));
  out += "# RES";
  for (int c = 0; c < kColumns; ++c)
    if (t.present[c]) out += std::string(" ") + kColumnName[c];
  out += "\n";

  char buf[64];
  for (const Row &r : t.rows) {
    std::snprintf(buf, sizeof buf, "%5d %c", r.number, r.code);
    out += buf;
    for (int c = 0; c < kColumns; ++c) {
      if (!t.present[c]) continue;
      std::snprintf(buf, sizeof buf, " %8.3f", r.shift[c]);
      out += buf;
    }
    out += "\n";
  }
}

}  // namespace formats
