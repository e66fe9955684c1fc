// Definitions of the run state and init(), which sets the structure defaults.
#include "driver/state.h"

#include <initializer_list>

ShiftRecord HA[MAX_RES_NUM];
ShiftRecord CA[MAX_RES_NUM];
ShiftRecord CO[MAX_RES_NUM];
ShiftRecord CB[MAX_RES_NUM];
ShiftRecord consensus[MAX_RES_NUM];
ShiftRecord AmideN[MAX_RES_NUM];
ShiftRecord AmideH[MAX_RES_NUM];

GroupEntry HAgroup[MAX_RES_NUM];
GroupEntry CAgroup[MAX_RES_NUM];
GroupEntry COgroup[MAX_RES_NUM];
GroupEntry CBgroup[MAX_RES_NUM];
GroupEntry Consensgroup[MAX_RES_NUM];

RefEntry HAshift[NUM_AA_CODES];
RefEntry CAshift[NUM_AA_CODES];
RefEntry COshift[NUM_AA_CODES];
RefEntry CBshift[NUM_AA_CODES];

int HApos;
int CApos;
int COpos;
int CBpos;
int Npos;
int Hpos;

int numData;
int filtered;
int reportToStdout;
char inFname[256];
char outFname[256];
FILE *infp;
FILE *outfp;
char libPath[512];

void init() {
  // Every residue starts as coil and every group entry as empty; nothing
  // else is touched, the rest stays at its zero start value.
  for (ShiftRecord *table : {HA, CO, CA, CB, consensus})
    for (int i = 0; i < MAX_RES_NUM; i++) table[i].struc = STRUC_COIL;
  for (GroupEntry *list : {HAgroup, CAgroup, COgroup, CBgroup, Consensgroup})
    for (int i = 0; i < MAX_RES_NUM; i++) list[i].struc = -1;
}

int nuclei_present() {
  int count = 0;
  for (int pos : {HApos, CApos, COpos, CBpos})
    if (pos != -1) count++;
  return count;
}
