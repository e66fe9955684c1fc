// A synthetic data file of `residues` residues with all four nuclei, helix
// and strand stretches among coil, shifts set off from the shipped bands.
// Deterministic: the same text for the same count.
#pragma once

#include <string>

std::string synthetic_protein(int residues);
