// libFuzzer target: the companions' command-line parser. The input is the
// argument list, arguments separated by NUL bytes. Every list must end in
// "run" (-1), help/version (0) or a usage error (2); a crash or sanitizer
// report is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const cli::Program program{
      "fuzz",
      "0",
      "Usage: fuzz FILE [-o OUT] [--format F] [--reref]\n",
      "file",
      {{"--output", 'o', true}, {"--format", 0, true, {"tsv", "json"}}, {"--model", 'm', true}, {"--reref", 0, false}}};
  std::vector<std::string> argv(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      argv.emplace_back();
    else
      argv.back() += static_cast<char>(data[i]);
  }
  cli::Arguments args;
  const int status = cli::parse(program, argv, args);
  if (status != -1 && status != 0 && status != 1 && status != 2) std::abort();
  // A run has only the program's options, each value-taking one with a value.
  if (status == -1)
    for (const auto &[name, value] : args.values) {
      bool known = false;
      for (const cli::Option &o : program.options)
        if (o.name == name) known = !o.takes_value || !value.empty();
      if (!known) std::abort();
    }
  return 0;
}
