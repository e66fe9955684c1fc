#include "plot/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "plot/plot_layout.h"
#include "plot/text_fit.h"
#include "plot/xml_text.h"

namespace plot {

// The report's terms, used throughout the picture.
using results::CA;
using results::CB;
using results::CO;
using results::COLUMN_NAMES;
using results::CONSENSUS;
using results::Field;
using results::HA;
using results::NUM_NUCLEI;
using results::ProbRow;
using results::Report;

namespace {

// Page geometry, in pixels.
constexpr int LEFT = 100;  // room for the track names
constexpr int RIGHT = 40;
constexpr int MIN_WIDTH = 760;  // the legend's width
constexpr int ROWS_TOP = 88;
constexpr int TRACK_H = 40;                      // one nucleus
constexpr int BAR = 15;                          // length of a +1 or -1 bar
constexpr int CONS_H = 30;                       // the consensus
constexpr int PROB_H = 34;                       // the band of probabilities, when given
constexpr int PROB_BAR = 24;                     // its full height: probabilities sum to 1
constexpr int PANEL_H = 2 * SHIFT_HALF_PX + 16;  // one panel of secondary shifts
constexpr int SEQ_H = 18;                        // residue codes
constexpr int AXIS_H = 30;
constexpr int ROW_GAP = 16;
constexpr int LEGEND_LINE = 24;
constexpr int LEGEND_BELOW = 30;          // from the legend's last baseline to the bottom
constexpr int AXIS_LABEL_PX = 12;         // numbers on the axes, residue codes
constexpr int SCALE_LABEL_X = LEFT - 10;  // right end of a scale's numbers
constexpr int SCALE_NAME_X = LEFT - 36;   // right end of the name of a track with a scale
constexpr int HEADING_X = 20;             // the heading's left margin, kept on the right too
constexpr int HOLLOW_STROKE = 2;          // the outline of an unmeasured bar, inside its box
const char *const NO_DATA = "#bbbbbb";    // a band cell without prediction: paler than coil

// Okabe-Ito colours: distinguishable with the common colour vision defects.
const char *colour(char letter) {
  switch (letter) {
    case 'H':
      return "#d55e00";
    case 'B':
      return "#0072b2";
    default:
      return "#9a9a9a";
  }
}
constexpr char LETTERS[] = {'H', 'B', 'C'};
// A CA-CB bar resting on CA or CB alone: the colour at 40% on white, opaque
// so that the zero line does not show through.
const char *pale_colour(char letter) { return letter == 'H' ? "#eebf99" : "#99c7e0"; }

class Svg {
 public:
  __attribute__((format(printf, 2, 3))) void add(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
      std::size_t at = text_.size();
      text_.resize(at + static_cast<std::size_t>(n) + 1);
      std::vsnprintf(&text_[at], static_cast<std::size_t>(n) + 1, format, args);
      text_.resize(at + static_cast<std::size_t>(n));
    }
    va_end(args);
  }
  void raw(const std::string &s) { text_ += s; }
  const std::string &text() const { return text_; }

 private:
  std::string text_;
};

// Runs of residues that stand side by side in a row, with no jump between.
struct Piece {
  std::size_t first, last;  // item indices, inclusive
};

std::vector<Piece> pieces_of(const Row &row) {
  std::vector<Piece> pieces;
  for (std::size_t k = 0; k < row.items.size(); k++) {
    if (row.items[k].kind != Item::RESIDUE) continue;
    if (k > 0 && row.items[k - 1].kind == Item::RESIDUE)
      pieces.back().last = k;
    else
      pieces.push_back({k, k});
  }
  return pieces;
}

std::vector<int> shown_nuclei(const Report &report) {
  std::vector<int> nuclei;
  for (int c = 0; c < NUM_NUCLEI; c++)
    if (report.shown[c]) nuclei.push_back(c);
  return nuclei;
}

class Plot {
 public:
  Plot(const Report &report, const std::vector<ProbRow> *prob, const Unassigned *unassigned, const Figure *figure)
      : report_(report),
        prob_(prob),
        unassigned_(unassigned),
        figure_(figure),
        noData_(prob && std::any_of(prob->begin(), prob->end(), [](const ProbRow &p) { return !p.predicted; })),
        nuclei_(shown_nuclei(report)),
        rows_(lay_out(report)) {}

  std::string render() {
    int plotWidth = 0;
    for (const Row &row : rows_) plotWidth = std::max(plotWidth, row.width);
    const int width = std::max(LEFT + plotWidth + RIGHT, MIN_WIDTH);
    const int rowsHeight = rows_.empty() ? 40 : static_cast<int>(rows_.size()) * row_height();

    // The body first: the legend's length sets the height.
    heading(width);
    if (rows_.empty())
      svg_.add("<text x=\"%d\" y=\"%d\" font-size=\"13\" fill=\"#444444\">The report lists no residues.</text>\n", LEFT,
               ROWS_TOP + 20);
    for (std::size_t r = 0; r < rows_.size(); r++) draw_row(rows_[r], ROWS_TOP + static_cast<int>(r) * row_height());
    const int height = legend(ROWS_TOP + rowsHeight) + LEGEND_BELOW;

    Svg head;
    head.add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    head.add(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%d\" height=\"%d\" "
        "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\">\n",
        width, height, width, height);
    head.raw("<title>");
    if (!title().empty()) {
      head.raw(xml_text(title()));
      head.raw(": ");
    }
    head.add("ZEP secondary structure of %s, %s</title>\n", xml_text(report_.input).c_str(),
             xml_text(report_.date).c_str());
    head.add("<rect width=\"%d\" height=\"%d\" fill=\"#ffffff\"/>\n", width, height);
    head.raw(svg_.text());
    head.add("</svg>\n");
    return head.text();
  }

 private:
  const Report &report_;
  const std::vector<ProbRow> *prob_;  // null without --prob
  const Unassigned *unassigned_;      // null without the data file
  const Figure *figure_;              // null: no panels, no title
  bool noData_;                       // the band has residues without prediction
  std::vector<int> nuclei_;
  std::vector<Row> rows_;
  Svg svg_;

  const std::vector<ShiftPanel> &panels() const {
    static const std::vector<ShiftPanel> none;
    return figure_ ? figure_->panels : none;
  }
  std::string title() const { return figure_ ? figure_->title : std::string(); }
  int panels_height() const { return static_cast<int>(panels().size()) * PANEL_H; }
  int tracks_height() const {
    return panels_height() + static_cast<int>(nuclei_.size()) * TRACK_H + CONS_H + (prob_ ? PROB_H : 0);
  }
  int row_height() const { return tracks_height() + SEQ_H + AXIS_H + ROW_GAP; }

  // The input's name and the date may be long: they are shortened to end
  // within the picture (the <title> keeps them whole).
  // A title (the protein's name) takes the first line, and the input's name
  // and the date share the second.
  void heading(int width) {
    const double room = width - 2 * HEADING_X;
    if (!title().empty()) {
      svg_.add("<text x=\"%d\" y=\"30\" font-size=\"17\" font-weight=\"bold\">%s</text>\n", HEADING_X,
               xml_text(fit_text(title(), 17, room)).c_str());
      const std::string of = "ZEP secondary structure of ", report = "; report of ";
      const double half = (room - text_width(of, 13) - text_width(report, 13)) / 2;
      // The input's name may take what the date leaves over, and the date what the name leaves.
      const std::string date =
          fit_text(report_.date, 13,
                   std::max(half, room - text_width(of, 13) - text_width(report, 13) - text_width(report_.input, 13)));
      const std::string input =
          fit_text(report_.input, 13, room - text_width(of, 13) - text_width(report, 13) - text_width(date, 13));
      svg_.add("<text x=\"%d\" y=\"50\" font-size=\"13\">%s%s%s%s</text>\n", HEADING_X, of.c_str(),
               xml_text(input).c_str(), report.c_str(), xml_text(date).c_str());
    } else {
      const std::string heading = "ZEP secondary structure: ";
      svg_.add("<text x=\"%d\" y=\"30\" font-size=\"17\" font-weight=\"bold\">%s%s</text>\n", HEADING_X,
               heading.c_str(), xml_text(fit_text(report_.input, 17, room - text_width(heading, 17))).c_str());
      const std::string report = "Report of ";
      svg_.add("<text x=\"%d\" y=\"50\" font-size=\"13\">%s%s</text>\n", HEADING_X, report.c_str(),
               xml_text(fit_text(report_.date, 13, room - text_width(report, 13))).c_str());
    }
    std::string nuclei;
    for (int c : nuclei_) nuclei += std::string(nuclei.empty() ? "" : ", ") + COLUMN_NAMES[c];
    if (nuclei.empty()) nuclei = "none";
    const auto &res = report_.residues;
    std::string count = std::to_string(res.size()) + (res.size() == 1 ? " residue" : " residues");
    if (!res.empty())
      count += " (" + std::to_string(res.front().number) + " to " + std::to_string(res.back().number) + ")";
    svg_.add("<text x=\"20\" y=\"70\" font-size=\"12\" fill=\"#444444\">%s; nuclei: %s; consensus: %s</text>\n",
             count.c_str(), nuclei.c_str(), report_.shown[CONSENSUS] ? "shown" : "NA (fewer than three nuclei)");
  }

  int slot_centre(const Item &item) const { return LEFT + item.x + item.width / 2; }

  void draw_row(const Row &row, int top) {
    const std::vector<Piece> pieces = pieces_of(row);
    svg_.add("<g>\n");
    jumps(row, top);
    for (std::size_t p = 0; p < panels().size(); p++)
      shift_panel(row, pieces, panels()[p], top + static_cast<int>(p) * PANEL_H + PANEL_H / 2);
    top += panels_height();
    for (std::size_t t = 0; t < nuclei_.size(); t++)
      nucleus_track(row, pieces, nuclei_[t], top + static_cast<int>(t) * TRACK_H + TRACK_H / 2);
    consensus_track(row, pieces, top + static_cast<int>(nuclei_.size()) * TRACK_H + CONS_H / 2);
    if (prob_) prob_band(row, top + static_cast<int>(nuclei_.size()) * TRACK_H + CONS_H + (PROB_H - PROB_BAR) / 2);
    top -= panels_height();
    codes(row, top + tracks_height() + 13);
    axis(row, pieces, top + tracks_height() + SEQ_H + 2);
    svg_.add("</g>\n");
  }

  // Missing numbers: a pale band over the empty slots; a larger jump: a cut.
  void jumps(const Row &row, int top) {
    const int h = tracks_height();
    for (const Item &it : row.items) {
      int x = LEFT + it.x;
      if (it.kind == Item::GAP)
        svg_.add("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#eeeeee\"/>\n", x, top, it.width, h);
      if (it.kind == Item::CUT) {
        int mid = x + it.width / 2;
        svg_.add("<path d=\"M%d %dL%d %dM%d %dL%d %d\" stroke=\"#777777\" stroke-width=\"1.5\" fill=\"none\"/>\n",
                 mid - 6, top + h, mid - 1, top, mid + 1, top + h, mid + 6, top);
      }
    }
  }

  void track_name(const char *name, int centre) {
    svg_.add("<text x=\"%d\" y=\"%d\" font-size=\"12\" font-weight=\"bold\" text-anchor=\"end\">%s</text>\n", LEFT - 10,
             centre + 4, name);
  }

  void base_lines(const Row &row, const std::vector<Piece> &pieces, int y, const char *stroke, int strokeWidth) {
    for (const Piece &p : pieces)
      svg_.add("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\" stroke-width=\"%d\"/>\n",
               LEFT + row.items[p.first].x, y, LEFT + row.items[p.last].x + row.items[p.last].width, y, stroke,
               strokeWidth);
  }

  bool unassigned(int residue, int column) const {
    return unassigned_ && (*unassigned_)[static_cast<std::size_t>(residue)][static_cast<std::size_t>(column)];
  }

  // A vertical axis just left of the row: ticks at `ys`, labelled with `labels`.
  void scale(int top, int bottom, const std::vector<int> &ys, const std::vector<std::string> &labels) {
    Svg d;
    d.add("M%d %dV%d", LEFT - 4, top, bottom);
    for (int y : ys) d.add("M%d %dh4", LEFT - 8, y);
    svg_.add("<path d=\"%s\" stroke=\"#333333\" fill=\"none\"/>\n", d.text().c_str());
    svg_.add("<g font-size=\"%d\" text-anchor=\"end\">\n", AXIS_LABEL_PX);
    for (std::size_t k = 0; k < ys.size(); k++)
      svg_.add("<text x=\"%d\" y=\"%d\">%s</text>\n", SCALE_LABEL_X, ys[k] + 4, labels[k].c_str());
    svg_.add("</g>\n");
  }

  // Secondary shifts: one bar per residue from a zero line, SHIFT_HALF_PX
  // for the panel's range, coloured by the structure its sign points to (a
  // helix raises CA-CB, CA and CO and lowers the others). A CA-CB bar
  // resting on one of the two is pale; a residue without a value has none.
  void shift_panel(const Row &row, const std::vector<Piece> &pieces, const ShiftPanel &panel, int base) {
    svg_.add("<text x=\"%d\" y=\"%d\" font-size=\"12\" font-weight=\"bold\" text-anchor=\"end\">%s</text>\n",
             SCALE_NAME_X, base + 4, xml_text(panel.name).c_str());
    svg_.add("<text x=\"%d\" y=\"%d\" font-size=\"11\" fill=\"#444444\" text-anchor=\"end\">\u0394\u03b4 ppm</text>\n",
             SCALE_NAME_X, base + 18);
    char top[32], bottom[32];
    std::snprintf(top, sizeof top, "+%g", panel.range);
    std::snprintf(bottom, sizeof bottom, "-%g", panel.range);
    scale(base - SHIFT_HALF_PX, base + SHIFT_HALF_PX, {base - SHIFT_HALF_PX, base, base + SHIFT_HALF_PX},
          {top, "0", bottom});
    base_lines(row, pieces, base, "#888888", 1);
    Svg bars[2][2];  // [up][partial]
    for (const Item &it : row.items) {
      if (it.kind != Item::RESIDUE) continue;
      const ShiftValue &v = panel.values[static_cast<std::size_t>(it.residue)];
      const int h = static_cast<int>(std::lround(std::fabs(v.ppm) / panel.range * SHIFT_HALF_PX));
      if (!v.has || h == 0) continue;
      const bool up = v.ppm > 0;
      bars[up][v.partial].add("M%d %dh%dv%dh%dz", LEFT + it.x + 1, up ? base - h : base, SLOT_PX - 2, h, 2 - SLOT_PX);
    }
    for (int up = 0; up < 2; up++)
      for (int partial = 0; partial < 2; partial++) {
        if (bars[up][partial].text().empty()) continue;
        const char letter = static_cast<bool>(up) == panel.helixUp ? 'H' : 'B';
        svg_.add("<path d=\"%s\" fill=\"%s\"/>\n", bars[up][partial].text().c_str(),
                 partial ? pale_colour(letter) : colour(letter));
      }
  }

  // One bar per residue: up for +1, down for -1, a short mark for 0, in the
  // colour of the structure letter beside the index. An index that zep
  // filled in for a shift the data file lacks is only outlined: the outline
  // is stroked inside the bar's box, and the short mark grows to 6 pixels so
  // that white shows inside. One path per colour and kind keeps a
  // 999-residue picture small.
  void nucleus_track(const Row &row, const std::vector<Piece> &pieces, int column, int base) {
    track_name(COLUMN_NAMES[column], base);
    base_lines(row, pieces, base, "#cccccc", 1);
    constexpr int in = HOLLOW_STROKE / 2, w = SLOT_PX - 2 - HOLLOW_STROKE;
    for (char letter : LETTERS) {
      Svg d, hollow;
      for (const Item &it : row.items) {
        if (it.kind != Item::RESIDUE) continue;
        const Field &f = report_.residues[it.residue].fields[column];
        if (f.letter != letter) continue;
        int x = LEFT + it.x + 1;
        if (unassigned(it.residue, column)) {
          if (f.index > 0) hollow.add("M%d %dh%dv%dh%dz", x + in, base - BAR + in, w, BAR - HOLLOW_STROKE, -w);
          if (f.index < 0) hollow.add("M%d %dh%dv%dh%dz", x + in, base + in, w, BAR - HOLLOW_STROKE, -w);
          if (f.index == 0) hollow.add("M%d %dh%dv%dh%dz", x + in, base - 3 + in, w, 6 - HOLLOW_STROKE, -w);
          continue;
        }
        if (f.index > 0) d.add("M%d %dh%dv%dh%dz", x, base - BAR, SLOT_PX - 2, BAR, 2 - SLOT_PX);
        if (f.index < 0) d.add("M%d %dh%dv%dh%dz", x, base, SLOT_PX - 2, BAR, 2 - SLOT_PX);
        if (f.index == 0) d.add("M%d %dh%dv4h%dz", x, base - 2, SLOT_PX - 2, 2 - SLOT_PX);
      }
      if (!d.text().empty()) svg_.add("<path d=\"%s\" fill=\"%s\"/>\n", d.text().c_str(), colour(letter));
      if (!hollow.text().empty())
        svg_.add("<path d=\"%s\" fill=\"#ffffff\" stroke=\"%s\" stroke-width=\"%d\"/>\n", hollow.text().c_str(),
                 colour(letter), HOLLOW_STROKE);
    }
  }

  // Coil as a thin line, a helix as a block, a strand as an arrow whose head
  // marks where the strand ends; a strand that goes on in the next row or
  // beyond a jump has no head here.
  void consensus_track(const Row &row, const std::vector<Piece> &pieces, int centre) {
    track_name("Consensus", centre);
    if (!report_.shown[CONSENSUS]) {
      svg_.add(
          "<text x=\"%d\" y=\"%d\" font-size=\"11\" fill=\"#666666\">NA: the consensus needs three or four "
          "nuclei</text>\n",
          LEFT + 4, centre + 4);
      return;
    }
    base_lines(row, pieces, centre, colour('C'), 2);
    const auto &res = report_.residues;
    for (const Piece &p : pieces) {
      for (std::size_t k = p.first; k <= p.last;) {
        char letter = res[row.items[k].residue].fields[CONSENSUS].letter;
        std::size_t end = k;
        while (end + 1 <= p.last && res[row.items[end + 1].residue].fields[CONSENSUS].letter == letter) end++;
        int x0 = LEFT + row.items[k].x, x1 = LEFT + row.items[end].x + row.items[end].width;
        if (letter == 'H')
          svg_.add("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"14\" rx=\"3\" fill=\"%s\"/>\n", x0, centre - 7,
                   x1 - x0, colour('H'));
        if (letter == 'B') {
          std::size_t lastResidue = static_cast<std::size_t>(row.items[end].residue);
          bool ends = lastResidue + 1 == res.size() || res[lastResidue + 1].fields[CONSENSUS].letter != 'B';
          if (ends) {
            int head = std::min(8, x1 - x0);
            svg_.add("<path d=\"M%d %dH%dV%dL%d %dL%d %dV%dH%dz\" fill=\"%s\"/>\n", x0, centre - 4, x1 - head,
                     centre - 8, x1, centre, x1 - head, centre + 8, centre + 4, x0, colour('B'));
          } else {
            svg_.add("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"8\" fill=\"%s\"/>\n", x0, centre - 4, x1 - x0,
                     colour('B'));
          }
        }
        k = end + 1;
      }
    }
  }

  // Per residue a bar of full height: helix grows down from the top, strand
  // up from the bottom, coil fills between, so both structures read as bars
  // against one baseline each. Heights are whole pixels from the cumulative
  // sums, so the three always fill the bar exactly. A residue without
  // prediction gets an empty cell, outlined and hatched in a grey paler than
  // coil, so that it never reads as a coil the model saw.
  void prob_band(const Row &row, int top) {
    svg_.add("<text x=\"%d\" y=\"%d\" font-size=\"12\" font-weight=\"bold\" text-anchor=\"end\">Model</text>\n",
             SCALE_NAME_X, top + PROB_BAR / 2 + 4);
    scale(top, top + PROB_BAR, {top, top + PROB_BAR / 2, top + PROB_BAR}, {"1", "0.5", "0"});
    Svg parts[3], outline, hatch;
    for (const Item &it : row.items) {
      if (it.kind != Item::RESIDUE) continue;
      const ProbRow &p = (*prob_)[static_cast<std::size_t>(it.residue)];
      if (!p.predicted) {
        no_data_cell(outline, hatch, LEFT + it.x + 1, top, PROB_BAR);
        continue;
      }
      const int helix = static_cast<int>(std::lround(p.helix * PROB_BAR));
      const int notStrand = std::max(helix, static_cast<int>(std::lround((1 - p.strand) * PROB_BAR)));
      const int x = LEFT + it.x + 1;
      if (helix > 0) parts[0].add("M%d %dh%dv%dh%dz", x, top, SLOT_PX - 2, helix, 2 - SLOT_PX);
      if (notStrand < PROB_BAR)
        parts[1].add("M%d %dh%dv%dh%dz", x, top + notStrand, SLOT_PX - 2, PROB_BAR - notStrand, 2 - SLOT_PX);
      if (notStrand > helix)
        parts[2].add("M%d %dh%dv%dh%dz", x, top + helix, SLOT_PX - 2, notStrand - helix, 2 - SLOT_PX);
    }
    for (int i = 0; i < 3; i++)
      if (!parts[i].text().empty())
        svg_.add("<path d=\"%s\" fill=\"%s\"/>\n", parts[i].text().c_str(), colour(LETTERS[i]));
    no_data_paths(outline, hatch);
  }

  // A cell of the band's width and `height` at (x, top): its outline inside
  // the box, and hatching rising to the right every 8 pixels.
  static void no_data_cell(Svg &outline, Svg &hatch, int x, int top, int height) {
    constexpr int in = HOLLOW_STROKE / 2, w = SLOT_PX - 2 - HOLLOW_STROKE, cell = SLOT_PX - 2;
    outline.add("M%d %dh%dv%dh%dz", x + in, top + in, w, height - HOLLOW_STROKE, -w);
    for (int y = top + cell; y <= top + height; y += cell) hatch.add("M%d %dl%d %d", x, y, cell, -cell);
  }
  void no_data_paths(const Svg &outline, const Svg &hatch) {
    if (outline.text().empty()) return;
    svg_.add("<path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"%d\"/>\n", outline.text().c_str(), NO_DATA,
             HOLLOW_STROKE);
    svg_.add("<path d=\"%s\" fill=\"none\" stroke=\"%s\"/>\n", hatch.text().c_str(), NO_DATA);
  }

  // The first character of each residue code (a code is one letter as ZEP
  // reads it; a longer token still gets one slot), large enough to read on
  // a slide at half size.
  void codes(const Row &row, int baseline) {
    svg_.add(
        "<g font-family=\"monospace\" font-size=\"%d\" font-weight=\"bold\" text-anchor=\"middle\" "
        "fill=\"#333333\">\n",
        AXIS_LABEL_PX);
    for (const Item &it : row.items) {
      if (it.kind != Item::RESIDUE) continue;
      const std::string &name = report_.residues[it.residue].name;
      svg_.add("<text x=\"%d\" y=\"%d\">%s</text>\n", slot_centre(it), baseline, xml_text(name.substr(0, 1)).c_str());
    }
    svg_.add("</g>\n");
  }

  void axis(const Row &row, const std::vector<Piece> &pieces, int y) {
    base_lines(row, pieces, y, "#333333", 1);
    Svg ticks;
    for (const Item &it : row.items)
      if (it.kind == Item::RESIDUE) ticks.add("M%d %dv3", slot_centre(it), y);
    for (const AxisLabel &label : row.labels) ticks.add("M%d %dv6", LEFT + label.centre, y);
    if (!ticks.text().empty()) svg_.add("<path d=\"%s\" stroke=\"#333333\" fill=\"none\"/>\n", ticks.text().c_str());
    svg_.add("<g font-family=\"monospace\" font-size=\"%d\" text-anchor=\"middle\">\n", AXIS_LABEL_PX);
    for (const AxisLabel &label : row.labels)
      svg_.add("<text x=\"%d\" y=\"%d\">%s</text>\n", LEFT + label.centre, y + 19, label.text.c_str());
    svg_.add("</g>\n");
  }

  // A coloured square and its words; returns where the next item may start.
  int swatch(int x, int y, const char *fill, const char *words) {
    svg_.add("<rect x=\"%d\" y=\"%d\" width=\"8\" height=\"12\" fill=\"%s\"/>\n", x, y - 10, fill);
    svg_.add("<text x=\"%d\" y=\"%d\">%s</text>\n", x + 14, y, words);
    return x + 14 + static_cast<int>(std::ceil(text_width(words, 12))) + 18;
  }

  // What each nucleus track can show: zep reads helices from HA's -1 runs
  // and CA's and CO's +1 runs, strands the other way, and from CB only its
  // +1 runs, as strands.
  std::string nucleus_note() const {
    std::string note;
    const auto add = [&note](const std::string &part) { note += (note.empty() ? "" : "; ") + part; };
    bool has[NUM_NUCLEI] = {};
    for (int c : nuclei_) has[c] = true;
    if (has[HA]) add("HA: helix at -1, strand at +1");
    if (has[CA] && has[CO])
      add("CA and CO: helix at +1, strand at -1");
    else if (has[CA] || has[CO])
      add(std::string(has[CA] ? "CA" : "CO") + ": helix at +1, strand at -1");
    if (has[CB]) add("CB: strand at +1, never a helix");
    return note;
  }

  // Only what the picture holds: a line per panel, the bars when there are
  // tracks, the consensus when it is drawn, the band with --prob. Returns
  // the last line's baseline.
  int legend(int top) {
    int y = top + 18 - LEGEND_LINE;
    svg_.add("<g font-size=\"12\">\n");
    for (std::size_t p = 0; p < panels().size(); p++) {
      const ShiftPanel &panel = panels()[p];
      y += LEGEND_LINE;
      if (p == 0) svg_.add("<text x=\"20\" y=\"%d\" font-weight=\"bold\">Shifts</text>\n", y);
      svg_.add("<text x=\"100\" y=\"%d\" font-weight=\"bold\">%s</text>\n", y, xml_text(panel.name).c_str());
      const char up = panel.helixUp ? 'H' : 'B', down = panel.helixUp ? 'B' : 'H';
      int x = swatch(150, y, colour(up), up == 'H' ? "up: helix-like" : "up: strand-like");
      x = swatch(x, y, colour(down), down == 'H' ? "down: helix-like" : "down: strand-like");
      if (panel.name == "CA-CB")
        swatch(x, y, pale_colour('H'), "pale: CA or CB alone (\u0394\u03b4CA or -\u0394\u03b4CB)");
    }
    if (!panels().empty()) {
      y += LEGEND_LINE;
      svg_.add(
          "<text x=\"100\" y=\"%d\" fill=\"#444444\">\u0394\u03b4: the shift minus the model's random-coil "
          "value, as zep-prob's d_ columns; gap: no value</text>\n",
          y);
    }

    if (!nuclei_.empty()) {
      y += LEGEND_LINE;
      svg_.add("<text x=\"20\" y=\"%d\" font-weight=\"bold\">Bars</text>\n", y);
      const char *names[] = {"helix (H)", "strand (B)", "coil (C)"};
      for (int i = 0; i < 3; i++) {
        int x = 100 + 120 * i;
        svg_.add("<rect x=\"%d\" y=\"%d\" width=\"8\" height=\"12\" fill=\"%s\"/>\n", x, y - 10, colour(LETTERS[i]));
        svg_.add("<text x=\"%d\" y=\"%d\">%s</text>\n", x + 14, y, names[i]);
      }
      svg_.add("<text x=\"460\" y=\"%d\">up +1, down -1, short mark 0</text>\n", y);
      y += LEGEND_LINE;
      svg_.add("<text x=\"100\" y=\"%d\" fill=\"#444444\">%s</text>\n", y, nucleus_note().c_str());
    }

    y += LEGEND_LINE;
    if (report_.shown[CONSENSUS]) {
      svg_.add("<text x=\"20\" y=\"%d\" font-weight=\"bold\">Consensus</text>\n", y);
      svg_.add("<rect x=\"100\" y=\"%d\" width=\"30\" height=\"14\" rx=\"3\" fill=\"%s\"/>\n", y - 11, colour('H'));
      svg_.add("<text x=\"136\" y=\"%d\">helix</text>\n", y);
      svg_.add("<path d=\"M200 %dH222V%dL230 %dL222 %dV%dH200z\" fill=\"%s\"/>\n", y - 8, y - 12, y - 4, y + 4, y,
               colour('B'));
      svg_.add("<text x=\"236\" y=\"%d\">strand</text>\n", y);
      svg_.add("<line x1=\"300\" y1=\"%d\" x2=\"330\" y2=\"%d\" stroke=\"%s\" stroke-width=\"2\"/>\n", y - 4, y - 4,
               colour('C'));
      svg_.add("<text x=\"336\" y=\"%d\">coil</text>\n", y);
    } else {
      svg_.add("<text x=\"20\" y=\"%d\" font-weight=\"bold\">Numbering</text>\n", y);
    }
    svg_.add("<rect x=\"400\" y=\"%d\" width=\"20\" height=\"14\" fill=\"#eeeeee\"/>\n", y - 11);
    svg_.add("<text x=\"426\" y=\"%d\">missing numbers</text>\n", y);
    svg_.add("<path d=\"M545 %dL550 %dM552 %dL557 %d\" stroke=\"#777777\" stroke-width=\"1.5\" fill=\"none\"/>\n",
             y + 3, y - 11, y + 3, y - 11);
    svg_.add("<text x=\"564\" y=\"%d\">jump in numbering</text>\n", y);

    if (prob_) {
      y += LEGEND_LINE;
      svg_.add("<text x=\"20\" y=\"%d\" font-weight=\"bold\">Model</text>\n", y);
      svg_.add(
          "<text x=\"100\" y=\"%d\">zep-prob's probabilities, 0 to 1: helix from the top, strand from the "
          "bottom, coil between</text>\n",
          y);
    }
    // Only when the band has such a cell: a band without one stays as it was.
    if (noData_) {
      y += LEGEND_LINE;
      Svg outline, hatch;
      no_data_cell(outline, hatch, 100, y - 13, 16);
      no_data_paths(outline, hatch);
      svg_.add("<text x=\"114\" y=\"%d\">no data: no shift at the residue or its neighbours</text>\n", y);
    }
    // Always with the data file: with no hollow bar it says that every
    // index shown was measured.
    if (unassigned_ && !nuclei_.empty()) {
      y += LEGEND_LINE;
      svg_.add("<text x=\"20\" y=\"%d\" font-weight=\"bold\">Data</text>\n", y);
      svg_.add("<path d=\"M101 %dh6v10h-6z\" fill=\"#ffffff\" stroke=\"%s\" stroke-width=\"%d\"/>\n", y - 9,
               colour('C'), HOLLOW_STROKE);
      svg_.add(
          "<text x=\"114\" y=\"%d\">hollow: the shift is not in the data file; zep filled the index in from the "
          "other nuclei</text>\n",
          y);
    }
    svg_.add("</g>\n");
    return y;
  }
};

}  // namespace

std::string render_svg(const Report &report, const std::vector<ProbRow> *prob, const Unassigned *unassigned,
                       const Figure *figure) {
  return Plot(report, prob, unassigned, figure).render();
}

}  // namespace plot
