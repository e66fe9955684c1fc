/*
 * Builds the secondary-shift panels for the plot and reads a title from a data file's text.
 * shift_panels picks panels by choice: ca_minus_cb for "CA-CB", nucleus for single nuclei. Each
 * fills one ShiftValue per data residue from model::secondary_shift, then set_range sets the axis
 * range. preamble_title stands apart and only scans text.
 */
#include "plot/shift_panel.h"

#include <cmath>

namespace plot {

namespace {

// The smallest of these that holds every value, so that the tick labels
// stay short round numbers; past the last, multiples of 50.
double nice_range(double largest) {
  // For example, a largest value of 7.2 gives 8.0; an empty or all-missing panel has largest 0 and
  // gets 0.5.
  for (double r : {0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0, 12.0, 15.0, 20.0, 25.0, 30.0, 40.0, 50.0})
    if (largest <= r) return r;
  // For example, 63 gives ceil(1.26) * 50 = 100.
  return std::ceil(largest / 50.0) * 50.0;
}

void set_range(ShiftPanel &panel) {
  double largest = 0.0;
  for (const ShiftValue &v : panel.values)
    if (v.has) largest = std::max(largest, std::fabs(v.ppm));
  panel.range = nice_range(largest);
}

ShiftPanel ca_minus_cb(const model::Model &m, const model::Protein &data) {
  ShiftPanel panel{"CA-CB", true, 1.0, {}};
  for (const model::Residue &r : data.residues) {
    double ca = 0.0, cb = 0.0;
    const bool hasCa = data.present[model::NUC_CA] && model::secondary_shift(m, r, model::NUC_CA, ca);
    const bool hasCb = data.present[model::NUC_CB] && model::secondary_shift(m, r, model::NUC_CB, cb);
    ShiftValue v;
    v.has = hasCa || hasCb;
    // With only CB at 1.5, ppm below becomes -1.5 and the bar is marked partial.
    v.partial = hasCa != hasCb;
    v.ppm = (hasCa ? ca : 0.0) - (hasCb ? cb : 0.0);
    panel.values.push_back(v);
  }
  set_range(panel);
  return panel;
}

ShiftPanel nucleus(const model::Model &m, const model::Protein &data, int j) {
  // In a helix CA and CO move up, HA, CB, N and H down.
  ShiftPanel panel{model::NUCLEUS_NAMES[j], j == model::NUC_CA || j == model::NUC_CO, 1.0, {}};
  for (const model::Residue &r : data.residues) {
    ShiftValue v;
    v.has = data.present[j] && model::secondary_shift(m, r, j, v.ppm);
    // secondary_shift may have written v.ppm before failing, so the value is reset.
    if (!v.has) v.ppm = 0.0;
    panel.values.push_back(v);
  }
  set_range(panel);
  return panel;
}

}  // namespace

std::vector<ShiftPanel> shift_panels(const std::string &choice, const model::Model &m, const model::Protein &data,
                                     std::string &missing) {
  std::vector<ShiftPanel> panels;
  missing.clear();
  if (choice == "CA-CB" || choice == "all") panels.push_back(ca_minus_cb(m, data));
  for (int j = 0; j < model::NUM_NUCLEI; j++) {
    if (choice != "all" && choice != model::NUCLEUS_NAMES[j]) continue;
    // With "all", nuclei without a column are skipped silently; only a single choice reports one
    // in `missing`.
    if (data.present[j])
      panels.push_back(nucleus(m, data, j));
    else if (choice != "all")
      missing = model::NUCLEUS_NAMES[j];
  }
  return panels;
}

std::string preamble_title(const std::string &text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::size_t first = text.find_first_not_of(" \t\r", at);
    if (first != std::string::npos && first < end) {
      // The first non-blank line is the "#" header, so there is no title.
      if (text[first] == '#') return "";
      // Since first < end, end is at least 1 here; "  Ubiquitin \r" yields "Ubiquitin".
      std::size_t last = text.find_last_not_of(" \t\r", end - 1);
      return text.substr(first, last + 1 - first);
    }
    at = end + 1;
  }
  return "";
}

}  // namespace plot
