// Carbon re-referencing from the shifts alone; see reref.h.
//
// Mean CA, CB and C' shifts of each residue kind in helix, strand and coil:
// the delta2D tables (C. Camilloni, A. De Simone, W. F. Vranken and
// M. Vendruscolo, Biochemistry 51 (2012) 2224-2231); row B is their oxidised
// cysteine. Glycine has no CB and takes no part.
#include "formats/reref.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace formats {
namespace {

// Indexes the three entries of each mean array in kMeans. estimate_carbon_offsets also stores a
// residue's recognised structure in it, so m.ca[s], m.cb[s] and m.co[s] read that structure's
// means directly.
enum State { kHelix, kStrand, kCoil };

struct KindMeans {
  char code;
  double ca[3], cb[3], co[3];  // helix, strand, coil
};

// A residue whose code has no row here, such as G or O, gets nullptr from means_of. It then keeps
// NaN in d, so it is never classified and also blocks the two windows centred on its neighbours.
constexpr KindMeans kMeans[] = {
    {'A', {55.077, 50.792, 52.223}, {18.212, 22.292, 19.154}, {179.639, 175.58, 177.194}},
    {'C', {63.642, 56.873, 58.261}, {27.246, 30.512, 28.757}, {176.758, 173.035, 174.464}},
    {'D', {57.318, 53.416, 53.881}, {40.424, 43.169, 41.167}, {178.56, 175.189, 175.948}},
    {'E', {59.359, 54.888, 56.273}, {29.385, 32.798, 30.286}, {178.828, 174.991, 176.102}},
    {'F', {61.191, 56.432, 57.309}, {39.006, 42.155, 39.91}, {177.254, 174.163, 175.105}},
    {'H', {59.396, 54.963, 55.602}, {29.692, 32.651, 30.033}, {177.318, 173.985, 174.619}},
    {'I', {64.837, 59.857, 60.417}, {37.653, 40.655, 38.605}, {177.791, 174.598, 175.476}},
    {'K', {59.389, 55.018, 55.886}, {32.252, 35.229, 32.962}, {178.659, 174.99, 175.946}},
    {'L', {57.796, 53.671, 54.532}, {41.61, 44.737, 42.574}, {178.668, 175.246, 176.64}},
    {'M', {58.367, 54.269, 55.114}, {32.212, 36.025, 33.102}, {178.179, 174.254, 175.574}},
    {'N', {56.0, 52.29, 52.921}, {38.205, 41.109, 38.95}, {177.494, 174.137, 174.924}},
    {'P', {65.832, 62.634, 62.88}, {31.204, 32.41, 32.018}, {178.866, 176.339, 176.621}},
    {'Q', {58.815, 54.438, 55.497}, {28.399, 31.786, 29.4}, {178.286, 174.562, 175.522}},
    {'R', {59.287, 54.634, 55.716}, {29.959, 33.19, 30.732}, {178.49, 174.718, 175.78}},
    {'S', {61.613, 57.092, 58.167}, {62.807, 65.502, 63.946}, {176.467, 173.178, 174.465}},
    {'T', {66.462, 61.089, 61.295}, {68.486, 70.949, 70.034}, {176.344, 173.294, 174.421}},
    {'V', {66.499, 60.516, 61.716}, {31.513, 34.409, 32.834}, {177.789, 174.429, 175.481}},
    {'W', {60.704, 56.05, 56.765}, {29.067, 31.832, 30.069}, {178.235, 174.847, 175.809}},
    {'Y', {61.339, 56.583, 57.463}, {38.225, 41.536, 39.124}, {177.554, 174.251, 174.927}},
    {'B', {59.371, 54.89, 54.513}, {38.461, 44.694, 40.741}, {176.387, 173.236, 174.077}},
};

const KindMeans *means_of(char code) {
  for (const KindMeans &m : kMeans)
    if (m.code == code) return &m;
  return nullptr;
}

// Takes v by value, so sorting leaves the caller's vector as it was. The vector must not be empty;
// it is only called with at least kMinResidues values. Example: {1, 3, 2, 4} sorts to {1, 2, 3,
// 4}, n = 4 is even, and the result is 0.5 * (2 + 3) = 2.5.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// A shift of exactly 0.0 means unassigned, so a real shift of zero would be read as missing.
bool assigned(const Row &r, Column c) { return r.shift[c] != 0.0; }

}  // namespace

CarbonOffsets estimate_carbon_offsets(const Table &table) {
  const std::vector<Row> &rows = table.rows;
  const std::size_t n = rows.size();
  // CA deviation minus CB deviation from the coil means; NaN where unknown.
  std::vector<double> d(n, std::nan(""));
  // Example: an alanine with CA 55.2 and CB 18.5 gives (55.2 - 52.223) - (18.5 - 19.154) = 2.977 +
  // 0.654 = 3.631. Adding the same offset to both CA and CB leaves d unchanged.
  for (std::size_t i = 0; i < n; ++i) {
    const KindMeans *m = means_of(rows[i].code);
    if (m && assigned(rows[i], CA) && assigned(rows[i], CB))
      d[i] = (rows[i].shift[CA] - m->ca[kCoil]) - (rows[i].shift[CB] - m->cb[kCoil]);
  }

  CarbonOffsets out;
  // Counts every residue with a known d, including the first and last rows, which the window loop
  // below never classifies.
  for (std::size_t i = 0; i < n; ++i) out.with_ca_and_cb += !std::isnan(d[i]);
  std::array<std::vector<double>, kColumns> residual;
  // Runs from 1 to n - 2 so that each residue has both neighbours. With fewer than three rows it
  // does nothing, and writing i + 1 < n avoids the wrap of n - 1 when n is 0.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (std::isnan(d[i - 1]) || std::isnan(d[i]) || std::isnan(d[i + 1])) continue;
    const double mean = (d[i - 1] + d[i] + d[i + 1]) / 3.0;
    State s;
    // Example: d = 1.0, 2.0, 2.1 has mean 1.7, which is at least 1.5, and d[i] > 0, so the residue
    // is helix. For d = 2.0, -0.2, 3.0 the mean is 1.6, but d[i] is negative, so the residue is
    // skipped.
    if (mean >= kMinSeparation && d[i] > 0)
      s = kHelix;
    else if (mean <= -kMinSeparation && d[i] < 0)
      s = kStrand;
    else
      continue;
    ++(s == kHelix ? out.helix : out.strand);
    // Cannot be null: d[i] is only a number when means_of found the code.
    const KindMeans &m = *means_of(rows[i].code);
    // Residuals are measured minus that structure's mean, so a positive median means the shifts
    // read high. CA and CB are always present here; CO is added only when assigned, so used[CO]
    // can be below the CA and CB counts.
    residual[CA].push_back(rows[i].shift[CA] - m.ca[s]);
    residual[CB].push_back(rows[i].shift[CB] - m.cb[s]);
    if (assigned(rows[i], CO)) residual[CO].push_back(rows[i].shift[CO] - m.co[s]);
  }
  for (Column c : {CA, CO, CB}) {
    out.used[c] = static_cast<int>(residual[c].size());
    if (out.used[c] >= kMinResidues) {
      out.estimated[c] = true;
      // Rounds the median to 0.01 ppm: 0.734 becomes round(73.4) / 100 = 0.73. A median of -0.004
      // rounds to -0.0, and adding 0.0 makes it 0.0. A column with fewer than kMinResidues
      // residues keeps offset 0 and false flags.
      out.offset[c] = std::round(median(residual[c]) * 100.0) / 100.0 + 0.0;  // no "-0.00"
      out.applied[c] = std::fabs(out.offset[c]) >= kMinOffset;
    }
  }
  return out;
}

std::string describe(const CarbonOffsets &o) {
  // Indexed by Column, so this list must follow the enumerator order of Column from 0.
  static const char *const kName[kColumns] = {"HA", "CA", "CO", "CB", "N", "H"};
  std::string text = "Carbon referencing checked (--reref) on " + std::to_string(o.helix) + " helix and " +
                     std::to_string(o.strand) + " strand residues:";
  // Holds the longest piece, the "not corrected" text with `why`. snprintf would truncate anything
  // longer.
  char buf[160];
  bool first = true;
  // Without a residue that has both CA and CB nothing can be told helix or
  // strand, whatever the number of residues.
  const char *why =
      o.with_ca_and_cb == 0 ? "no residue has both CA and CB shifts, which tell helix from strand" : nullptr;
  // Fixes the order of the pieces in the text, CA, CB, CO, which differs from the estimation loop.
  for (Column c : {CA, CB, CO}) {
    if (why)
      std::snprintf(buf, sizeof buf, " %s not corrected (%s)", kName[c], why);
    else if (o.applied[c])
      std::snprintf(buf, sizeof buf, " %s offset %+.2f ppm, subtracted", kName[c], o.offset[c]);
    else if (o.estimated[c])
      std::snprintf(buf, sizeof buf, " %s offset %+.2f ppm, under %.2f, left", kName[c], o.offset[c], kMinOffset);
    else
      std::snprintf(buf, sizeof buf, " %s not corrected (%d usable residues, %d needed)", kName[c], o.used[c],
                    kMinResidues);
    // Pieces are joined with ';' and the whole ends in '.', e.g. "...: CA offset +0.73 ppm,
    // subtracted; CB ...".
    if (!first) text += ';';
    text += buf;
    first = false;
  }
  return text + ".";
}

// Estimates on the unchanged table first, then subtracts. Unassigned (0.0) shifts are skipped, so
// they still read as unassigned afterwards. Each call appends one preamble line.
CarbonOffsets rereference(Table &table) {
  const CarbonOffsets o = estimate_carbon_offsets(table);
  for (Row &r : table.rows)
    for (Column c : {CA, CO, CB})
      if (o.applied[c] && assigned(r, c)) r.shift[c] -= o.offset[c];
  table.preamble.push_back(describe(o));
  return o;
}

}  // namespace formats
