// zep-export: writes a ZEP report as TSV or JSON.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "formats/report_export.h"
#include "formats/report_reader.h"
#include "io/input_file.h"
#include "io/library.h"
#include "io/message_text.h"
#include "io/output_file.h"

#ifndef ZEP_VERSION
#define ZEP_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "Usage: zep-export REPORT [--format tsv|json] [-o OUT]\n"
    "Write a ZEP report as a table for spreadsheets, pandas or R (TSV: one row per\n"
    "residue) or as JSON (the header, the residues and the segments of the summary).\n"
    "\n"
    "  REPORT                 a report file written by zep ('-' reads standard input)\n"
    "  --format tsv|json      the output format (default: tsv)\n"
    "  -o, --output OUT       write to OUT (default: standard output)\n"
    "  -h, --help             show this help\n"
    "      --version          show the version\n"
    "\n"
    "Exit status: 0 written, 1 unreadable or malformed report or failed write,\n"
    "2 bad command line.\n";

const cli::Program kProgram{"zep-export",
                            ZEP_VERSION,
                            kUsage,
                            "report file",
                            {{"--output", 'o', true}, {"--format", 0, true, {"tsv", "json"}}}};

}  // namespace

int main(int argc, char **argv) {
  cli::Arguments args;
  if (const int status = cli::parse(kProgram, argc, argv, args); status >= 0) return status;
  const std::string format = args.value("--format", "tsv");
  const std::string reportPath = args.input, output = args.value("--output");
  io::protect(reportPath, "the report itself");
  io::protect_library();

  const bool fromStdin = reportPath == "-";
  const std::string name = fromStdin ? "standard input" : io::shown(reportPath);
  std::string text;
  if (!io::read_whole_file(reportPath, text, results::kMaxReportBytes)) {
    if (errno == EFBIG)
      std::fprintf(stderr,
                   "zep-export: %s: not a ZEP report: larger than %zu MiB (a report of 999 residues is about 70 KB)\n",
                   name.c_str(), results::kMaxReportBytes >> 20);
    else
      std::fprintf(stderr, "zep-export: %s: cannot read: %s\n", name.c_str(), io::read_failure(errno).c_str());
    return 1;
  }

  std::string result;
  try {
    const results::Report report = results::read_report(text);
    result = format == "json" ? zep_export::to_json(report) : zep_export::to_tsv(report);
  } catch (const results::ReportError &e) {
    if (e.line() > 0)
      std::fprintf(stderr, "zep-export: %s:%d: not a ZEP report: %s\n", name.c_str(), e.line(),
                   io::shown(e.what()).c_str());
    else
      std::fprintf(stderr, "zep-export: %s: not a ZEP report: %s\n", name.c_str(), io::shown(e.what()).c_str());
    return 1;
  }

  const bool toStdout = output.empty() || output == "-";
  const std::string outName = toStdout ? "standard output" : io::shown(output);
  if (const std::string refused = io::refusal(output); !toStdout && !refused.empty()) {
    std::fprintf(stderr, "zep-export: %s: %s\n", outName.c_str(), refused.c_str());
    return 1;
  }
  if (!io::write_whole_file(output, result)) {
    std::fprintf(stderr, "zep-export: %s: cannot write: %s\n", outName.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
