#include "plot/plot_layout.h"

#include <algorithm>

namespace plot {

using results::Report;

namespace {

// The item that goes between residue a and the residue b after it, if any.
bool item_between(long a, long b, Item &item) {
  if (b == a + 1) return false;
  if (b > a + 1 && b - a - 1 <= GAP_MAX) {
    item = Item{Item::GAP, -1, 0, static_cast<int>(b - a - 1) * SLOT_PX};
  } else {
    item = Item{Item::CUT, -1, 0, CUT_SLOTS * SLOT_PX};
  }
  return true;
}

std::vector<Item> sequence_items(const Report &report) {
  std::vector<Item> items;
  const auto &res = report.residues;
  for (std::size_t i = 0; i < res.size(); i++) {
    Item between;
    if (i > 0 && item_between(res[i - 1].number, res[i].number, between)) items.push_back(between);
    items.push_back(Item{Item::RESIDUE, static_cast<int>(i), 0, SLOT_PX});
  }
  return items;
}

// Labels that must be read to follow the numbering (row start, both sides of
// a jump, the last residue) come first; round numbers fill in where room is.
void choose_labels(const Report &report, Row &row, bool lastRow) {
  struct Candidate {
    int priority;
    std::size_t item;
  };
  std::vector<Candidate> candidates;
  bool firstResidue = true;
  for (std::size_t k = 0; k < row.items.size(); k++) {
    const Item &it = row.items[k];
    if (it.kind != Item::RESIDUE) continue;
    bool afterJump = k > 0 && row.items[k - 1].kind != Item::RESIDUE;
    bool beforeJump = k + 1 < row.items.size() && row.items[k + 1].kind != Item::RESIDUE;
    bool last = lastRow && it.residue + 1 == static_cast<int>(report.residues.size());
    if (firstResidue || afterJump || beforeJump || last)
      candidates.push_back({0, k});
    else if (report.residues[it.residue].number % 10 == 0)
      candidates.push_back({1, k});
    firstResidue = false;
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate &a, const Candidate &b) { return a.priority < b.priority; });

  for (const Candidate &c : candidates) {
    const Item &it = row.items[c.item];
    AxisLabel label{it.residue, it.x + it.width / 2, std::to_string(report.residues[it.residue].number)};
    int half = static_cast<int>(label.text.size()) * LABEL_CHAR_PX / 2;
    bool fits = std::none_of(row.labels.begin(), row.labels.end(), [&](const AxisLabel &o) {
      int otherHalf = static_cast<int>(o.text.size()) * LABEL_CHAR_PX / 2;
      return label.centre - half < o.centre + otherHalf + LABEL_SPACE_PX &&
             o.centre - otherHalf < label.centre + half + LABEL_SPACE_PX;
    });
    if (fits) row.labels.push_back(label);
  }
  std::sort(row.labels.begin(), row.labels.end(),
            [](const AxisLabel &a, const AxisLabel &b) { return a.centre < b.centre; });
}

}  // namespace

std::vector<Row> lay_out(const Report &report) {
  std::vector<Row> rows;
  for (Item item : sequence_items(report)) {
    // A jump that does not fit opens the next row, so it stays in sight.
    if (rows.empty() || rows.back().width + item.width > ROW_SLOTS * SLOT_PX) rows.emplace_back();
    item.x = rows.back().width;
    rows.back().width += item.width;
    rows.back().items.push_back(item);
  }
  for (std::size_t r = 0; r < rows.size(); r++) choose_labels(report, rows[r], r + 1 == rows.size());
  return rows;
}

}  // namespace plot
