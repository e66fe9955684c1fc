// star2zep: converts a BMRB NMR-STAR entry into a ZEP shift data file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/convert.h"
#include "formats/entry.h"
#include "formats/reref.h"
#include "formats/star_syntax.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "options.h"

#ifndef ZEP_VERSION
#define ZEP_VERSION "unknown"
#endif

namespace {

// ZEP reads at most this many residues from a data file.
constexpr std::size_t kZepMaxResidues = 999;

// Every message and note may carry text of the entry, or a file name.
void say(const std::string &message) { std::fprintf(stderr, "star2zep: %s\n", io::shown(message).c_str()); }

}  // namespace

int main(int argc, char **argv) {
  using namespace formats;
  using namespace star2zep;
  CommandLine cl;
  try {
    cl = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError &e) {
    std::fprintf(stderr, "star2zep: %s\nTry 'star2zep --help'.\n", io::shown(e.what()).c_str());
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
  // Writing the data file over its own entry would lose the entry.
  if (!cl.output.empty() && cl.input != "-" && io::same_file(cl.input.c_str(), cl.output.c_str())) {
    say(cl.output + ": is the entry itself; choose another output file");
    return 1;
  }
  try {
    const star::Document doc = star::read_file(cl.input);
    for (const std::string &note : doc.notes) say(note);
    const Entry entry = read_entry(doc);
    Table table = convert(entry, cl.choice);
    if (cl.reref) rereference(table);
    for (const std::string &note : table.notes) say(entry.file + ": " + note);
    if (table.rows.size() > kZepMaxResidues)
      say(entry.file + ": the data file holds " + std::to_string(table.rows.size()) + " residues; zep reads at most " +
          std::to_string(kZepMaxResidues) + " (written all the same)");
    const std::string text = format_zep(table, entry.file);
    if (!io::write_whole_file(cl.output, text)) {
      const std::string where = cl.output.empty() || cl.output == "-" ? "standard output" : cl.output;
      say(where + ": cannot write: " + std::strerror(errno));
      return 1;
    }
  } catch (const star::Error &e) {
    say(e.what());
    return 1;
  } catch (const std::bad_alloc &) {
    say(cl.input + ": out of memory");
    return 1;
  }
  return 0;
}
