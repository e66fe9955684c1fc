// zep-plot: draws a ZEP report as a standalone SVG picture.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "formats/prob_table.h"
#include "formats/report_reader.h"
#include "io/input_file.h"
#include "io/library.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "model/model.h"
#include "plot/svg_plot.h"
#include "plot/unassigned.h"

#ifndef ZEP_VERSION
#define ZEP_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "Usage: zep-plot REPORT [-o OUT.svg] [--prob FILE] [--data FILE [--shifts WHICH] [--model FILE]] [--title TEXT]\n"
    "Draw a ZEP report as an SVG picture: a track of index bars per nucleus,\n"
    "the consensus as helix blocks and strand arrows, residue numbers, a legend.\n"
    "\n"
    "  REPORT                 a report file written by zep ('-' reads standard input)\n"
    "  -o, --output OUT.svg   write the picture to OUT.svg (default: standard output)\n"
    "      --prob FILE        draw zep-prob's probabilities (its TSV for the same\n"
    "                         data) as a band under the consensus; a residue with\n"
    "                         no shift at itself or its neighbours shows no data\n"
    "      --data FILE        the ZEP data file the report was made from: a bar\n"
    "                         whose shift it lacks (0.0) is drawn hollow, since zep\n"
    "                         filled that index in from the other nuclei; a panel\n"
    "                         of secondary shifts stands above the tracks\n"
    "      --shifts WHICH     the panel(s): CA-CB (default), CA, CB, CO, HA, N, H,\n"
    "                         or all (CA-CB, then every nucleus of the data file)\n"
    "      --model FILE       the model whose random-coil shifts the secondary\n"
    "                         shifts are taken from (default: as zep-prob's)\n"
    "      --title TEXT       the picture's title (default with --data: the data\n"
    "                         file's first line, the protein's name)\n"
    "  -h, --help             show this help\n"
    "      --version          show the version\n"
    "\n"
    "Exit status: 0 picture written, 1 unreadable or malformed report, probabilities\n"
    "or data file, a table or data file not of this report, or failed write, 2 bad\n"
    "command line.\n";

const cli::Program kProgram{"zep-plot",
                            ZEP_VERSION,
                            kUsage,
                            "report file",
                            {{"--output", 'o', true},
                             {"--prob", 0, true},
                             {"--data", 0, true},
                             {"--shifts", 0, true, plot::SHIFT_CHOICES},
                             {"--model", 0, true},
                             {"--title", 0, true}}};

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

// The model file at `path`, as zep-prob reads it; false after the message.
bool read_model(const std::string &path, model::Model &m) {
  std::FILE *file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    say(path + ": cannot read the model: " + io::read_failure(errno));
    return false;
  }
  std::string error;
  const bool read = model::read_model(file, path.c_str(), m, error);
  std::fclose(file);
  if (!read) say(error);
  return read;
}

int run(const cli::Arguments &args) {
  const std::string reportPath = args.input, probPath = args.value("--prob"), dataPath = args.value("--data"),
                    output = args.value("--output");
  io::protect(reportPath, "the report itself");
  if (!probPath.empty()) io::protect(probPath, "the probabilities' file itself");
  if (!dataPath.empty()) io::protect(dataPath, "the data file itself");
  const std::string modelPath = dataPath.empty() ? std::string() : io::model_path(args.value("--model"));
  if (!modelPath.empty()) io::protect(modelPath, "the model file");
  io::protect_library();
  const bool fromStdin = reportPath == "-";
  const std::string name = fromStdin ? "standard input" : reportPath;
  std::string text;
  if (!read_input(reportPath, "ZEP report", "a report of 999 residues is about 70 KB", text)) return 1;
  results::Report report;
  try {
    report = results::read_report(text);
  } catch (const results::ReportError &e) {
    say(at_line(name, e.line()) + ": not a ZEP report: " + e.what());
    return 1;
  }

  std::vector<results::ProbRow> prob;
  if (!probPath.empty()) {
    const std::string probName = probPath == "-" ? "standard input" : probPath;
    std::string probText;
    if (!read_input(probPath, "zep-prob table", "a table of 999 residues is about 30 KB", probText)) return 1;
    try {
      prob = results::read_prob_table(probText);
      results::check_prob_residues(report, prob);
    } catch (const results::ProbError &e) {
      say(at_line(probName, e.line()) + ": " + e.what());
      return 1;
    }
  }

  plot::Unassigned unassigned;
  plot::Figure figure;
  figure.title = args.value("--title");
  if (!dataPath.empty()) {
    const std::string dataName = dataPath == "-" ? "standard input" : dataPath;
    // zep's own reader: a file zep refuses ends the run with zep's message
    // and status 1.
    model::Protein data;
    if (!model::read_protein_file(dataPath.c_str(), data)) {
      say(dataName + ": cannot read: " + io::read_failure(errno));
      return 1;
    }
    try {
      unassigned = unassigned::of_report(report, data);
    } catch (const unassigned::Mismatch &e) {
      say(dataName + ": " + e.what());
      return 1;
    }
    model::Model m;
    if (!read_model(modelPath, m)) return 1;
    std::string missing;
    figure.panels = plot::shift_panels(args.value("--shifts", "CA-CB"), m, data, missing);
    if (!missing.empty()) {
      say(dataName + ": no " + missing + " column for --shifts " + missing);
      return 1;
    }
    // Standard input is read once, by zep's reader: no title from it.
    if (!args.given("--title") && dataPath != "-") {
      std::string dataText;
      if (io::read_whole_file(dataPath, dataText, results::kMaxReportBytes))
        figure.title = plot::preamble_title(dataText);
    }
  }
  const std::string svg =
      plot::render_svg(report, probPath.empty() ? nullptr : &prob, dataPath.empty() ? nullptr : &unassigned, &figure);

  // Writing the picture over its report, its probabilities, its data file or the library
  // would lose them.
  const bool toStdout = output.empty() || output == "-";
  if (const std::string refused = io::refusal(output); !toStdout && !refused.empty()) {
    say(output + ": " + refused);
    return 1;
  }
  if (!io::write_whole_file(toStdout ? std::string() : output, svg)) {
    say((toStdout ? std::string("standard output") : output) + ": cannot write: " + std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  cli::Arguments args;
  if (const int status = cli::parse(kProgram, argc, argv, args); status >= 0) return status;
  // Standard input can be read once: by the report, the table or the data file.
  const bool reportIn = args.input == "-", probIn = args.value("--prob") == "-", dataIn = args.value("--data") == "-";
  if (reportIn && probIn)
    return cli::usage_error(kProgram, "the report and the probabilities cannot both be standard input");
  if (dataIn && (reportIn || probIn))
    return cli::usage_error(kProgram, std::string(reportIn ? "the report" : "the probabilities") +
                                          " and the data file cannot both be standard input");
  // The panel and its model belong to the data file.
  for (const char *option : {"--shifts", "--model"})
    if (args.given(option) && !args.given("--data"))
      return cli::usage_error(kProgram, std::string(option) + " needs --data FILE");
  // Allocation fails only for memory the process is refused; it is told,
  // not left to abort.
  try {
    return run(args);
  } catch (const std::bad_alloc &) {
    say((args.input == "-" ? std::string("standard input") : args.input) + ": out of memory");
    return 1;
  }
}
