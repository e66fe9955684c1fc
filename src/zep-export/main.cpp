// zep-export: writes a ZEP report as TSV or JSON.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "export_format.h"
#include "formats/report_reader.h"
#include "io/input_file.h"
#include "io/message_text.h"
#include "io/output_file.h"

#ifndef ZEP_VERSION
#define ZEP_VERSION "unknown"
#endif

namespace {

const char USAGE[] =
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

struct CommandLine {
  std::string report, output, format = "tsv";
  bool help = false, version = false;
};

bool usage_error(const std::string &message) {
  std::fprintf(stderr, "zep-export: %s\nTry 'zep-export --help'.\n", io::shown(message).c_str());
  return false;
}

// "--name VALUE" or "--name=VALUE"; false when `a` is not the option.
bool option_value(const std::vector<std::string> &args, std::size_t &i, const char *shortName, const char *longName,
                  std::string &value, bool &ok) {
  const std::string &a = args[i];
  const std::string withEquals = std::string(longName) + "=";
  if (a.rfind(withEquals, 0) == 0) {
    value = a.substr(withEquals.size());
  } else if (a == longName || (shortName && a == shortName)) {
    if (i + 1 >= args.size()) {
      ok = usage_error("option '" + a + "' needs a value");
      return true;
    }
    value = args[++i];
  } else {
    return false;
  }
  if (value.empty()) ok = usage_error(std::string("option '") + longName + "' needs a value");
  return true;
}

bool parse(const std::vector<std::string> &args, CommandLine &cl) {
  bool haveReport = false, haveOutput = false, haveFormat = false, ok = true;
  for (std::size_t i = 0; i < args.size() && ok; i++) {
    const std::string &a = args[i];
    std::string value;
    if (a == "-h" || a == "--help") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (option_value(args, i, "-o", "--output", value, ok)) {
      if (haveOutput) return usage_error("the output is given twice");
      cl.output = value;
      haveOutput = true;
    } else if (option_value(args, i, nullptr, "--format", value, ok)) {
      if (haveFormat) return usage_error("the format is given twice");
      if (ok && value != "tsv" && value != "json") return usage_error("unknown format '" + value + "' (tsv or json)");
      cl.format = value;
      haveFormat = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("unknown option '" + a + "'");
    } else {
      if (haveReport) return usage_error("more than one report given ('" + cl.report + "', '" + a + "')");
      cl.report = a;
      haveReport = true;
    }
  }
  if (!ok) return false;
  if (!haveReport && !cl.help && !cl.version) return usage_error("no report file given");
  return true;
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
    std::printf("zep-export (ZEP) %s\n", ZEP_VERSION);
    return 0;
  }

  const bool fromStdin = cl.report == "-";
  const std::string name = fromStdin ? "standard input" : io::shown(cl.report);
  std::string text;
  if (!io::read_whole_file(cl.report, text, results::kMaxReportBytes)) {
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
    result = cl.format == "json" ? zep_export::to_json(report) : zep_export::to_tsv(report);
  } catch (const results::ReportError &e) {
    if (e.line() > 0)
      std::fprintf(stderr, "zep-export: %s:%d: not a ZEP report: %s\n", name.c_str(), e.line(),
                   io::shown(e.what()).c_str());
    else
      std::fprintf(stderr, "zep-export: %s: not a ZEP report: %s\n", name.c_str(), io::shown(e.what()).c_str());
    return 1;
  }

  const bool toStdout = cl.output.empty() || cl.output == "-";
  const std::string outName = toStdout ? "standard output" : io::shown(cl.output);
  if (!toStdout && !fromStdin && io::same_file(cl.report.c_str(), cl.output.c_str())) {
    std::fprintf(stderr, "zep-export: %s: is the report itself; choose another output file\n", outName.c_str());
    return 1;
  }
  if (!io::write_whole_file(cl.output, result)) {
    std::fprintf(stderr, "zep-export: %s: cannot write: %s\n", outName.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
