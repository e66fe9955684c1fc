/*
 * Builds inputs and reads outputs for the zep-plot tests. It runs the plot binary as a child
 * through run_zep, using the default RunOptions except for the program. It supplies a fixed report
 * text that tests break one line at a time, and it pulls integer attributes back out of SVG text.
 * The functions share no state and can be called in any order.
 */
#include "plot_test_util.h"

#include <sstream>

// Only program, args and cwd are set. VELDMARK_LIB and TERM keep the RunOptions defaults, and
// input stays empty, so the child's standard input ends at once.
RunResult run_plot(const std::vector<std::string> &args, const std::string &cwd) {
  RunOptions options;
  options.program = ZEP_PLOT_BINARY;
  options.args = args;
  options.cwd = cwd;
  return run_zep(options);
}

std::string small_report() {
  return "#\n"
         "#\n"
         "############################################################################\n"
         "#  Program...:                        ZEP\n"
         "#  Version...:                         2.1\n"
         "#  Location..:                 ZEP project\n"
         "#                          Secondary structure from\n"
         "#                              backbone chemical shifts\n"
         "#  Input.....:                 three.txt\n"
         "#  Date......:                 Sat Dec 12 13:34:41 2026\n"
         "#############################################################################\n"
         "#\n"
         "#\n"
         "#     A       HA       CA       CO       CB       Consensus\n"
         "#\n"
         "1     M       0 C      0 C      0 C      0 C         0 C \n"
         "2     Q      -1 H      1 H      1 H     -1 H        -1 H \n"
         "3     I       0 C      0 C      0 C      0 C         0 C \n"
         "#\n"
         "#\n"
         "#\n"
         "############################################################################\n"
         "#\n"
         "#                    Secondary Structure Summary\n"
         "#\n"
         "#\n"
         "#\n"
         "#\n"
         "#       HA     |      CA      |      CO      |      CB      |  Consensus   |\n"
         "#---------------------------------------------------------------------------\n"
         "# C   1 -   1  | C   1 -   1  | C   1 -   1  | C   1 -   1  | C   1 -   1  | \n"
         "# H   2 -   2  | H   2 -   2  | H   2 -   2  | H   2 -   2  | H   2 -   2  | \n"
         "# C   3 -   3  | C   3 -   3  | C   3 -   3  | C   3 -   3  | C   3 -   3  | \n"
         "# \n";
}

std::string replace_line(const std::string &text, int line, const std::string &replacement) {
  std::istringstream in(text);
  std::string out, l;
  // Lines are counted from 1. A line of 0 or past the end replaces nothing, but each line is still
  // rewritten with a newline, so a text without a final newline gains one. For example,
  // replace_line("a\nb\n", 2, "") gives "a\n".
  for (int n = 1; std::getline(in, l); n++) {
    if (n != line)
      out += l + "\n";
    else if (!replacement.empty())
      out += replacement + "\n";
  }
  return out;
}

int svg_attribute(const std::string &svg, const std::string &name) {
  std::size_t at = svg.find(" " + name + "=\"");
  if (at == std::string::npos) return -1;
  // The search includes the leading space and the opening quote, so "stroke-width" does not match
  // "width". The value starts name.size() + 3 past the match: one for the space, two for = and the
  // quote. For ' width="760"', stoi reads "760\"..." and stops at the quote, giving 760. A value
  // that does not start with a number makes stoi throw.
  return std::stoi(svg.substr(at + name.size() + 3));
}
