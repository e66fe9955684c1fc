// zep-export: writes a ZEP report as TSV, JSON or a PyMOL script.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "formats/prob_table.h"
#include "formats/pymol_export.h"
#include "formats/report_export.h"
#include "formats/report_reader.h"
#include "io/input_file.h"
#include "io/library.h"
#include "io/message_text.h"
#include "io/output_file.h"

#ifndef ZEP_VERSION
// The fallback when the build defines no version.
#define ZEP_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "Usage: zep-export REPORT [--format tsv|json|pymol] [--prob FILE] [--chain ID] [--offset N] [-o OUT]\n"
    "Write a ZEP report as a table for spreadsheets, pandas or R (TSV: one row per\n"
    "residue), as JSON (the header, the residues and the segments of the summary)\n"
    "or as a PyMOL script that colours a loaded structure by the predicted states.\n"
    "\n"
    "  REPORT                 a report file written by zep ('-' reads standard input)\n"
    "  --format tsv|json|pymol  the output format (default: tsv)\n"
    "  -o, --output OUT       write to OUT (default: standard output)\n"
    "  -h, --help             show this help\n"
    "      --version          show the version\n"
    "With --format pymol only:\n"
    "      --prob FILE        colour by zep-prob's states (its TSV for the same data)\n"
    "                         with their certainty as the cartoon's transparency,\n"
    "                         not by the report's consensus\n"
    "      --chain ID         colour chain ID only (letters and digits, at most 4)\n"
    "      --offset N         the structure numbers residues as the report + N\n"
    "\n"
    "Exit status: 0 written, 1 unreadable or malformed report or table, a table not\n"
    "of this report, or failed write, 2 bad command line.\n";

// Each option gives its long name, a short letter (0 for none) and whether it takes a value;
// --format also lists the words it accepts.
const cli::Program kProgram{"zep-export",
                            ZEP_VERSION,
                            kUsage,
                            "report file",
                            {{"--output", 'o', true},
                             {"--format", 0, true, {"tsv", "json", "pymol"}},
                             {"--prob", 0, true},
                             {"--chain", 0, true},
                             {"--offset", 0, true}}};

// "-12" or "40": a whole number small enough that any residue number plus it
// is still one.
bool offset_value(const std::string &text, long &offset) {
  char *end = nullptr;
  // Cleared first, so that ERANGE can only come from this strtol call.
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  // strtol on empty text leaves `end` at the terminator, so the emptiness test is needed. strtol
  // would also skip a leading space or take a '+', so those are refused. Examples: "40" passes,
  // "4x" stops at 'x' and fails, "+4" fails.
  if (text.empty() || text[0] == ' ' || text[0] == '+' || *end != '\0' || errno == ERANGE || n < -1000000000L ||
      n > 1000000000L)
    return false;
  offset = n;
  return true;
}

// Messages name a file so; "-" is standard input.
std::string name_of(const std::string &path) { return path == "-" ? "standard input" : io::shown(path); }

std::string at_line(const std::string &name, int line) {
  std::string where = name;
  if (line > 0) {
    where += ':';
    where += std::to_string(line);
  }
  return where;
}

}  // namespace

int main(int argc, char **argv) {
  cli::Arguments args;
  // A status of zero or more ends the run with that status; a negative one lets the run go on.
  if (const int status = cli::parse(kProgram, argc, argv, args); status >= 0) return status;
  const std::string format = args.value("--format", "tsv");
  const std::string reportPath = args.input, output = args.value("--output"), probPath = args.value("--prob");
  // The PyMOL-only options are refused with any other format, even when the default tsv is chosen
  // silently.
  for (const char *option : {"--prob", "--chain", "--offset"})
    if (args.given(option) && format != "pymol")
      return cli::usage_error(kProgram, std::string(option) + " goes with --format pymol only");
  zep_export::PymolOptions pymol;
  if (args.given("--offset") && !offset_value(args.value("--offset"), pymol.offset))
    return cli::usage_error(kProgram, "--offset takes a whole number from -1000000000 to 1000000000, not '" +
                                          io::shown(args.value("--offset")) + "'");
  pymol.chain = args.value("--chain");
  if (args.given("--chain") && !zep_export::pymol_chain_ok(pymol.chain))
    return cli::usage_error(
        kProgram, "--chain takes a chain ID of 1 to 4 letters or digits, not '" + io::shown(pymol.chain) + "'");
  // Standard input can be read only once.
  if (reportPath == "-" && probPath == "-")
    return cli::usage_error(kProgram, "the report and the probabilities cannot both be standard input");
  // Names the inputs, so that io::refusal can later refuse an output path that would overwrite one
  // of them.
  io::protect(reportPath, "the report itself");
  if (!probPath.empty()) io::protect(probPath, "the probabilities' file itself");
  io::protect_library();

  const bool fromStdin = reportPath == "-";
  const std::string name = fromStdin ? "standard input" : io::shown(reportPath);
  std::string text;
  // The read is capped at kMaxReportBytes; EFBIG means the cap was passed, which is reported as
  // not a report rather than as a read error.
  if (!io::read_whole_file(reportPath, text, results::kMaxReportBytes)) {
    if (errno == EFBIG)
      std::fprintf(stderr,
                   "zep-export: %s: not a ZEP report: larger than %zu MiB (a report of 999 residues is about 70 KB)\n",
                   name.c_str(), results::kMaxReportBytes >> 20);
    else
      std::fprintf(stderr, "zep-export: %s: cannot read: %s\n", name.c_str(), io::read_failure(errno).c_str());
    return 1;
  }

  std::string probText;
  // The table is read only with --prob, under the same cap.
  if (!probPath.empty() && !io::read_whole_file(probPath, probText, results::kMaxReportBytes)) {
    if (errno == EFBIG)
      std::fprintf(
          stderr,
          "zep-export: %s: not a zep-prob table: larger than %zu MiB (a table of 999 residues is about 30 KB)\n",
          name_of(probPath).c_str(), results::kMaxReportBytes >> 20);
    else
      std::fprintf(stderr, "zep-export: %s: cannot read: %s\n", name_of(probPath).c_str(),
                   io::read_failure(errno).c_str());
    return 1;
  }

  std::string result;
  try {
    // A ReportError thrown here is caught at the outer handler. ProbError is caught further in, so
    // its message names the table and not the report.
    const results::Report report = results::read_report(text);
    if (format == "pymol") {
      // The raw path is kept here, unlike `name`, which went through io::shown.
      pymol.report = fromStdin ? "standard input" : reportPath;
      std::vector<results::ProbRow> prob;
      if (!probPath.empty()) {
        pymol.table = probPath == "-" ? "standard input" : probPath;
        try {
          prob = results::read_prob_table(probText);
          results::check_prob_residues(report, prob);
        } catch (const results::ProbError &e) {
          std::fprintf(stderr, "zep-export: %s: %s\n", at_line(name_of(probPath), e.line()).c_str(),
                       io::shown(e.what()).c_str());
          return 1;
        }
      }
      // Without --prob this gets nullptr, so the script colours by the report's consensus.
      result = zep_export::to_pymol(report, probPath.empty() ? nullptr : &prob, pymol);
    } else {
      // Any format other than json reaching this point is tsv.
      result = format == "json" ? zep_export::to_json(report) : zep_export::to_tsv(report);
    }
  } catch (const results::ReportError &e) {
    // A line of 0 means the error is not tied to one line, so no ":N" is written.
    if (e.line() > 0)
      std::fprintf(stderr, "zep-export: %s:%d: not a ZEP report: %s\n", name.c_str(), e.line(),
                   io::shown(e.what()).c_str());
    else
      std::fprintf(stderr, "zep-export: %s: not a ZEP report: %s\n", name.c_str(), io::shown(e.what()).c_str());
    return 1;
  }

  // An empty path or "-" both mean standard output.
  const bool toStdout = output.empty() || output == "-";
  const std::string outName = toStdout ? "standard output" : io::shown(output);
  // The refusal is checked only for a real file, e.g. -o naming the report itself.
  if (const std::string refused = io::refusal(output); !toStdout && !refused.empty()) {
    std::fprintf(stderr, "zep-export: %s: %s\n", outName.c_str(), refused.c_str());
    return 1;
  }
  // Nothing is written unless the report, and the table if given, were read and parsed.
  if (!io::write_whole_file(output, result)) {
    std::fprintf(stderr, "zep-export: %s: cannot write: %s\n", outName.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
