// zep-prob: per-residue helix, strand and coil probabilities of a ZEP data
// file from the learnt model in the library directory (zep.model beside the
// zep.* tables), with letters under minimum element lengths.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "io/library.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "model/model.h"
#include "model/prob_output.h"

#ifndef ZEP_VERSION
#define ZEP_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "Usage: zep-prob DATA [-o OUT] [--format tsv|json] [--model FILE]\n"
    "Per-residue helix, strand and coil probabilities of a ZEP shift data file\n"
    "from a learnt model, a letter per residue (H, B or C) under minimum\n"
    "lengths (a helix at least 4 residues, a strand at least 2), the number of\n"
    "shifts each prediction rests on and the secondary shifts. A residue with\n"
    "no shift at itself or its neighbours gets no prediction: '-' and NA.\n"
    "\n"
    "  DATA                  a ZEP data file ('-' reads standard input)\n"
    "  -o, --output OUT      write to OUT (default: standard output)\n"
    "      --format FORMAT   tsv (default) or json\n"
    "      --model FILE      the model file (default: $ZEP_MODEL, else zep.model\n"
    "                        beside the tables in $VELDMARK_LIB/zep (./lib/zep\n"
    "                        when VELDMARK_LIB is not set), else the installed one)\n"
    "  -h, --help            show this help\n"
    "      --version         show the version\n"
    "\n"
    "Exit status: 0 written, 1 unreadable data or model file or failed write,\n"
    "2 bad command line.\n";

const cli::Program kProgram{"zep-prob",
                            ZEP_VERSION,
                            kUsage,
                            "data file",
                            {{"--output", 'o', true}, {"--format", 0, true, {"tsv", "json"}}, {"--model", 0, true}}};

[[noreturn]] void fail(const std::string &name, const std::string &problem) {
  std::fprintf(stderr, "zep-prob: %s: %s\n", io::shown(name).c_str(), problem.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char **argv) {
  cli::Arguments args;
  if (const int status = cli::parse(kProgram, argc, argv, args); status >= 0) return status;
  const std::string format = args.value("--format", "tsv");
  const std::string data = args.input, output = args.value("--output"), modelOption = args.value("--model");

  const std::string modelPath = io::model_path(modelOption);
  // The output must be neither the data file, the model nor a file of the library.
  io::protect(data, "the data file");
  io::protect(modelPath, "the model file");
  io::protect_library();
  model::Model m;
  std::FILE *modelFile = std::fopen(modelPath.c_str(), "r");
  if (modelFile == nullptr) fail(modelPath, std::string("cannot read the model: ") + std::strerror(errno));
  std::string error;
  bool modelRead = model::read_model(modelFile, modelPath.c_str(), m, error);
  std::fclose(modelFile);
  if (!modelRead) {
    std::fprintf(stderr, "zep-prob: %s\n", error.c_str());
    return 1;
  }

  bool toStdout = output.empty() || output == "-";
  if (const std::string refused = io::refusal(output); !toStdout && !refused.empty()) fail(output, refused);

  // zep's reader: the same files, the same messages and status.
  std::string dataName = data == "-" ? "standard input" : data;
  model::Protein protein;
  if (!model::read_protein_file(data.c_str(), protein))
    fail(dataName, std::string("cannot open: ") + std::strerror(errno));
  // The reader has refused a file without a header, without one of HA,
  // CA, CO and CB or without residues.

  ProbResult result = predict(m, protein);

  std::FILE *out = toStdout ? stdout : io::open_output(output.c_str());
  if (out == nullptr) fail(output, std::string("cannot write: ") + std::strerror(errno));
  if (format == "json")
    write_json(out, result, m, {ZEP_VERSION, dataName.c_str(), modelPath.c_str()});
  else
    write_tsv(out, result, m);
  bool written = toStdout ? std::fflush(out) == 0 && !std::ferror(out) : io::close_output(out);
  if (!written) fail(toStdout ? "standard output" : output, std::string("cannot write: ") + std::strerror(errno));
  return 0;
}
