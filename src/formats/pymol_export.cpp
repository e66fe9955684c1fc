#include "formats/pymol_export.h"

#include <cstdio>

#include "io/message_text.h"

namespace zep_export {
namespace {

// The picture's colours (zep-plot), so that a structure and its plot agree.
struct Colour {
  const char *name, *hex, *meaning;
  int r, g, b;
};
constexpr Colour kColours[] = {
    {"zep_helix", "#d55e00", "helix (H)", 0xd5, 0x5e, 0x00},
    {"zep_strand", "#0072b2", "strand (B)", 0x00, 0x72, 0xb2},
    {"zep_coil", "#9a9a9a", "coil (C)", 0x9a, 0x9a, 0x9a},
    {"zep_nodata", "#bbbbbb", "no prediction", 0xbb, 0xbb, 0xbb},
};
enum { HELIX, STRAND, COIL, NO_DATA };

int colour_of(char letter) { return letter == 'H' ? HELIX : letter == 'B' ? STRAND : COIL; }

// The certainty (the probability of the state shown) in three steps, so
// that neighbours share a step and the script stays a list of ranges; a
// residue without prediction is opaque, like a certain one.
constexpr double kTransparency[] = {0.0, 0.3, 0.6};
int step_of(const results::ProbRow &row) {
  if (!row.predicted) return 0;
  const double p = row.state == 'H' ? row.helix : row.state == 'B' ? row.strand : row.coil;
  return p >= 0.8 ? 0 : p >= 0.6 ? 1 : 2;
}

// A residue number in a selection: PyMOL reads '-' as a range, so a
// negative number's sign is escaped.
std::string resi(long long n) {
  std::string text = n < 0 ? "\\-" : "";
  text += std::to_string(n < 0 ? -n : n);
  return text;
}

// Runs of residues with the same value and consecutive numbers, as
// "first-last" (or "first") in structure numbering.
struct Run {
  int value;
  long long first, last;
};
template <typename ValueOf>
std::vector<Run> runs(const results::Report &report, long offset, ValueOf value_of) {
  std::vector<Run> out;
  for (std::size_t i = 0; i < report.residues.size(); i++) {
    const long long n = static_cast<long long>(report.residues[i].number) + offset;
    const int value = value_of(i);
    if (!out.empty() && out.back().value == value && out.back().last + 1 == n)
      out.back().last = n;
    else
      out.push_back({value, n, n});
  }
  return out;
}

std::string range(const Run &run) {
  std::string text = resi(run.first);
  if (run.last != run.first) {
    text += '-';
    text += resi(run.last);
  }
  return text;
}

// Text in a comment line: PyMOL ends a command, even a comment, at ';',
// so a name holding one would run what follows it.
std::string comment_text(const std::string &text) {
  std::string out;
  for (const char c : io::shown(text)) {
    if (c == ';')
      out += "\\x3b";
    else
      out += c;
  }
  return out;
}

std::string fixed3(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", x);
  return text;
}

}  // namespace

bool pymol_chain_ok(const std::string &chain) {
  if (chain.empty() || chain.size() > 4) return false;
  for (const char c : chain)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string to_pymol(const results::Report &report, const std::vector<results::ProbRow> *prob,
                     const PymolOptions &options) {
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict)
  // about a literal joined to a temporary string.
  std::string out = "# PyMOL script written by zep-export from the ZEP report ";
  out += comment_text(options.report);
  out += "\n# (input ";
  out += comment_text(report.input);
  out += ")";
  if (prob != nullptr) {
    out += " and zep-prob's table ";
    out += comment_text(options.table);
  }
  out += ".\n# Load the structure first, then run this script (@script.pml,\n";
  out += "# or: pymol structure.pdb script.pml).\n#\n";
  out += prob != nullptr ? "# Colours: zep-prob's state of each residue.\n" : "# Colours: the report's consensus.\n";
  for (int c = 0; c < 4; c++) {
    out += "#   ";
    out += kColours[c].name;
    out.append(12 - std::char_traits<char>::length(kColours[c].name), ' ');
    out += kColours[c].hex;
    out += "  ";
    out += kColours[c].meaning;
    if (c == NO_DATA)
      out += prob != nullptr ? " (state -: no shift at the residue or its neighbours)"
                             : " (consensus NA: fewer than three nuclei measured)";
    out += "\n";
  }
  if (prob != nullptr)
    out +=
        "# Cartoon transparency: the certainty of the state shown (its probability):\n"
        "#   0 from 0.8, 0.3 from 0.6 to 0.8, 0.6 below 0.6, no prediction 0.\n";
  out += "# Residue numbers: structure = report";
  if (options.offset != 0) {
    out += options.offset > 0 ? " + " : " - ";
    out += std::to_string(options.offset > 0 ? options.offset : -options.offset);
  }
  if (options.chain.empty()) {
    out += ", every chain.\n";
  } else {
    out += ", chain ";
    out += options.chain;
    out += ".\n";
  }
  out += "# Residues of the structure that the report does not list keep their colour.\n";

  for (const Colour &c : kColours) {
    out += "set_color ";
    out += c.name;
    out += ", [";
    out += fixed3(c.r / 255.0);
    out += ", ";
    out += fixed3(c.g / 255.0);
    out += ", ";
    out += fixed3(c.b / 255.0);
    out += "]\n";
  }

  // Ligands and waters may share residue numbers with the chain.
  std::string scope = ", polymer and ";
  if (!options.chain.empty()) {
    scope += "chain ";
    scope += options.chain;
    scope += " and ";
  }
  scope += "resi ";
  const auto colours = runs(report, options.offset, [&](std::size_t i) {
    if (prob != nullptr) return (*prob)[i].predicted ? colour_of((*prob)[i].state) : int{NO_DATA};
    const results::Field &f = report.residues[i].fields[results::CONSENSUS];
    return f.shown ? colour_of(f.letter) : int{NO_DATA};
  });
  for (const Run &run : colours) {
    out += "color ";
    out += kColours[run.value].name;
    out += scope;
    out += range(run);
    out += "\n";
  }
  if (prob != nullptr)
    for (const Run &run : runs(report, options.offset, [&](std::size_t i) { return step_of((*prob)[i]); })) {
      out += "set cartoon_transparency, ";
      out += fixed3(kTransparency[run.value]).substr(0, 3);
      out += scope;
      out += range(run);
      out += "\n";
    }
  return out;
}

}  // namespace zep_export
