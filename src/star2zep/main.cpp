// star2zep: converts a BMRB NMR-STAR entry or a NEF file into a ZEP shift data file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "formats/convert_file.h"
#include "formats/star_syntax.h"
#include "io/library.h"
#include "io/message_text.h"
#include "io/output_file.h"

#ifndef ZEP_VERSION
// The version --version shows when the build defines none.
#define ZEP_VERSION "unknown"
#endif

namespace {

// Help text handed to cli::parse through kProgram.
const char kUsage[] =
    "Usage: star2zep ENTRY [-o OUT] [--list ID] [--entity ID | --assembly ID] [--author-numbering] [--reref]\n"
    "\n"
    "Converts the assigned backbone chemical shifts of a BMRB NMR-STAR entry (3.1 or 2.1)\n"
    "or a NEF file into a ZEP shift data file. ENTRY may be - for standard input.\n"
    "\n"
    "  -o, --output OUT    write to OUT instead of standard output (- is standard output)\n"
    "  --list ID           the assigned chemical shift list to convert (default: the first)\n"
    "  --entity ID         the entity (molecule) to convert (default: the first with shifts)\n"
    "  --assembly ID       the entity assembly (chain) to convert\n"
    "  --author-numbering  number residues as the authors did, not as the entry's sequence\n"
    "  --reref             estimate constant CA, CB and CO referencing offsets from the\n"
    "                      shifts themselves, subtract them and state them in the preamble\n"
    "  -h, --help          show this help\n"
    "  --version           show the version\n"
    "\n"
    "In a NEF file, --list takes the shift list's save frame name (or what follows\n"
    "nef_chemical_shift_list_), --assembly (or --entity) takes a chain_code, by default\n"
    "the first chain of the sequence with shifts, and residues are numbered by their\n"
    "sequence_code.\n"
    "\n"
    "Exit status: 0 converted, 1 bad input or output, 2 bad command line.\n";

// Each option pairs a long name with a short letter (0 for none) and a flag that is true for the
// four that take a value.
const cli::Program kProgram{"star2zep",
                            ZEP_VERSION,
                            kUsage,
                            "entry",
                            {{"--output", 'o', true},
                             {"--list", 0, true},
                             {"--entity", 0, true},
                             {"--assembly", 0, true},
                             {"--author-numbering", 0, false},
                             {"--reref", 0, false}}};

// Every message and note may carry text of the entry, or a file name.
void say(const std::string &message) { std::fprintf(stderr, "star2zep: %s\n", io::shown(message).c_str()); }

}  // namespace

int main(int argc, char **argv) {
  using namespace formats;
  cli::Arguments args;
  // A non-negative status means parsing has ended the run (help, version or a bad command line),
  // and main exits with it; a negative status means carry on.
  if (const int status = cli::parse(kProgram, argc, argv, args); status >= 0) return status;
  const std::string input = args.input, output = args.value("--output");
  Choice choice;
  choice.list = args.value("--list");
  choice.entity = args.value("--entity");
  choice.assembly = args.value("--assembly");
  // --reref is not part of Choice; it goes to entry_to_zep as its own argument.
  choice.author_numbering = args.given("--author-numbering");

  // Writing the data file over its own entry or the library would lose them.
  io::protect(input, "the entry itself");
  // Both protections are registered before the output is checked, so refusal can turn down an
  // output that names the entry or the library.
  io::protect_library();
  // An empty refusal means the output may be written; otherwise nothing is read and the run exits
  // with 1.
  if (const std::string refused = io::refusal(output); !refused.empty()) {
    say(output + ": " + refused);
    return 1;
  }
  try {
    // The whole data file is built as one string, so a conversion that throws reaches no write.
    const std::string text = entry_to_zep(input, choice, args.given("--reref"), say);
    if (!io::write_whole_file(output, text)) {
      // An empty output and "-" both mean standard output, as the usage text says.
      const std::string where = output.empty() || output == "-" ? "standard output" : output;
      say(where + ": cannot write: " + std::strerror(errno));
      return 1;
    }
  } catch (const star::Error &e) {
    // The message goes through say, which passes it through io::shown because it may carry entry
    // text.
    say(e.what());
    return 1;
  } catch (const std::bad_alloc &) {
    // Running out of memory is reported against the input and exits with 1, like any other input
    // failure.
    say(input + ": out of memory");
    return 1;
  }
  return 0;
}
