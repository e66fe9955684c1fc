// output_struc: the report file. Header block, one line per residue with
// the index and structure letter of every nucleus and of the consensus, then
// the secondary structure summary; closes the report. Reads every table,
// writes none.
#include <cstdio>
#include <string>

#include "driver/error.h"
#include "driver/shell_utils.h"
#include "driver/state.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "report/report.h"

void print_index(const ShiftRecord &record, int strandSign) {
  // Filtered, the index follows the structure: a strand shows strandSign, a
  // helix its negation, a coil 0.
  int value = record.index;
  if (filtered != 0) value = record.struc == STRUC_HELIX ? -strandSign : record.struc == STRUC_COIL ? 0 : strandSign;
  fprintf(outfp, "    %2d", value);
}

void print_ss(int struc) {
  if (struc == STRUC_HELIX)
    fputs(" H ", outfp);
  else if (struc == STRUC_COIL)
    fputs(" C ", outfp);
  else if (struc == STRUC_BETA)
    fputs(" B ", outfp);
}

namespace {

// One 9-character field: a present nucleus's index and letter, or NA.
void print_field(bool present, const ShiftRecord &record, int strandSign) {
  if (!present) {
    fputs("     NA  ", outfp);
    return;
  }
  print_index(record, strandSign);
  print_ss(record.struc);
}

void print_report_header() {
  fputs("#\n", outfp);
  fputs("#\n", outfp);
  fputs("############################################################################\n", outfp);
  fputs("#  Program...:                        ZEP\n", outfp);
  fprintf(outfp, "#  Version...:                         %.1f\n", ZEP_VERSION);
  fputs("#  Location..:                 ZEP project\n", outfp);
  fputs("#                          Secondary structure from\n", outfp);
  fputs("#                              backbone chemical shifts\n", outfp);
  fprintf(outfp, "#  Input.....:                 %s\n", inFname);
  // The date text brings its own line end.
  fprintf(outfp, "#  Date......:                 %s", get_date());
  fputs("#############################################################################\n", outfp);
  fputs("#\n", outfp);
  fputs("#\n", outfp);
  fputs("#     A       HA       CA       CO       CB", outfp);
  fputs("       Consensus", outfp);
  fputs("\n#\n", outfp);
}

}  // namespace

void output_struc() {
  print_report_header();

  // Strand signs: HA, CB and the consensus show a strand as +1, CA and CO as -1.
  bool showConsensus = nuclei_present() > 2;
  for (int i = 0; i < numData; i++) {
    // #     A       HA       CA       CO       CB       Consensus
    // 12    T       1 B     -1 B     -1 C      1 C         1 B
    fprintf(outfp, "%-4d  %s  ", HA[i].resNum, HA[i].name);
    print_field(HApos != -1, HA[i], 1);
    print_field(CApos != -1, CA[i], -1);
    print_field(COpos != -1, CO[i], -1);
    print_field(CBpos != -1, CB[i], 1);
    fputs("   ", outfp);
    print_field(showConsensus, consensus[i], 1);
    fputs("\n", outfp);
  }

  print_ss2();
  fputs("\n", outfp);  // ends the summary's open last line, "# "

  // A report that could not be written is never announced as written, and
  // it replaces the old report only once it is whole: close_output checks
  // every write, the flush and the close before the rename.
  // Standard output is flushed and checked, not closed: the error block and
  // the process end still flush it.
  bool written = reportToStdout != 0 ? fflush(outfp) == 0 && ferror(outfp) == 0 : io::close_output(outfp);
  outfp = nullptr;
  if (!written) {
    const std::string message = reportToStdout != 0 ? std::string("cannot write the report to standard output")
                                                    : "cannot write report file " + io::shown(outFname);
    ERROR(0, "output_struc", message.c_str());
  }
  print_tailer();
}
