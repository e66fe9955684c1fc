/*
 * Parses star2zep's arguments, given as strings, into a CommandLine and throws UsageError on any
 * problem; usage_text returns the same help text as kUsage in main.cpp. Each argument is either
 * the entry, a flag, or an option whose value take_value reads from the same or the next argument.
 */
#include "options.h"

namespace star2zep {
namespace {

// "--list ID" and "--list=ID" both work; returns false if `arg` is not `name`.
bool take_value(const std::vector<std::string> &args, std::size_t &i, const std::string &name, std::string &out) {
  const std::string &arg = args[i];
  if (arg == name) {
    if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
    // The index is moved onto the value, so the caller's loop steps past it.
    out = args[++i];
  } else if (name.size() > 2 && arg.rfind(name + "=", 0) == 0) {
    out = arg.substr(name.size() + 1);
  } else {
    return false;
  }
  // "--list=" and an empty next argument both count as a missing value.
  if (out.empty()) throw UsageError(name + " needs a value");
  return true;
}

}  // namespace

const char *usage_text() {
  return "Usage: star2zep ENTRY [-o OUT] [--list ID] [--entity ID | --assembly ID] [--author-numbering] [--reref]\n"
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
}

CommandLine parse_command_line(const std::vector<std::string> &args) {
  CommandLine cl;
  bool only_files = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    // The entry is any argument not starting with '-', an empty argument, "-" itself, or anything
    // after "--"; "star2zep -- -x" takes "-x" as the entry.
    if (only_files || a == "-" || a.empty() || a[0] != '-') {
      // A second entry throws and quotes both.
      if (!cl.input.empty()) throw UsageError("more than one entry given ('" + cl.input + "', '" + a + "')");
      cl.input = a;
    } else if (a == "--") {
      only_files = true;
    } else if (a == "-h" || a == "--help") {
      cl.help = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "--reref") {
      cl.reref = true;
    } else if (a == "--author-numbering") {
      cl.choice.author_numbering = true;
    } else if (take_value(args, i, "-o", cl.output) || take_value(args, i, "--output", cl.output) ||
               take_value(args, i, "--list", cl.choice.list) || take_value(args, i, "--entity", cl.choice.entity) ||
               take_value(args, i, "--assembly", cl.choice.assembly)) {
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }
  // --help or --version makes the entry optional, but an unknown option or a second entry anywhere
  // still throws, since every argument is parsed first.
  if (!cl.help && !cl.version && cl.input.empty()) throw UsageError("no entry given");
  return cl;
}

}  // namespace star2zep
