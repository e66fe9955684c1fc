// Writes a synthetic data file: zep_synthetic [residues] > file
#include <cstdio>
#include <cstdlib>

#include "synthetic_protein.h"

int main(int argc, char *argv[]) {
  int residues = argc > 1 ? atoi(argv[1]) : 999;
  fputs(synthetic_protein(residues).c_str(), stdout);
  return 0;
}
