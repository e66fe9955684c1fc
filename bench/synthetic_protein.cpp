// Synthetic shift data for benchmarks.
#include "synthetic_protein.h"

#include <cstdio>

std::string synthetic_protein(int residues) {
  // Rough random-coil centers per code, and the sign a helix gives each
  // nucleus (a strand gives the opposite).
  static const char CODES[] = "ACDEFGHIKLMNPQRSTVWY";
  // Rows follow CODES; the columns are HA, CA, CO and CB. A center of 0.0 is written as 0.0 with
  // no offset or noise, which get_index reads as a missing shift.
  static const double CENTER[20][4] = {
      {4.26, 52.53, 177.44, 19.21}, {4.44, 58.49, 174.34, 28.06}, {4.55, 54.24, 176.02, 41.18},
      {4.22, 56.51, 176.19, 30.30}, {4.58, 57.65, 175.42, 39.56}, {3.91, 45.24, 173.83, 0.0},
      {4.56, 56.20, 175.00, 30.60}, {4.11, 61.05, 175.88, 38.69}, {4.26, 56.29, 176.23, 33.02},
      {4.29, 55.17, 177.06, 42.29}, {4.41, 55.51, 175.91, 32.84}, {4.64, 53.23, 174.94, 38.87},
      {4.36, 63.05, 176.68, 32.04}, {4.28, 55.80, 175.63, 29.44}, {4.28, 56.07, 175.92, 30.81},
      {4.40, 58.36, 174.31, 63.82}, {4.29, 61.87, 174.28, 69.81}, {4.06, 62.20, 175.81, 32.78},
      {4.61, 57.24, 175.93, 29.57}, {4.51, 57.82, 175.50, 38.76}};
  static const double HELIX_OFFSET[4] = {-0.35, 2.0, 1.8, -0.6};
  // One period of 40 letters (sizeof counts the terminator): H marks helix, B strand, C coil.
  // Residue i takes letter i % 40, so the pattern repeats along the chain.
  static const char PATTERN[] = "CCCHHHHHHHHHHHHCCCCBBBBBBCCCBBBBBBBCCCCC";

  std::string text = "Synthetic protein for benchmarks\n# RES HA CA CO CB\n";
  unsigned seed = 12345;
  // A linear congruential generator with a fixed seed, so the same count always gives the same
  // text. (seed >> 16) % 1000 lies in 0..999, so the value lies in -0.5 .. 0.499.
  auto noise = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 16) % 1000) / 1000.0 - 0.5;  // -0.5 .. 0.5
  };
  for (int i = 0; i < residues; i++) {
    // Spreads the 20 codes along the chain: for i = 4, (28 + 1) % 20 = 9, which is CODES[9], 'L'.
    int aa = (i * 7 + i / 3) % 20;
    char ss = PATTERN[i % (sizeof PATTERN - 1)];
    double sign = ss == 'H' ? 1.0 : ss == 'B' ? -1.0 : 0.0;
    char line[128];
    int n = snprintf(line, sizeof line, "%5d %c", i + 1, CODES[aa]);
    for (int x = 0; x < 4; x++) {
      // Noise is scaled to ±0.1 for HA and ±0.4 for the carbons. For a helix residue of code 'A',
      // CA is 52.53 + 2.0 plus up to ±0.4.
      double value =
          CENTER[aa][x] == 0.0 ? 0.0 : CENTER[aa][x] + sign * HELIX_OFFSET[x] + noise() * (x == 0 ? 0.2 : 0.8);
      n += snprintf(line + n, sizeof line - n, " %8.3f", value);
    }
    text += line;
    text += '\n';
  }
  return text;
}
