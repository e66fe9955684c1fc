// zep-train: fits zep-prob's model from ZEP data files and DSSP letters and
// writes the model file. Input: a list, one protein a line,
//   name <TAB> group <TAB> data file <TAB> dssp.txt
// (proteins of one group, e.g. entries of the same protein, stay together
// in the inner cross-validation that chooses the L2 strength).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fit.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "model/model.h"

namespace {

constexpr double SCALES[model::NUM_NUCLEI] = {0.3, 1.8, 1.4, 1.8, 3.0, 0.5};
constexpr double LAMBDAS[] = {3e-4, 1e-3, 3e-3, 1e-2, 3e-2, 1e-1};
constexpr int INNER_FOLDS = 5;
constexpr int MIN_CENTER_VALUES = 10;  // fewer coil shifts of a kind: a wider pool

struct Entry {
  std::string name, group;
  std::string dataPath, dsspPath;
  model::Protein protein;
  std::vector<int> label;              // per residue: model::State, or -1 without coordinates
  std::vector<model::Protein> copies;  // with a whole column taken out (--missing-copies)
};

const char USAGE[] =
    "Usage: zep-train LIST -o MODEL [--kinds one-hot|propensity] [--lambda L] [--missing-copies]\n"
    "                 [--note TEXT]...\n";

// Input text (names, lines of the list) in messages goes through io::shown.
[[noreturn]] void fail(const std::string &message) {
  std::fprintf(stderr, "zep-train: %s\n", message.c_str());
  std::exit(1);
}

[[noreturn]] void usage_error(const std::string &problem) {
  std::fprintf(stderr, "zep-train: %s\n%s", problem.c_str(), USAGE);
  std::exit(2);
}

std::vector<std::string> split_tabs(const std::string &line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

bool read_line(std::FILE *f, std::string &line) {
  line.clear();
  int c;
  while ((c = std::getc(f)) != EOF && c != '\n') line += static_cast<char>(c);
  return c != EOF || !line.empty();
}

// dssp.txt: "bmrb_num aa auth_num pdb_num ss8 ss3"; ss3 "?" = no coordinates.
std::map<int, int> read_dssp(const std::string &path) {
  std::FILE *f = std::fopen(path.c_str(), "r");
  if (f == nullptr) fail(io::shown(path) + ": cannot open: " + std::strerror(errno));
  std::map<int, int> out;
  std::string line;
  while (read_line(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    int num;
    char ss3[8];
    if (std::sscanf(line.c_str(), "%d %*s %*s %*s %*s %7s", &num, ss3) != 2)
      fail(io::shown(path) + ": bad line: " + io::shown(line));
    // Only H, B and C are states to learn; '?' and anything else is left out.
    const auto *at = static_cast<const char *>(std::memchr(model::STATE_LETTERS, ss3[0], model::NUM_STATES));
    if (ss3[1] == '\0' && at != nullptr) out[num] = static_cast<int>(at - model::STATE_LETTERS);
  }
  std::fclose(f);
  return out;
}

std::vector<Entry> read_list(const char *path, bool missingCopies) {
  std::FILE *f = std::fopen(path, "r");
  if (f == nullptr) fail(io::shown(path) + ": cannot open: " + std::strerror(errno));
  std::vector<Entry> entries;
  std::string line;
  while (read_line(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols = split_tabs(line);
    if (cols.size() != 4)
      fail(io::shown(path) + ": a line needs name, group, data file and dssp file: " + io::shown(line));
    Entry e{cols[0], cols[1], cols[2], cols[3], {}, {}, {}};
    if (!model::read_protein_file(cols[2].c_str(), e.protein))
      fail(io::shown(cols[2]) + ": cannot open: " + std::strerror(errno));
    std::map<int, int> dssp = read_dssp(cols[3]);
    for (const model::Residue &r : e.protein.residues) {
      auto found = dssp.find(r.number);
      e.label.push_back(found == dssp.end() ? -1 : found->second);
    }
    if (missingCopies) {
      // The k-th protein also without its column k mod 4 (HA, CA, CO, CB).
      model::Protein copy = e.protein;
      int j = static_cast<int>(entries.size()) % 4;
      copy.present[j] = false;
      for (model::Residue &r : copy.residues) r.shift[j] = 0.0;
      e.copies.push_back(std::move(copy));
    }
    entries.push_back(std::move(e));
  }
  std::fclose(f);
  if (entries.empty()) fail(io::shown(path) + ": no proteins");
  return entries;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Centers per kind and nucleus: the median shift of the kind's coil
// residues; with too few of those, of all its residues; with too few of
// those too, of all coil residues of the nucleus.
void fit_centers(const std::vector<const Entry *> &train, model::Model &m) {
  for (int j = 0; j < model::NUM_NUCLEI; j++) {
    std::vector<double> coil[model::NUM_KINDS], any[model::NUM_KINDS], allCoil;
    for (const Entry *e : train)
      for (std::size_t i = 0; i < e->protein.residues.size(); i++) {
        const model::Residue &r = e->protein.residues[i];
        if (e->label[i] < 0 || !model::shift_counts(r, j)) continue;
        any[r.kind].push_back(r.shift[j]);
        if (e->label[i] == model::ST_COIL) coil[r.kind].push_back(r.shift[j]), allCoil.push_back(r.shift[j]);
      }
    double fallback = allCoil.empty() ? 0.0 : median(allCoil);
    for (int k = 0; k < model::NUM_KINDS; k++) {
      if (static_cast<int>(coil[k].size()) >= MIN_CENTER_VALUES)
        m.center[k][j] = median(coil[k]);
      else if (static_cast<int>(any[k].size()) >= MIN_CENTER_VALUES)
        m.center[k][j] = median(any[k]);
      else
        m.center[k][j] = fallback;
    }
  }
}

// Helix and strand log-odds of each kind against all residues, with ten
// pseudo-residues of the overall composition so rare kinds stay near 0.
void fit_propensity(const std::vector<const Entry *> &train, model::Model &m) {
  double count[model::NUM_KINDS][model::NUM_STATES] = {}, total[model::NUM_STATES] = {};
  for (const Entry *e : train)
    for (std::size_t i = 0; i < e->label.size(); i++)
      if (e->label[i] >= 0) count[e->protein.residues[i].kind][e->label[i]]++, total[e->label[i]]++;
  double all = total[0] + total[1] + total[2];
  for (int k = 0; k < model::NUM_KINDS; k++) {
    double n = count[k][0] + count[k][1] + count[k][2];
    for (int s = 0; s < 2; s++) {
      double overall = total[s] / all;
      m.propensity[k][s] = std::log((count[k][s] + 10.0 * overall) / (n + 10.0) / overall);
    }
  }
}

Examples examples(const model::Model &m, const std::vector<const Entry *> &set, int nuclei) {
  Examples ex;
  ex.inputs = static_cast<int>(model::input_names(nuclei, m.kinds).size());
  std::vector<double> x(ex.inputs);
  for (const Entry *e : set) {
    std::vector<const model::Protein *> versions = {&e->protein};
    for (const model::Protein &c : e->copies) versions.push_back(&c);
    for (const model::Protein *p : versions)
      for (std::size_t i = 0; i < e->label.size(); i++) {
        if (e->label[i] < 0) continue;
        model::inputs_of(m, *p, static_cast<int>(i), nuclei, x.data());
        ex.x.insert(ex.x.end(), x.begin(), x.end());
        ex.label.push_back(e->label[i]);
      }
  }
  return ex;
}

// The inputs (centers, propensities) fitted on `train`.
model::Model inputs_model(const std::vector<const Entry *> &train, model::KindInputs kinds) {
  model::Model m;
  for (int j = 0; j < model::NUM_NUCLEI; j++) m.scale[j] = SCALES[j];
  m.kinds = kinds;
  fit_centers(train, m);
  if (kinds == model::KINDS_PROPENSITY) fit_propensity(train, m);
  return m;
}

// The L2 strength with the lowest held-out log-loss, by cross-validation
// over groups of proteins inside the training proteins.
double choose_lambda(const std::vector<const Entry *> &train, model::KindInputs kinds, int nuclei, std::string &table) {
  std::vector<int> foldOf;
  {
    // Groups are dealt round-robin in the order they first appear.
    std::vector<std::string> order;
    for (const Entry *e : train)
      if (std::find(order.begin(), order.end(), e->group) == order.end()) order.push_back(e->group);
    for (const Entry *e : train)
      foldOf.push_back(static_cast<int>(std::find(order.begin(), order.end(), e->group) - order.begin()) % INNER_FOLDS);
  }
  double lossSum[std::size(LAMBDAS)] = {};
  for (int k = 0; k < INNER_FOLDS; k++) {
    std::vector<const Entry *> in, out;
    for (std::size_t i = 0; i < train.size(); i++) (foldOf[i] == k ? out : in).push_back(train[i]);
    model::Model m = inputs_model(in, kinds);
    Examples exIn = examples(m, in, nuclei), exOut = examples(m, out, nuclei);
    for (std::size_t l = 0; l < std::size(LAMBDAS); l++) {
      std::vector<double> w = fit_softmax(exIn, model::NUM_STATES, LAMBDAS[l]);
      lossSum[l] += mean_log_loss(exOut, model::NUM_STATES, w) * exOut.count();
    }
  }
  std::size_t best = 0;
  char cell[64];
  table.clear();
  for (std::size_t l = 0; l < std::size(LAMBDAS); l++) {
    if (lossSum[l] < lossSum[best]) best = l;
    std::snprintf(cell, sizeof cell, "%s%g: %.4f", l == 0 ? "" : ", ", LAMBDAS[l], lossSum[l]);
    table += cell;
  }
  return LAMBDAS[best];
}

struct Options {
  const char *list = nullptr, *output = nullptr;
  model::KindInputs kinds = model::KINDS_ONE_HOT;
  double lambda = 0.0;  // 0: chosen by inner cross-validation
  bool missingCopies = false;
  std::vector<std::string> notes;
};

Options parse(int argc, char **argv) {
  Options o;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "-o" && hasValue) {
      o.output = argv[++i];
    } else if (a == "--kinds" && hasValue) {
      std::string v = argv[++i];
      if (v != "one-hot" && v != "propensity") usage_error("--kinds: one-hot or propensity");
      o.kinds = v == "one-hot" ? model::KINDS_ONE_HOT : model::KINDS_PROPENSITY;
    } else if (a == "--lambda" && hasValue) {
      const char *v = argv[++i];
      char *end = nullptr;
      o.lambda = std::strtod(v, &end);
      if (end == v || *end != '\0' || !std::isfinite(o.lambda) || !(o.lambda > 0.0))
        usage_error("--lambda: '" + io::shown(v) + "' is not a positive finite number");
    } else if (a == "--missing-copies") {
      o.missingCopies = true;
    } else if (a == "--note" && hasValue) {
      // Each note is one "#" line of the model file.
      if (std::strchr(argv[++i], '\n') != nullptr)
        usage_error("--note: a note is one line; '" + io::shown(argv[i]) + "' holds a line break");
      o.notes.push_back(argv[i]);
    } else if (a[0] != '-' && o.list == nullptr) {
      o.list = argv[i];
    } else {
      std::fputs(USAGE, stderr);
      std::exit(2);
    }
  }
  if (o.list == nullptr || o.output == nullptr) {
    std::fprintf(stderr, "zep-train: a list and -o MODEL are needed\n");
    std::exit(2);
  }
  return o;
}

// The model must replace none of the files it is fitted from.
void check_output(const Options &o, const std::vector<Entry> &entries) {
  io::protect(o.list, "the list");
  for (const Entry &e : entries) {
    io::protect(e.dataPath, "a data file of the list");
    io::protect(e.dsspPath, "a DSSP file of the list");
  }
  if (const std::string refused = io::refusal(o.output); !refused.empty()) fail(io::shown(o.output) + ": " + refused);
}

// Writes the model, once it is sure that zep-prob reads it back.
void write_checked(const Options &o, const model::Model &m) {
  char *buffer = nullptr;
  std::size_t size = 0;
  std::FILE *text = open_memstream(&buffer, &size);
  if (text == nullptr) fail(std::string("cannot write the model: ") + std::strerror(errno));
  model::write_model(text, m);
  std::fclose(text);
  std::FILE *back = fmemopen(buffer, size, "r");
  model::Model read;
  std::string error;
  bool readsBack = back != nullptr && model::read_model(back, o.output, read, error);
  if (back != nullptr) std::fclose(back);
  if (!readsBack) fail("not written, since zep-prob would refuse it: " + error);
  std::FILE *out = io::open_output(o.output);
  if (out == nullptr) fail(io::shown(o.output) + ": cannot write: " + std::strerror(errno));
  std::fwrite(buffer, 1, size, out);
  std::free(buffer);
  if (!io::close_output(out)) fail(io::shown(o.output) + ": cannot write: " + std::strerror(errno));
}

}  // namespace

int main(int argc, char **argv) {
  Options o = parse(argc, argv);
  std::vector<Entry> entries = read_list(o.list, o.missingCopies);
  check_output(o, entries);
  std::vector<const Entry *> all;
  int labelled = 0;
  for (const Entry &e : entries) {
    all.push_back(&e);
    for (int l : e.label) labelled += l >= 0;
  }

  model::Model m = inputs_model(all, o.kinds);
  m.provenance = o.notes;
  char line[512];
  std::snprintf(line, sizeof line, "trained on: %zu proteins, %d residues with a DSSP letter", entries.size(),
                labelled);
  m.provenance.push_back(line);
  for (model::WeightSet *set : {&m.four, &m.six}) {
    set->nuclei = set == &m.four ? 4 : 6;
    std::string table;
    double lambda = o.lambda > 0.0 ? o.lambda : choose_lambda(all, o.kinds, set->nuclei, table);
    set->weights = fit_softmax(examples(m, all, set->nuclei), model::NUM_STATES, lambda);
    std::snprintf(
        line, sizeof line, "weights %d: L2 strength %g%s", set->nuclei, lambda,
        table.empty() ? " (given)" : ", the lowest held-out log-loss by inner 5-fold cross-validation by protein");
    m.provenance.push_back(line);
    if (!table.empty()) m.provenance.push_back("  held-out log-loss sums: " + table);
    std::fprintf(stderr, "zep-train: weights %d: L2 strength %g %s\n", set->nuclei, lambda, table.c_str());
  }

  write_checked(o, m);
  return 0;
}
