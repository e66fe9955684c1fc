// tab2zep: converts an nmrPipe/TALOS chemical-shift table into a ZEP shift
// data file.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "formats/talos_table.h"
#include "io/input_file.h"
#include "io/library.h"
#include "io/message_text.h"
#include "io/output_file.h"

#ifndef ZEP_VERSION
// Used when the build does not define ZEP_VERSION.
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

const cli::Program kProgram{"tab2zep", ZEP_VERSION, kUsage, "table", {{"--output", 'o', true}}};

}  // namespace

int main(int argc, char **argv) {
  cli::Arguments args;
  // A status of 0 or more ends the run with it (help, version, or 2 for a bad command line); a
  // negative one means go on.
  if (const int status = cli::parse(kProgram, argc, argv, args); status >= 0) return status;
  const std::string output = args.value("--output");
  io::protect(args.input, "the table itself");
  io::protect_library();
  const std::string name = args.input == "-" ? "<stdin>" : io::shown(args.input);
  // No -o and "-o -" both write to standard output; `out_name` is only for messages.
  const bool to_stdout = output.empty() || output == "-";
  const std::string out_name = to_stdout ? "standard output" : io::shown(output);
  try {
    // Room for the largest table at once: it costs only the pages the
    // table fills, where a string that grows leaves its old copies behind.
    std::string text;
    text.reserve(formats::kMaxTableBytes);
    // The whole table is read at once, at most kMaxTableBytes; on failure errno tells why, and
    // EFBIG marks a file over that size, shown in whole MiB by the shift of 20.
    if (!io::read_whole_file(args.input, text, formats::kMaxTableBytes)) {
      if (errno == EFBIG)
        std::fprintf(stderr,
                     "tab2zep: %s: larger than %zu MiB, more than tab2zep reads (a table of 1000 residues is about "
                     "150 KB)\n",
                     name.c_str(), formats::kMaxTableBytes >> 20);
      else
        std::fprintf(stderr, "tab2zep: %s: cannot read: %s\n", name.c_str(), io::read_failure(errno).c_str());
      return 1;
    }
    const formats::Table table = formats::read_talos(text);
    // Swapping with an empty string gives the memory back, which clear() would keep as capacity.
    std::string().swap(text);  // the table holds nothing of it: room for the data file
    for (const std::string &note : table.notes) std::fprintf(stderr, "tab2zep: %s: %s\n", name.c_str(), note.c_str());
    if (const std::string warning = formats::too_many_residues(table); !warning.empty())
      std::fprintf(stderr, "tab2zep: %s: %s\n", name.c_str(), warning.c_str());
    // The name given to format_table is "standard input" for "-", else the path as given.
    const std::string zep = formats::format_table(table, args.input == "-" ? "standard input" : args.input);

    // A named output file is checked only after the table converted, so bad input is reported
    // without touching the output.
    if (const std::string refused = io::refusal(output); !to_stdout && !refused.empty()) {
      std::fprintf(stderr, "tab2zep: %s: %s\n", out_name.c_str(), refused.c_str());
      return 1;
    }
    if (!io::write_whole_file(output, zep)) {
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
    // Running out of memory while reading or converting ends with status 1, like bad input.
    std::fprintf(stderr, "tab2zep: %s: out of memory\n", name.c_str());
    return 1;
  }
  return 0;
}
