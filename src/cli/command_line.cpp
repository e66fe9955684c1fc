/*
 * Reads the argument list once, left to right, sorting each word into a file name, the "--"
 * marker, a help or version request, or an option found by long name or letter in the program's
 * option list; option values land in the map under the option's long name. The first usage error
 * met ends the reading at once with status 2, so it wins over any -h or --version. Help and
 * version are handled only after the whole list is read, and only then is a missing file name an
 * error. On success parse returns -1 and the caller runs with `args`.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/message_text.h"

namespace cli {
namespace {

// With no line end in the help text, find gives npos and the whole text is the usage line.
std::string usage_line(const Program &program) { return program.help.substr(0, program.help.find('\n')); }

const Option *long_option(const Program &program, const std::string &name) {
  for (const Option &o : program.options)
    if (o.name == name) return &o;
  return nullptr;
}

// Options without a short form carry letter 0 and are skipped, so they are reachable only by long
// name.
const Option *short_option(const Program &program, char letter) {
  for (const Option &o : program.options)
    if (o.letter != 0 && o.letter == letter) return &o;
  return nullptr;
}

// "a, b or c".
std::string one_of(const std::vector<std::string> &choices) {
  std::string text;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // For {"tsv", "json", "csv"} this builds "tsv, json or csv"; a single choice stands alone.
    if (i > 0) text += i + 1 == choices.size() ? " or " : ", ";
    text += choices[i];
  }
  return text;
}

// Writes `text` to standard output; 0, or 1 with a message when it cannot.
int print(const Program &program, const std::string &text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  // errno is saved before fprintf, which could change it.
  const int error = errno;
  std::fprintf(stderr, "%s: standard output: cannot write: %s\n", program.name.c_str(), std::strerror(error));
  return 1;
}

}  // namespace

std::string Arguments::value(const std::string &name, const std::string &fallback) const {
  const auto it = values.find(name);
  return it == values.end() ? fallback : it->second;
}

int usage_error(const Program &program, const std::string &problem) {
  std::fprintf(stderr, "%s: %s\n%s\n", program.name.c_str(), io::shown(problem).c_str(), usage_line(program).c_str());
  return 2;
}

int parse(const Program &program, const std::vector<std::string> &arguments, Arguments &args) {
  // Starts from empty so nothing from an earlier parse into the same object remains.
  args = Arguments();
  bool help = false, version = false, have_input = false, only_names = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &a = arguments[i];
    // A lone "-" is shorter than two characters, so it counts as a file name (standard input);
    // after "--" every word is a name.
    if (only_names || a.size() < 2 || a[0] != '-') {
      if (have_input && !program.many_inputs)
        return usage_error(program, "more than one " + program.input + " given ('" + args.input + "', '" + a + "')");
      if (!have_input) args.input = a;
      args.inputs.push_back(a);
      have_input = true;
      continue;
    }
    if (a == "--") {
      only_names = true;
      continue;
    }
    if (a == "-h" || a == "--help") {
      help = true;
      continue;
    }
    if (a == "--version") {
      version = true;
      continue;
    }
    // "--name", "--name=value", "-x" or "-xvalue".
    const Option *option = nullptr;
    std::string spelled, value;
    bool attached = false;
    // "--output=x" looks up "--output" with value "x"; "--output=" gives an empty value that is
    // refused below.
    if (a[1] == '-') {
      const std::size_t equals = a.find('=');
      spelled = a.substr(0, equals);
      option = long_option(program, spelled);
      if (equals != std::string::npos) {
        value = a.substr(equals + 1);
        attached = true;
      }
    } else {
      // "-ofile" looks up "-o" with value "file"; letters cannot be bundled, so "-ab" is option a
      // with value "b".
      spelled = a.substr(0, 2);
      option = short_option(program, a[1]);
      if (a.size() > 2) {
        value = a.substr(2);
        attached = true;
      }
    }
    if (option == nullptr) return usage_error(program, "unknown option '" + (a[1] == '-' ? spelled : a) + "'");
    if (!option->takes_value) {
      if (attached) return usage_error(program, "option '" + spelled + "' takes no value");
      // A flag maps to an empty value; giving it again is no error, since only options with values
      // are checked for repeats.
      args.values[option->name];
      continue;
    }
    if (!attached) {
      if (i + 1 >= arguments.size()) return usage_error(program, "option '" + spelled + "' needs a value");
      // The next word is taken whatever it looks like, so "-o -" gives the value "-" and "-o
      // --help" gives "--help".
      value = arguments[++i];
    }
    if (value.empty()) return usage_error(program, "option '" + spelled + "' needs a value");
    if (args.given(option->name)) return usage_error(program, "option '" + option->name + "' is given twice");
    if (!option->choices.empty() &&
        std::find(option->choices.begin(), option->choices.end(), value) == option->choices.end())
      return usage_error(program,
                         "unknown " + option->name.substr(2) + " '" + value + "' (" + one_of(option->choices) + ")");
    // Only reached after the repeat and choice checks, so each long name holds at most one value.
    args.values[option->name] = value;
  }
  // Help is checked before version, so with both given only the help text is printed.
  if (help) return print(program, program.help);
  if (version) return print(program, program.name + " (ZEP) " + program.version + "\n");
  if (!have_input) return usage_error(program, "no " + program.input + " given");
  return -1;
}

int parse(const Program &program, int argc, char **argv, Arguments &args) {
  // argv[0], the program name, is left out.
  return parse(program, std::vector<std::string>(argv + 1, argv + argc), args);
}

}  // namespace cli
