// zep-plot: draws a ZEP report as a standalone SVG picture.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "report_reader.hpp"
#include "svg_plot.hpp"

#ifndef ZEP_VERSION
#define ZEP_VERSION "unknown"
#endif

namespace {

const char USAGE[] =
    "Usage: zep-plot REPORT [-o OUT.svg]\n"
    "Draw a ZEP report as an SVG picture: a track of index bars per nucleus,\n"
    "the consensus as helix blocks and strand arrows, residue numbers, a legend.\n"
    "\n"
    "  REPORT                 a report file written by zep ('-' reads standard input)\n"
    "  -o, --output OUT.svg   write the picture to OUT.svg (default: standard output)\n"
    "  -h, --help             show this help\n"
    "      --version          show the version\n"
    "\n"
    "Exit status: 0 picture written, 1 unreadable or malformed report or failed write,\n"
    "2 bad command line.\n";

struct CommandLine {
  std::string report, output;
  bool help = false, version = false;
};

bool usage_error(const std::string &message) {
  std::fprintf(stderr, "zep-plot: %s\nTry 'zep-plot --help'.\n", message.c_str());
  return false;
}

bool parse(const std::vector<std::string> &args, CommandLine &cl) {
  bool haveReport = false, haveOutput = false;
  for (std::size_t i = 0; i < args.size(); i++) {
    const std::string &a = args[i];
    if (a == "-h" || a == "--help") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "-o" || a == "--output" || a.rfind("--output=", 0) == 0) {
      if (haveOutput) return usage_error("the output is given twice");
      // Only the --output=NAME form has '=' at index 8, the byte right after "--output".
      if (a.size() > 9 && a[8] == '=') {
        cl.output = a.substr(9);
      } else if (i + 1 < args.size()) {
        cl.output = args[++i];
      } else {
        return usage_error("option '" + a + "' needs a file name");
      }
      if (cl.output.empty()) return usage_error("the output file name is empty");
      haveOutput = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("unknown option '" + a + "'");
    } else {
      if (haveReport) return usage_error("more than one report given ('" + cl.report + "', '" + a + "')");
      cl.report = a;
      haveReport = true;
    }
  }
  // --help or --version alone needs no report, because main answers them before reading any file,
  // and help is checked first.
  if (!haveReport && !cl.help && !cl.version) return usage_error("no report file given");
  return true;
}

bool read_all(std::FILE *f, std::string &text) {
  char buffer[65536];
  // fread returns 0 both at the end of the file and on an error, so ferror tells the two apart.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  return !std::ferror(f);
}

}  // namespace

int main(int argc, char **argv) {
  CommandLine cl;
  // parse has already printed its message, and 2 is the bad-command-line status that USAGE lists.
  if (!parse(std::vector<std::string>(argv + 1, argv + argc), cl)) return 2;
  if (cl.help) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("zep-plot (ZEP) %s\n", ZEP_VERSION);
    return 0;
  }

  const bool fromStdin = cl.report == "-";
  const std::string name = fromStdin ? "standard input" : cl.report;
  std::string text;
  std::FILE *in = fromStdin ? stdin : std::fopen(cl.report.c_str(), "rb");
  if (in == nullptr || !read_all(in, text)) {
    std::fprintf(stderr, "zep-plot: %s: cannot read: %s\n", name.c_str(), std::strerror(errno));
    return 1;
  }
  if (!fromStdin) std::fclose(in);

  std::string svg;
  try {
    // A malformed report surfaces as a ReportError thrown from either call. A positive line() adds
    // that line number to the message.
    svg = zep_plot::render_svg(zep_plot::read_report(text));
  } catch (const zep_plot::ReportError &e) {
    if (e.line() > 0)
      std::fprintf(stderr, "zep-plot: %s:%d: not a ZEP report: %s\n", name.c_str(), e.line(), e.what());
    else
      std::fprintf(stderr, "zep-plot: %s: not a ZEP report: %s\n", name.c_str(), e.what());
    return 1;
  }

  // Writing the picture over its own report would lose the report.
  std::error_code ec;
  // This check runs before fopen with "wb", which would empty the report. Given ec, equivalent
  // returns false rather than throwing when the paths cannot be compared, so a new output file
  // passes.
  if (!cl.output.empty() && cl.output != "-" && !fromStdin && std::filesystem::equivalent(cl.report, cl.output, ec)) {
    std::fprintf(stderr, "zep-plot: %s: is the report itself; choose another output file\n", cl.output.c_str());
    return 1;
  }
  // No -o and "-o -" both mean standard output.
  const bool toStdout = cl.output.empty() || cl.output == "-";
  std::FILE *out = toStdout ? stdout : std::fopen(cl.output.c_str(), "wb");
  bool ok = out != nullptr && std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
  // The flush or close commits the buffered bytes, so its failure also fails the write. It is
  // evaluated before ok, so the file is closed even after a short fwrite.
  ok = (out != nullptr && (toStdout ? std::fflush(out) : std::fclose(out)) == 0) && ok;
  if (!ok) {
    std::fprintf(stderr, "zep-plot: %s: cannot write: %s\n", toStdout ? "standard output" : cl.output.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
