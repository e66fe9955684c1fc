// The process-wide run state: every table and variable that the phases hand
// to each other. Declared here once, defined in state.cpp; all of it is zero
// at process start, and init() sets the structure defaults.
#pragma once

#include <cstdio>

#include "driver/main.h"

// What is known of one residue for one nucleus.
struct ShiftRecord {
  int aa;          // amino-acid code 0..21, the row of the reference table
  char name[256];  // the residue's code token exactly as read (HA table only)
  int resNum;      // residue number as written in the data file
  int onLine;      // 0: shift exactly on a band edge (or nucleus absent); -1 otherwise
  double shift;    // ppm; exactly 0.0 = not measured
  int struc;       // STRUC_BETA, STRUC_HELIX or STRUC_COIL
  int index;       // shift index -1, 0 or +1
};

// One run of residues with the same structure.
struct GroupEntry {
  int struc;  // structure code; -1 = empty entry (the used entries are a prefix)
  int first;  // residue number of the segment's first residue
  int last;   // residue number of its last residue
};

// The reference band of one amino acid for one nucleus.
struct RefEntry {
  double center;     // ppm
  double halfWidth;  // ppm; the band is center - halfWidth .. center + halfWidth
};

constexpr int NUM_AA_CODES = 22;

// Residue tables. Record i is the i-th residue of the data file; record
// numData is the closing record (a copy of the last residue). HA is also the
// master row: HA[i].resNum and HA[i].name are set whichever nuclei are present.
extern ShiftRecord HA[MAX_RES_NUM];
extern ShiftRecord CA[MAX_RES_NUM];
extern ShiftRecord CO[MAX_RES_NUM];
extern ShiftRecord CB[MAX_RES_NUM];
extern ShiftRecord consensus[MAX_RES_NUM];  // struc, index and resNum only
// The amide nitrogen and proton (columns "N" and "H"): shift, resNum and aa
// only. The analysis never reads them; zep-prob's model does.
extern ShiftRecord AmideN[MAX_RES_NUM];
extern ShiftRecord AmideH[MAX_RES_NUM];

// Segment lists, one per nucleus and one for the consensus.
extern GroupEntry HAgroup[MAX_RES_NUM];
extern GroupEntry CAgroup[MAX_RES_NUM];
extern GroupEntry COgroup[MAX_RES_NUM];
extern GroupEntry CBgroup[MAX_RES_NUM];
extern GroupEntry Consensgroup[MAX_RES_NUM];  // built only with 3 or more nuclei

// Reference bands, indexed by amino-acid code; unread rows stay 0.0 and 0.0.
extern RefEntry HAshift[NUM_AA_CODES];
extern RefEntry CAshift[NUM_AA_CODES];
extern RefEntry COshift[NUM_AA_CODES];
extern RefEntry CBshift[NUM_AA_CODES];

// Column of each nucleus among a data line's values, from 0; -1 = absent.
extern int HApos;
extern int CApos;
extern int COpos;
extern int CBpos;
extern int Npos;  // column "N", or -1; not counted among the nuclei present
extern int Hpos;  // column "H", or -1; likewise

extern int numData;         // residues read (1 or more once read_data returns)
extern int filtered;        // 1 with "-f": the report shows the index that the structure implies
extern int reportToStdout;  // 1 with "-o -": the report goes to standard output, the console text to standard error
extern char inFname[256];   // shift data file name, as given
extern char outFname[256];  // report file name, as given
extern FILE *infp;          // the data file, open for reading; never closed
extern FILE *outfp;         // the report (io::open_output); closed and put in place by the report phase
extern char libPath[512];   // library directory holding the zep.* tables and SAMPLE/

// Number of nuclei whose column position is not -1.
int nuclei_present();
