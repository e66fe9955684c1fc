// zep-prob: per-residue helix, strand and coil probabilities of a ZEP data
// file from the learnt model in the library directory (zep.model beside the
// zep.* tables), with letters under minimum element lengths.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "io/output_file.h"
#include "model/model.h"
#include "zep-prob/output.h"

#ifndef ZEP_VERSION
#define ZEP_VERSION "unknown"
#endif

namespace {

const char USAGE[] =
    "Usage: zep-prob DATA [-o OUT] [--format tsv|json] [--model FILE]\n"
    "Per-residue helix, strand and coil probabilities of a ZEP shift data file\n"
    "from a learnt model, and a letter per residue (H, B or C) under minimum\n"
    "lengths: a helix at least 4 residues, a strand at least 2.\n"
    "\n"
    "  DATA                  a ZEP data file ('-' reads standard input)\n"
    "  -o, --output OUT      write to OUT (default: standard output)\n"
    "      --format FORMAT   tsv (default) or json\n"
    "      --model FILE      the model file (default: $VELDMARK_LIB/zep/zep.model,\n"
    "                        with ./lib when VELDMARK_LIB is not set)\n"
    "  -h, --help            show this help\n"
    "      --version         show the version\n"
    "\n"
    "Exit status: 0 written, 1 unreadable data or model file or failed write,\n"
    "2 bad command line.\n";

struct CommandLine {
  std::string data, output, model;
  bool json = false, help = false, version = false;
};

bool usage_error(const std::string &message) {
  std::fprintf(stderr, "zep-prob: %s\nTry 'zep-prob --help'.\n", message.c_str());
  return false;
}

// The value of an option given as "--opt VALUE" or "--opt=VALUE".
bool option_value(const std::vector<std::string> &args, std::size_t &i, const std::string &name, std::string &value,
                  bool &given) {
  const std::string &a = args[i];
  if (given) return usage_error("option '" + name + "' is given twice");
  if (a.size() > name.size() && a[name.size()] == '=')
    value = a.substr(name.size() + 1);
  else if (i + 1 < args.size())
    value = args[++i];
  else
    return usage_error("option '" + a + "' needs a value");
  if (value.empty()) return usage_error("option '" + name + "' has an empty value");
  given = true;
  return true;
}

bool is_option(const std::string &a, const char *name) {
  std::size_t n = std::strlen(name);
  return a == name || (a.size() > n && a.compare(0, n, name) == 0 && a[n] == '=');
}

bool parse(const std::vector<std::string> &args, CommandLine &cl) {
  bool haveData = false, haveOutput = false, haveFormat = false, haveModel = false;
  std::string format;
  for (std::size_t i = 0; i < args.size(); i++) {
    const std::string &a = args[i];
    if (a == "-h" || a == "--help") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "-o" || is_option(a, "--output")) {
      if (!option_value(args, i, a == "-o" ? "-o" : "--output", cl.output, haveOutput)) return false;
    } else if (is_option(a, "--format")) {
      if (!option_value(args, i, "--format", format, haveFormat)) return false;
      if (format != "tsv" && format != "json") return usage_error("unknown format '" + format + "' (tsv or json)");
      cl.json = format == "json";
    } else if (is_option(a, "--model")) {
      if (!option_value(args, i, "--model", cl.model, haveModel)) return false;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("unknown option '" + a + "'");
    } else {
      if (haveData) return usage_error("more than one data file given ('" + cl.data + "', '" + a + "')");
      cl.data = a;
      haveData = true;
    }
  }
  if (!haveData && !cl.help && !cl.version) return usage_error("no data file given");
  return true;
}

[[noreturn]] void fail(const std::string &name, const std::string &problem) {
  std::fprintf(stderr, "zep-prob: %s: %s\n", name.c_str(), problem.c_str());
  std::exit(1);
}

std::string library_dir() {
  const char *lib = std::getenv("VELDMARK_LIB");
  return std::string(lib != nullptr ? lib : "./lib") + "/zep";
}

// The output must be neither the data file nor a file of the library.
void check_output(const CommandLine &cl, const std::string &modelPath) {
  const char *out = cl.output.c_str();
  if (cl.data != "-" && io::same_file(out, cl.data.c_str())) fail(cl.output, "is the data file; choose another output");
  if (io::same_file(out, modelPath.c_str())) fail(cl.output, "is the model file; choose another output");
  for (const char *table : {"zep.ha", "zep.ca", "zep.co", "zep.cb"})
    if (io::same_file(out, (library_dir() + "/" + table).c_str()))
      fail(cl.output, "is a reference table; choose another output");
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
    std::printf("zep-prob (ZEP) %s\n", ZEP_VERSION);
    return 0;
  }

  std::string modelPath = cl.model.empty() ? library_dir() + "/zep.model" : cl.model;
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

  bool toStdout = cl.output.empty() || cl.output == "-";
  if (!toStdout) check_output(cl, modelPath);

  // zep's reader: the same files, the same messages and status.
  std::string dataName = cl.data == "-" ? "standard input" : cl.data;
  model::Protein protein;
  if (!model::read_protein_file(cl.data.c_str(), protein))
    fail(dataName, std::string("cannot open: ") + std::strerror(errno));
  // The reader has refused a file without a header, without one of HA,
  // CA, CO and CB or without residues.

  ProbResult result{&protein, model::probabilities(m, protein), {}};
  result.states = model::best_path(result.prob);

  std::FILE *out = toStdout ? stdout : io::open_output(cl.output.c_str());
  if (out == nullptr) fail(cl.output, std::string("cannot write: ") + std::strerror(errno));
  if (cl.json)
    write_json(out, result, m, dataName.c_str(), modelPath.c_str());
  else
    write_tsv(out, result);
  bool written = toStdout ? std::fflush(out) == 0 && !std::ferror(out) : io::close_output(out);
  if (!written) fail(toStdout ? "standard output" : cl.output, std::string("cannot write: ") + std::strerror(errno));
  return 0;
}
