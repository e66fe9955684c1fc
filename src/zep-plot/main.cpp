// zep-plot: draws a ZEP report as a standalone SVG picture.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/prob_table.h"
#include "formats/report_reader.h"
#include "io/input_file.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "plot/svg_plot.h"

#ifndef ZEP_VERSION
#define ZEP_VERSION "unknown"
#endif

namespace {

const char USAGE[] =
    "Usage: zep-plot REPORT [-o OUT.svg] [--prob FILE]\n"
    "Draw a ZEP report as an SVG picture: a track of index bars per nucleus,\n"
    "the consensus as helix blocks and strand arrows, residue numbers, a legend.\n"
    "\n"
    "  REPORT                 a report file written by zep ('-' reads standard input)\n"
    "  -o, --output OUT.svg   write the picture to OUT.svg (default: standard output)\n"
    "      --prob FILE        draw zep-prob's probabilities (its TSV for the same\n"
    "                         data) as a band under the consensus\n"
    "  -h, --help             show this help\n"
    "      --version          show the version\n"
    "\n"
    "Exit status: 0 picture written, 1 unreadable or malformed report or probabilities\n"
    "or failed write, 2 bad command line.\n";

struct CommandLine {
  std::string report, output, prob;
  bool help = false, version = false;
};

bool usage_error(const std::string &message) {
  std::fprintf(stderr, "zep-plot: %s\nTry 'zep-plot --help'.\n", io::shown(message).c_str());
  return false;
}

bool parse(const std::vector<std::string> &args, CommandLine &cl) {
  bool haveReport = false, haveOutput = false, haveProb = false;
  for (std::size_t i = 0; i < args.size(); i++) {
    const std::string &a = args[i];
    if (a == "-h" || a == "--help") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "-o" || a == "--output" || a.rfind("--output=", 0) == 0) {
      if (haveOutput) return usage_error("the output is given twice");
      if (a.size() > 9 && a[8] == '=') {
        cl.output = a.substr(9);
      } else if (i + 1 < args.size()) {
        cl.output = args[++i];
      } else {
        return usage_error("option '" + a + "' needs a file name");
      }
      if (cl.output.empty()) return usage_error("the output file name is empty");
      haveOutput = true;
    } else if (a == "--prob" || a.rfind("--prob=", 0) == 0) {
      if (haveProb) return usage_error("the probabilities are given twice");
      if (a.size() > 6 && a[6] == '=') {
        cl.prob = a.substr(7);
      } else if (i + 1 < args.size()) {
        cl.prob = args[++i];
      } else {
        return usage_error("option '" + a + "' needs a file name");
      }
      if (cl.prob.empty()) return usage_error("the probabilities' file name is empty");
      haveProb = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("unknown option '" + a + "'");
    } else {
      if (haveReport) return usage_error("more than one report given ('" + cl.report + "', '" + a + "')");
      cl.report = a;
      haveReport = true;
    }
  }
  if (!haveReport && !cl.help && !cl.version) return usage_error("no report file given");
  if (haveReport && haveProb && cl.report == "-" && cl.prob == "-")
    return usage_error("the report and the probabilities cannot both be standard input");
  return true;
}

// Every message may carry text of the report or a file name.
void say(const std::string &message) { std::fprintf(stderr, "zep-plot: %s\n", io::shown(message).c_str()); }

// The whole file `path` ("-": standard input) into `text`; `what` names
// it in the message for a file too large ("ZEP report"), with a size it
// would have.
bool read_input(const std::string &path, const char *what, const char *size_hint, std::string &text) {
  const std::string name = path == "-" ? "standard input" : path;
  if (io::read_whole_file(path, text, results::kMaxReportBytes)) return true;
  if (errno == EFBIG)
    say(name + ": not a " + what + ": larger than " + std::to_string(results::kMaxReportBytes >> 20) + " MiB (" +
        size_hint + ")");
  else
    say(name + ": cannot read: " + io::read_failure(errno));
  return false;
}

// Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) about
// a literal joined to a temporary string.
std::string at_line(const std::string &name, int line) {
  std::string where = name;
  if (line > 0) {
    where += ':';
    where += std::to_string(line);
  }
  return where;
}

int run(const CommandLine &cl) {
  const bool fromStdin = cl.report == "-";
  const std::string name = fromStdin ? "standard input" : cl.report;
  std::string text;
  if (!read_input(cl.report, "ZEP report", "a report of 999 residues is about 70 KB", text)) return 1;
  results::Report report;
  try {
    report = results::read_report(text);
  } catch (const results::ReportError &e) {
    say(at_line(name, e.line()) + ": not a ZEP report: " + e.what());
    return 1;
  }

  std::vector<results::ProbRow> prob;
  if (!cl.prob.empty()) {
    const std::string probName = cl.prob == "-" ? "standard input" : cl.prob;
    std::string probText;
    if (!read_input(cl.prob, "zep-prob table", "a table of 999 residues is about 30 KB", probText)) return 1;
    try {
      prob = results::read_prob_table(probText);
      results::check_prob_residues(report, prob);
    } catch (const results::ProbError &e) {
      say(at_line(probName, e.line()) + ": " + e.what());
      return 1;
    }
  }
  const std::string svg = plot::render_svg(report, cl.prob.empty() ? nullptr : &prob);

  // Writing the picture over its own report would lose the report.
  const bool toStdout = cl.output.empty() || cl.output == "-";
  if (!toStdout && !fromStdin && io::same_file(cl.report.c_str(), cl.output.c_str())) {
    say(cl.output + ": is the report itself; choose another output file");
    return 1;
  }
  if (!toStdout && !cl.prob.empty() && cl.prob != "-" && io::same_file(cl.prob.c_str(), cl.output.c_str())) {
    say(cl.output + ": is the probabilities' file itself; choose another output file");
    return 1;
  }
  if (!io::write_whole_file(toStdout ? std::string() : cl.output, svg)) {
    say((toStdout ? std::string("standard output") : cl.output) + ": cannot write: " + std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  CommandLine cl;
  if (!parse(std::vector<std::string>(argv + 1, argv + argc), cl)) return 2;
  if (cl.help) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("zep-plot (ZEP) %s\n", ZEP_VERSION);
    return 0;
  }
  // Allocation fails only for memory the process is refused; it is told,
  // not left to abort.
  try {
    return run(cl);
  } catch (const std::bad_alloc &) {
    say((cl.report == "-" ? std::string("standard input") : cl.report) + ": out of memory");
    return 1;
  }
}
