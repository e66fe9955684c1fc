// check_numbering: the analysis takes consecutive records as neighbours,
// whatever their residue numbers say. Where the numbers jump, go back or
// repeat, one warning line on standard error says so, before the report is
// written; the report itself is unchanged. Reads HA's master row and numData.
#include <cstdio>
#include <string>

#include "driver/state.h"
#include "input/readers.h"
#include "io/message_text.h"

std::string numbering_warning(const ShiftRecord records[], int count) {
  int places = 0;
  std::string first;
  for (int i = 1; i < count; i++) {
    // Widened: a step between numbers near the ends of int must not overflow.
    const long long before = records[i - 1].resNum, after = records[i].resNum;
    if (after == before + 1) continue;
    if (places++ > 0) continue;
    const std::string from = std::to_string(before), to = std::to_string(after);
    if (after > before)
      first = "residue numbers jump from " + from + " to " + to;
    else if (after < before)
      first = "residue numbers go back from " + from + " to " + to;
    else
      first = "residue number " + from + " repeats";
  }
  if (places == 0) return "";
  std::string message = first;
  if (places > 1) {
    message += " (and at ";
    message += std::to_string(places - 1);
    message += places == 2 ? " more place)" : " more places)";
  }
  message += "; zep takes consecutive lines as neighbours";
  return message;
}

void check_numbering() {
  const std::string message = numbering_warning(HA, numData);
  if (message.empty()) return;
  fflush(stdout);  // after the console text that came before
  fprintf(stderr, "%s: warning: %s\n", io::shown(inFname).c_str(), message.c_str());
}
