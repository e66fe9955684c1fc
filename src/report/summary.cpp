// print_ss2 / print_tailer: the secondary structure summary, the segment
// lists of every nucleus and of the consensus side by side, and the console
// confirmation. Reads the group lists and the column positions.
#include <cstdio>

#include "driver/prompts.h"
#include "driver/state.h"
#include "io/message_text.h"
#include "report/report.h"

void print_struc_line(const GroupEntry &entry) {
  if (entry.struc == STRUC_HELIX)
    fputc('H', outfp);
  else if (entry.struc == STRUC_COIL)
    fputc('C', outfp);
  else if (entry.struc == STRUC_BETA)
    fputc('B', outfp);
  fprintf(outfp, " %3d - %3d  | ", entry.first, entry.last);
}

namespace {

constexpr const char *BLANK_CELL = "             | ";
// "NA" under its label: the label line begins with "#" alone and the row
// lines with "# ", so the HA column's NA stands one column further right.
constexpr const char *HA_NA_CELL = "      NA     | ";
constexpr const char *NA_CELL = "     NA      | ";

bool has_entry(const GroupEntry list[], int r) { return list[r].struc != -1; }

void print_summary_header() {
  fputs("#\n#\n#\n", outfp);
  fputs("############################################################################\n#\n", outfp);
  fputs("#                    Secondary Structure Summary\n", outfp);
  fputs("#\n#\n#\n#\n#", outfp);
  fputs("       HA     |      CA      |      CO      |      CB      |", outfp);
  fputs("  Consensus   |", outfp);
  fputs("\n#------------------------------------------------------------", outfp);
  fputs("---------------", outfp);
  fputs("\n# ", outfp);
}

}  // namespace

void print_ss2() {
  int present = nuclei_present();
  print_summary_header();

  const GroupEntry *nucleusLists[4] = {HAgroup, CAgroup, COgroup, CBgroup};
  const int positions[4] = {HApos, CApos, COpos, CBpos};
  const char *naCells[4] = {HA_NA_CELL, NA_CELL, NA_CELL, NA_CELL};

  // Every row is scanned; a row in which no list has an entry writes nothing.
  for (int r = 0; r < MAX_RES_NUM; r++) {
    bool any = has_entry(Consensgroup, r);
    for (const GroupEntry *list : nucleusLists) any = any || has_entry(list, r);
    if (!any) continue;

    for (int x = 0; x < 4; x++) {
      if (has_entry(nucleusLists[x], r))
        print_struc_line(nucleusLists[x][r]);
      else
        fputs(positions[x] == -1 ? naCells[x] : BLANK_CELL, outfp);
    }
    if (has_entry(Consensgroup, r))
      print_struc_line(Consensgroup[r]);
    else
      fputs(present <= 2 ? NA_CELL : BLANK_CELL, outfp);
    fputs("\n# ", outfp);
  }
}

void print_tailer() {
  FILE *out = console();
  fputs("\n\n\n", out);
  if (reportToStdout != 0)
    fputs("** Output written to standard output\n", out);
  else
    fprintf(out, "** Output written to file %s\n", io::shown(outFname).c_str());
  fputs("\n\n", out);
}
