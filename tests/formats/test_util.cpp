/*
 * Helpers shared by the tests. They read files whole, parse STAR text into entries and tables, run
 * the star2zep binary through the shell with its output captured in temporary files, and list the
 * shared protein entries.
 */
#include "test_util.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace formats::test {
namespace {

// Wraps the string in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen). For example, it's becomes 'it'\''s'.
std::string shell_quoted(const std::string &s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string read_text(const std::string &path) {
  // Binary mode keeps carriage returns as they are, so tests see the exact bytes.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool file_exists(const std::string &path) { return std::filesystem::exists(path); }

Entry entry_from(const std::string &star_text) { return read_entry(star::parse(star_text, "t.str")); }

Table table_from(const std::string &star_text, const Choice &choice) { return convert(entry_from(star_text), choice); }

RunResult run_star2zep(const std::vector<std::string> &args) {
  static int counter = 0;
  // The process id plus a per-process counter keep the capture files of separate runs and separate
  // test processes from colliding.
  const std::string base =
      ::testing::TempDir() + "star2zep_run_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  std::string cmd = shell_quoted(STAR2ZEP_BINARY);
  // Appended in two steps: " " + shell_quoted(a) makes g++ 12 at -O3 warn of
  // a memcpy overlap that cannot happen (-Wrestrict).
  for (const std::string &a : args) {
    cmd += ' ';
    cmd += shell_quoted(a);
  }
  // Standard input comes from /dev/null so the binary never waits for input.
  cmd += " <" + shell_quoted("/dev/null") + " >" + shell_quoted(base + ".out") + " 2>" + shell_quoted(base + ".err");
  const int raw = std::system(cmd.c_str());
  RunResult r;
  // -1 stands for a run that did not end through exit, such as one killed by a signal.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_text(base + ".out");
  r.err = read_text(base + ".err");
  std::filesystem::remove(base + ".out");
  std::filesystem::remove(base + ".err");
  return r;
}

std::string shared_proteins_dir() {
  const std::string dir = std::string(ZEP_SHARED_DATA) + "/proteins";
  // An empty string means the shared data is absent, and the tests that use it can skip.
  return std::filesystem::is_directory(dir) ? dir : std::string();
}

std::vector<std::string> shared_protein_names() {
  std::vector<std::string> names;
  const std::string dir = shared_proteins_dir();
  if (dir.empty()) return names;
  for (const auto &e : std::filesystem::directory_iterator(dir))
    if (std::filesystem::exists(e.path() / "entry.str")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace formats::test
