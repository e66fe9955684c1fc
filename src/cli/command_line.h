// The command line of the companion programs, read one way for all of them:
// options before, between or after the file name; "--" ends the options;
// "-" is standard input (and, as the value of -o, standard output);
// "--name=value" and "--name value" alike, "-xvalue" and "-x value" alike;
// -h/--help and --version. An unknown option, a missing or empty value, an
// option with a value given twice, a second file name or none is a usage
// error: one line naming it, then the usage line, on standard error, and
// status 2.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cli {

// One option of a program: its long name ("--output"), its one-letter form
// ('o', or 0 for none), whether it takes a value and, for a value from a
// fixed list, the list ("unknown format 'xml' (tsv or json)" otherwise).
struct Option {
  std::string name;
  char letter = 0;
  bool takes_value = false;
  std::vector<std::string> choices = {};
};

struct Program {
  std::string name;     // "zep-plot"
  std::string version;  // "2.1"
  std::string help;     // the whole --help text; its first line is the usage line
  std::string input;    // the file name's kind, for messages: "no report file given"
  std::vector<Option> options;
  bool many_inputs = false;  // takes one file name or more (zep-batch's entries)
};

struct Arguments {
  std::string input;                          // the file name; "-" is standard input
  std::vector<std::string> inputs;            // every file name, in order (many_inputs)
  std::map<std::string, std::string> values;  // by long name; a flag given maps to ""

  bool given(const std::string &name) const { return values.count(name) != 0; }
  // The option's value, or `fallback` when it is not given.
  std::string value(const std::string &name, const std::string &fallback = "") const;
};

// Reads the arguments after the program name. Returns -1 when the program is
// to run with `args`; otherwise the status to exit with: 0 once the help or
// the version is on standard output (1, with a message, when it cannot be
// written there), 2 after a usage error.
int parse(const Program &program, const std::vector<std::string> &arguments, Arguments &args);
int parse(const Program &program, int argc, char **argv, Arguments &args);

// A usage error the program finds itself (a value it refuses): the same two
// lines as the parser's. Returns 2.
int usage_error(const Program &program, const std::string &problem);

}  // namespace cli
