// tab2zep: converts an nmrPipe/TALOS chemical-shift table into a ZEP shift
// data file.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/talos_table.h"
#include "io/input_file.h"
#include "io/message_text.h"
#include "io/output_file.h"

#ifndef ZEP_VERSION
#define ZEP_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "Usage: tab2zep TABLE [-o OUT]\n"
    "\n"
    "Converts an nmrPipe/TALOS chemical-shift table (DATA SEQUENCE, VARS RESID RESNAME\n"
    "ATOMNAME SHIFT, one atom a line) into a ZEP shift data file with the columns HA, CA,\n"
    "CO, CB, N and H. TABLE may be - for standard input.\n"
    "\n"
    "  -o, --output OUT    write to OUT instead of standard output\n"
    "  -h, --help          show this help\n"
    "  --version           show the version\n"
    "\n"
    "Exit status: 0 converted, 1 bad input or output, 2 bad command line.\n";

struct CommandLine {
  std::string input, output;
  bool help = false, version = false;
};

int usage_error(const std::string &problem) {
  std::fprintf(stderr, "tab2zep: %s\nTry 'tab2zep --help'.\n", problem.c_str());
  return 2;
}

// Returns 0 or the exit status of a bad command line.
int parse(const std::vector<std::string> &args, CommandLine &cl) {
  bool only_files = false, have_output = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (only_files || a == "-" || a.empty() || a[0] != '-') {
      if (!cl.input.empty())
        return usage_error("more than one table given ('" + io::shown(cl.input) + "', '" + io::shown(a) + "')");
      cl.input = a;
    } else if (a == "--") {
      only_files = true;
    } else if (a == "-h" || a == "--help") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "-o" || a == "--output" || a.rfind("--output=", 0) == 0) {
      if (have_output) return usage_error("the output is given twice");
      if (a.size() > 9) {
        cl.output = a.substr(9);
      } else if (i + 1 < args.size()) {
        cl.output = args[++i];
      } else {
        return usage_error(a + " needs a value");
      }
      if (cl.output.empty()) return usage_error(a.substr(0, a.find('=')) + " needs a value");
      have_output = true;
    } else {
      return usage_error("unknown option '" + io::shown(a) + "'");
    }
  }
  if (!cl.help && !cl.version && cl.input.empty()) return usage_error("no table given");
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  CommandLine cl;
  if (const int status = parse(std::vector<std::string>(argv + 1, argv + argc), cl)) return status;
  if (cl.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("tab2zep (ZEP) %s\n", ZEP_VERSION);
    return 0;
  }
  const std::string name = cl.input == "-" ? "<stdin>" : io::shown(cl.input);
  const bool to_stdout = cl.output.empty() || cl.output == "-";
  const std::string out_name = to_stdout ? "standard output" : io::shown(cl.output);
  try {
    std::string text;
    if (!io::read_whole_file(cl.input, text)) {
      std::fprintf(stderr, "tab2zep: %s: cannot read: %s\n", name.c_str(), io::read_failure(errno).c_str());
      return 1;
    }
    const formats::Table table = formats::read_talos(text);
    for (const std::string &note : table.notes) std::fprintf(stderr, "tab2zep: %s: %s\n", name.c_str(), note.c_str());
    const std::string zep = formats::format_table(table, cl.input == "-" ? "standard input" : cl.input);

    if (!to_stdout && cl.input != "-" && io::same_file(cl.input.c_str(), cl.output.c_str())) {
      std::fprintf(stderr, "tab2zep: %s: is the table itself; choose another output file\n", out_name.c_str());
      return 1;
    }
    if (!io::write_whole_file(cl.output, zep)) {
      std::fprintf(stderr, "tab2zep: %s: cannot write: %s\n", out_name.c_str(), std::strerror(errno));
      return 1;
    }
  } catch (const formats::TableError &e) {
    if (e.line() > 0)
      std::fprintf(stderr, "tab2zep: %s:%d: %s\n", name.c_str(), e.line(), e.what());
    else
      std::fprintf(stderr, "tab2zep: %s: %s\n", name.c_str(), e.what());
    return 1;
  } catch (const std::bad_alloc &) {
    std::fprintf(stderr, "tab2zep: %s: out of memory\n", name.c_str());
    return 1;
  }
  return 0;
}
