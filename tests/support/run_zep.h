// Runs the real zep binary in a child process: arguments, standard input,
// environment and working directory given; standard output, standard error
// and exit status captured.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when the process did not exit normally
};

struct RunOptions {
  std::vector<std::string> args;
  std::string input;  // written to standard input, which then ends
  // VELDMARK_LIB; nullopt leaves it unset. Defaults to the repository's lib.
  std::optional<std::string> lib = std::string(ZEP_SOURCE_DIR "/lib");
  std::string cwd;  // empty: the current directory
  // TERM; nullopt leaves it unset. "dumb" has no clear sequence.
  std::optional<std::string> term = std::string("dumb");
  std::string program = ZEP_BINARY;
};

RunResult run_zep(const RunOptions &options);

// Helpers for files in a test's own temporary directory.
std::string make_temp_dir();
void write_file(const std::string &path, const std::string &text);
std::string read_file(const std::string &path);
bool file_exists(const std::string &path);

// A report with its date line replaced by a fixed text, for comparisons.
std::string mask_date(const std::string &report);
