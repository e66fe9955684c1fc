// star2zep's command line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "formats/convert.h"

namespace star2zep {

struct CommandLine {
  std::string input;   // "-" for standard input
  std::string output;  // empty for standard output
  formats::Choice choice;
  bool reref = false;  // estimate and remove carbon referencing offsets
  bool help = false;
  bool version = false;
};

// A command line that cannot be run; what() says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

CommandLine parse_command_line(const std::vector<std::string> &args);

const char *usage_text();

}  // namespace star2zep
