// Helpers shared by the tests of the entry readers and of star2zep.
#pragma once

#include <string>
#include <vector>

#include "formats/convert.h"
#include "formats/entry.h"

namespace formats::test {

std::string read_text(const std::string &path);
bool file_exists(const std::string &path);

// Parses STAR text and reads it as an entry named "t.str".
Entry entry_from(const std::string &star_text);
// ... and converts it.
Table table_from(const std::string &star_text, const Choice &choice = {});

struct RunResult {
  int status = -1;
  std::string out, err;
};
// Runs the star2zep binary with the arguments (each quoted for the shell).
RunResult run_star2zep(const std::vector<std::string> &args);

// Shared data: the 50 real entries; empty when not present.
std::string shared_proteins_dir();
std::vector<std::string> shared_protein_names();

}  // namespace formats::test
