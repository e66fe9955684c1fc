// star2zep: converts a BMRB NMR-STAR entry into a ZEP shift data file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "convert.hpp"
#include "entry.hpp"
#include "options.hpp"
#include "reref.hpp"
#include "star_syntax.hpp"

#ifndef ZEP_VERSION
#define ZEP_VERSION "unknown"
#endif

namespace {

// The whole file is built before anything is written, so a failed
// conversion leaves no half-written output behind.
bool write_all(const std::string &text, const std::string &path) {
  if (path.empty()) return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv) {
  using namespace star2zep;
  CommandLine cl;
  try {
    cl = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError &e) {
    std::fprintf(stderr, "star2zep: %s\nTry 'star2zep --help'.\n", e.what());
    return 2;
  }
  if (cl.help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("star2zep (ZEP) %s\n", ZEP_VERSION);
    return 0;
  }
  try {
    const Entry entry = read_entry(star::read_file(cl.input));
    Table table = convert(entry, cl.choice);
    if (cl.reref) rereference(table);
    for (const std::string &note : table.notes)
      std::fprintf(stderr, "star2zep: %s: %s\n", entry.file.c_str(), note.c_str());
    const std::string text = format_zep(table, entry.file);
    if (!write_all(text, cl.output)) {
      const std::string where = cl.output.empty() ? "standard output" : cl.output;
      std::fprintf(stderr, "star2zep: %s: cannot write: %s\n", where.c_str(), std::strerror(errno));
      return 1;
    }
  } catch (const star::Error &e) {
    std::fprintf(stderr, "star2zep: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc &) {
    std::fprintf(stderr, "star2zep: %s: out of memory\n", cl.input.c_str());
    return 1;
  }
  return 0;
}
