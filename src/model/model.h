// zep-prob's model: per-residue helix, strand and coil probabilities from a
// window of secondary shifts, by a multinomial logistic regression, and the
// letters as the most probable path under minimum element lengths. Shared by
// zep-prob, the trainer, the tests and the fuzz target.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace model {

// The nuclei in the model's order; N and H come only from data files that
// carry those columns.
enum Nucleus { NUC_HA, NUC_CA, NUC_CO, NUC_CB, NUC_N, NUC_H, NUM_NUCLEI };
extern const char *const NUCLEUS_NAMES[NUM_NUCLEI];

constexpr int NUM_KINDS = 22;                          // zep's amino-acid codes 0..21
constexpr int NUM_ONE_HOT = 21;                        // the 20 letters and B (cystine); O has none
extern const char KIND_LETTERS[];                      // "ACDEFGHIKLMNPQRSTVWYBO", by code
constexpr int KIND_GLY = 5;                            // no CB
constexpr int KIND_PRO = 12;                           // no amide proton
constexpr int WINDOW = 3;                              // residues i-3 .. i+3
constexpr int NUM_STATES = 3;                          // in the order H, B, C
extern const char STATE_LETTERS[];                     // "HBC-": the states, then ST_NONE
enum State { ST_HELIX, ST_STRAND, ST_COIL, ST_NONE };  // ST_NONE: no prediction
constexpr int MIN_HELIX = 4;                           // shortest helix the letters may show
constexpr int MIN_STRAND = 2;                          // shortest strand

// How the kind of residue enters: the one-hot of residue i, or each window
// residue's helix and strand log-odds by kind.
enum KindInputs { KINDS_ONE_HOT, KINDS_PROPENSITY };

struct Residue {
  int number;                // residue number as written in the data file
  int kind;                  // amino-acid code 0..21
  double shift[NUM_NUCLEI];  // ppm; exactly 0.0 = not assigned or no column
};

struct Protein {
  std::vector<Residue> residues;  // in file order
  bool present[NUM_NUCLEI] = {};  // the data file has the nucleus's column
  std::map<int, int> byNumber;    // residue number -> first position with it
};

// One weight set: the layout (how many nuclei) and, per input and for the
// bias, one weight per state.
struct WeightSet {
  int nuclei = 0;               // 4 (HA CA CO CB) or 6 (and N, H)
  std::vector<double> weights;  // (1 + inputs) rows of NUM_STATES; row 0 the bias
};

struct Model {
  std::vector<std::string> provenance;        // the file's "#" lines, without "# "
  double center[NUM_KINDS][NUM_NUCLEI] = {};  // ppm, the model's own random-coil values
  double scale[NUM_NUCLEI] = {};              // ppm per unit of secondary shift
  double clip = 4.0;                          // secondary shifts are clipped to +-clip
  KindInputs kinds = KINDS_ONE_HOT;
  double propensity[NUM_KINDS][2] = {};  // helix and strand log-odds (KINDS_PROPENSITY)
  WeightSet four, six;                   // for files without and with N and H
};

// The input names of a layout, in order: e.g. "CA-1", "CA-1.missing",
// "-1.absent", "kind.A" or "HB+2". Their count is the input count.
std::vector<std::string> input_names(int nuclei, KindInputs kinds);

// Inputs of residue i (a position in p.residues) into `out` (input_names
// long), with the model's centers, scales and kind inputs.
void inputs_of(const Model &m, const Protein &p, int i, int nuclei, double *out);

// A shift that the model counts: assigned (not exactly 0.0), and not a
// glycine's CB or a proline's amide proton.
bool shift_counts(const Residue &r, int nucleus);

// How many shifts of the first `nuclei` nuclei that the model counts
// residues i-1, i and i+1 hold (neighbours by residue number). A residue
// where this is 0 has nothing measured to rest a prediction on.
int window_shifts(const Protein &p, int i, int nuclei);

// The secondary shift of residue i's nucleus in ppm (the shift minus the
// model's center for its kind); false when the shift does not count.
bool secondary_shift(const Model &m, const Residue &r, int nucleus, double &value);

// Probabilities of H, B and C for every residue, with the weight set that
// fits the file (six nuclei when it has both N and H columns).
std::vector<std::vector<double>> probabilities(const Model &m, const Protein &p);
const WeightSet &weight_set_for(const Model &m, const Protein &p);

// Probabilities in thousandths that sum to exactly 1000, each within one
// thousandth of the unrounded value (largest remainders get the rest). A
// value that is not a probability counts as 0 (NaN, negative) or 1.
void round_to_thousandths(const double p[NUM_STATES], int out[NUM_STATES]);

// The most probable letters (states) under the minimum helix and strand
// lengths, with no other cost between states.
std::vector<int> best_path(const std::vector<std::vector<double>> &prob);

// The letters of a protein: ST_NONE where `shifts` (window_shifts) is 0,
// and best_path over each run of the other residues whose numbers follow
// one another, so that no element runs across a residue without data or
// a gap in the numbering.
std::vector<int> letters(const Protein &p, const std::vector<std::vector<double>> &prob,
                         const std::vector<int> &shifts);

struct Segment {
  int first, last;  // residue numbers
  int state;
};
// Runs of one state over residues whose numbers follow one another.
std::vector<Segment> segments(const Protein &p, const std::vector<int> &states);

// Reads the residues of a data file already opened as zep's `infp` through
// zep's reader (its messages and status on bad input), into `p`.
void read_protein(Protein &p);
// Opens `path` ("-": standard input) and reads it as above; false with
// errno set when it cannot be opened.
bool read_protein_file(const char *path, Protein &p);

// The largest magnitude of any number in a model file. A fitted model's
// numbers are far smaller (centers under 200 ppm, weights under 10); with
// these bounds every score is finite, so no probability is NaN.
constexpr double MAX_MODEL_NUMBER = 1e6;

// The largest model file, in bytes: a hundred times the shipped one. A
// longer file (or one that never ends, such as /dev/zero) is refused
// once this much has been read.
constexpr long MAX_MODEL_BYTES = 1 << 20;

// The model file. read_model returns false with `error` set to
// "FILE:LINE: problem" for a file that is cut short, holds a missing or
// non-finite number, a number beyond MAX_MODEL_NUMBER, a scale or clip
// that is not positive, or a layout this program does not know.
bool read_model(std::FILE *in, const char *path, Model &m, std::string &error);
void write_model(std::FILE *out, const Model &m);

}  // namespace model
