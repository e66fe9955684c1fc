// Pictures as a person sees them: every sample goes through the real zep and
// the real zep-plot, and a real SVG renderer (rsvg-convert) must draw the
// picture without complaint, at its stated size, not blank, and with the
// helix and strand colours exactly when the report has helices and strands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "formats/prob_table.h"
#include "formats/report_reader.h"
#include "model/model.h"
#include "plot/plot_layout.h"
#include "plot/shift_panel.h"
#include "plot_test_util.h"
#include "png_pixels.h"

namespace {

std::string find_program(const std::string &name) {
  const char *path = getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

struct Colour {
  int r, g, b;
};
const Colour HELIX = {0xd5, 0x5e, 0x00}, STRAND = {0x00, 0x72, 0xb2}, COIL = {0x9a, 0x9a, 0x9a};
const Colour WHITE = {0xff, 0xff, 0xff}, NO_DATA = {0xbb, 0xbb, 0xbb};

Colour colour_of(char letter) { return letter == 'H' ? HELIX : letter == 'B' ? STRAND : COIL; }

bool near(const Pixels &px, int x, int y, Colour c) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(px.width) + x) * 4;
  return std::abs(px.rgba[i] - c.r) + std::abs(px.rgba[i + 1] - c.g) + std::abs(px.rgba[i + 2] - c.b) < 24;
}

// The SVG with its canvas `more` pixels wider and taller than it says, so
// that ink which would be clipped at the right or bottom edge shows there.
std::string on_larger_canvas(std::string svg, int more) {
  const int width = svg_attribute(svg, "width"), height = svg_attribute(svg, "height");
  const auto size = [](int w, int h) {
    return "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " +
           std::to_string(w) + " " + std::to_string(h) + "\"";
  };
  const std::size_t at = svg.find(size(width, height));
  if (at == std::string::npos) return "";
  return svg.replace(at, size(width, height).size(), size(width + more, height + more));
}

// Pixels of colour `c` above the legend, which shows every colour anyway.
constexpr int LEGEND_HEIGHT = 96;
int count_near(const Pixels &px, Colour c) {
  int n = 0;
  std::size_t end = static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height - LEGEND_HEIGHT) * 4;
  for (std::size_t i = 0; i + 3 < end; i += 4)
    if (std::abs(px.rgba[i] - c.r) + std::abs(px.rgba[i + 1] - c.g) + std::abs(px.rgba[i + 2] - c.b) < 24) n++;
  return n;
}

double inked_fraction(const Pixels &px) {
  std::size_t inked = 0;
  for (std::size_t i = 0; i + 3 < px.rgba.size(); i += 4)
    if (px.rgba[i] < 230 || px.rgba[i + 1] < 230 || px.rgba[i + 2] < 230) inked++;
  return static_cast<double>(inked) / static_cast<double>(px.rgba.size() / 4);
}

// The y of every `name` track's middle, one per row of the picture: its name
// stands 4 pixels below.
std::vector<int> track_middles(const std::string &svg, const std::string &name) {
  std::vector<int> middles;
  for (std::size_t at = svg.find(">" + name + "</text>"); at != std::string::npos;
       at = svg.find(">" + name + "</text>", at + 1))
    middles.push_back(std::stoi(svg.substr(svg.rfind(" y=\"", at) + 4)) - 4);
  return middles;
}

// The shifts of a ZEP data file as written: per residue, per column named in
// its "# RES" line, whether the value is exactly 0.0.
std::vector<std::map<std::string, bool>> zero_shifts(const std::string &text) {
  std::istringstream in(text);
  std::vector<std::string> columns;
  std::vector<std::map<std::string, bool>> residues;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() > 2 && w[0] == "#" && w[1] == "RES") {
      columns.assign(w.begin() + 2, w.end());
    } else if (!columns.empty() && w.size() == columns.size() + 2) {
      std::map<std::string, bool> zero;
      for (std::size_t k = 0; k < columns.size(); k++) zero[columns[k]] = std::stod(w[k + 2]) == 0.0;
      residues.push_back(zero);
    }
  }
  return residues;
}

// Runs `program` with `args` and renders `svg` to `png`.
Pixels render(const std::string &renderer, const std::string &svg, const std::string &png) {
  RunOptions options;
  options.program = renderer;
  options.args = {svg, "-o", png};
  RunResult drawn = run_zep(options);
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.err, "") << "the renderer complained";
  return decode_png(read_file(png));
}

bool has_letter(const results::Report &report, char letter) {
  for (const results::Residue &r : report.residues)
    for (const results::Field &f : r.fields)
      if (f.shown && f.letter == letter) return true;
  return false;
}

// Renders `report` and checks the picture; `dir` holds the files.
void check_picture(const std::string &renderer, const std::string &report, const std::string &dir) {
  RunResult plot = run_plot({report, "-o", dir + "/picture.svg"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  std::string svg = read_file(dir + "/picture.svg");

  RunOptions render;
  render.program = renderer;
  render.args = {dir + "/picture.svg", "-o", dir + "/picture.png"};
  RunResult drawn = run_zep(render);
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.err, "") << "the renderer complained";

  Pixels px = decode_png(read_file(dir + "/picture.png"));
  EXPECT_EQ(px.width, svg_attribute(svg, "width"));
  EXPECT_EQ(px.height, svg_attribute(svg, "height"));
  EXPECT_GT(inked_fraction(px), 0.01) << "next to blank";
  for (std::size_t i = 3; i < px.rgba.size(); i += 4) ASSERT_EQ(px.rgba[i], 255) << "transparent pixel";

  results::Report parsed = results::read_report(read_file(report));
  EXPECT_EQ(count_near(px, HELIX) > 0, has_letter(parsed, 'H')) << count_near(px, HELIX);
  EXPECT_EQ(count_near(px, STRAND) > 0, has_letter(parsed, 'B')) << count_near(px, STRAND);
}

}  // namespace

TEST(Rendered, EverySampleThroughZepAndARealRenderer) {
  const std::string renderer = find_program("rsvg-convert");
  ASSERT_FALSE(renderer.empty()) << "rsvg-convert not found: install the Debian package librsvg2-bin";

  const std::string samples = ZEP_SOURCE_DIR "/lib/zep/SAMPLE";
  for (const char *sample : {"calbindin_bmr16340", "ci2_bmr4974", "engrailed_hd_bmr15536", "parvalbumin_bmr15517",
                             "src_sh3_bmr6197", "ubiquitin_bmr17769"}) {
    for (bool filtered : {false, true}) {
      SCOPED_TRACE(std::string(sample) + (filtered ? " -f" : ""));
      std::string dir = make_temp_dir();
      write_file(dir + "/" + sample + ".txt", read_file(samples + "/" + sample + ".txt"));
      RunOptions zep;
      zep.args = {"-i", std::string(sample) + ".txt", "-o", "sample.report"};
      if (filtered) zep.args.push_back("-f");
      zep.cwd = dir;
      RunResult run = run_zep(zep);
      ASSERT_EQ(run.status, 0) << run.err;
      check_picture(renderer, dir + "/sample.report", dir);
    }
  }
}

TEST(Rendered, ReportsOfEveryShape) {
  const std::string renderer = find_program("rsvg-convert");
  ASSERT_FALSE(renderer.empty()) << "rsvg-convert not found: install the Debian package librsvg2-bin";
  for (const char *name : {"small", "one_nucleus", "two_nuclei", "wide_numbers", "empty", "residues999"}) {
    SCOPED_TRACE(name);
    check_picture(renderer, PLOT_DATA + "/" + name + ".report", make_temp_dir());
  }
}

// The longest name a report can hold, of the widest characters, and a long
// date: the heading is shortened in the middle and nothing is drawn past the
// picture's edge. The picture is drawn on a canvas 1000 pixels wider than it
// says, so ink that would be clipped at its edge shows there.
TEST(Rendered, LongNamesStayInsideThePicture) {
  const std::string renderer = find_program("rsvg-convert");
  ASSERT_FALSE(renderer.empty()) << "rsvg-convert not found: install the Debian package librsvg2-bin";
  std::string name = "/home/WWW/";
  while (name.size() < 251) name += "MW@m";
  name = name.substr(0, 251) + ".txt";
  ASSERT_EQ(name.size(), 255u);
  const std::string date(200, 'W');
  std::string dir = make_temp_dir();
  std::string text = replace_line(small_report(), 9, "#  Input.....:                 " + name);
  write_file(dir + "/long.report", replace_line(text, 10, "#  Date......:                 " + date));
  check_picture(renderer, dir + "/long.report", dir);

  std::string svg = read_file(dir + "/picture.svg");
  EXPECT_NE(svg.find("<title>ZEP secondary structure of " + name + ", " + date + "</title>"), std::string::npos);
  EXPECT_NE(svg.find("ZEP secondary structure: /home/WWW/"), std::string::npos);
  EXPECT_NE(svg.find("\xe2\x80\xa6"
                     "MW@mMW@mM.txt</text>"),
            std::string::npos)
      << "the name's end is kept";
  const int width = svg_attribute(svg, "width"), height = svg_attribute(svg, "height");
  const std::string size = "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                           "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) + "\"";
  ASSERT_NE(svg.find(size), std::string::npos);
  const int wide = width + 1000;
  svg.replace(svg.find(size), size.size(),
              "width=\"" + std::to_string(wide) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                  std::to_string(wide) + " " + std::to_string(height) + "\"");
  write_file(dir + "/wide.svg", svg);
  RunOptions render;
  render.program = renderer;
  render.args = {dir + "/wide.svg", "-o", dir + "/wide.png"};
  ASSERT_EQ(run_zep(render).status, 0);
  Pixels px = decode_png(read_file(dir + "/wide.png"));
  ASSERT_EQ(px.width, wide);
  int outside = 0;
  for (int y = 0; y < px.height; y++)
    for (int x = width; x < px.width; x++)
      outside += px.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(px.width) + x) * 4 + 3] != 0;
  EXPECT_EQ(outside, 0) << "pixels drawn past the right edge";
}

// The chain a user runs: zep and zep-prob on a sample, zep-plot with the
// probabilities. Drawn by the real renderer, each residue of the first row
// shows in the band as much helix, strand and coil as its row of the table
// says (to a pixel), and nothing is drawn past the picture's edges.
TEST(Rendered, ProbabilityBandThroughZepProbAndARealRenderer) {
  const std::string renderer = find_program("rsvg-convert");
  ASSERT_FALSE(renderer.empty()) << "rsvg-convert not found: install the Debian package librsvg2-bin";
  for (const char *sample : {"ubiquitin_bmr17769", "ci2_bmr4974"}) {
    SCOPED_TRACE(sample);
    const std::string dir = make_temp_dir();
    write_file(dir + "/s.txt", read_file(std::string(ZEP_SOURCE_DIR "/lib/zep/SAMPLE/") + sample + ".txt"));
    RunOptions zep;
    zep.args = {"-i", "s.txt", "-o", "s.report"};
    zep.cwd = dir;
    ASSERT_EQ(run_zep(zep).status, 0);
    RunOptions prob;
    prob.program = ZEP_PROB_BINARY;
    prob.args = {dir + "/s.txt", "-o", dir + "/s.prob.tsv"};
    RunResult probRun = run_zep(prob);
    ASSERT_EQ(probRun.status, 0) << probRun.err;
    RunResult plot = run_plot({dir + "/s.report", "--prob", dir + "/s.prob.tsv", "-o", dir + "/s.svg"});
    ASSERT_EQ(plot.status, 0) << plot.err;

    const std::string svg = read_file(dir + "/s.svg");
    const int width = svg_attribute(svg, "width"), height = svg_attribute(svg, "height");
    write_file(dir + "/large.svg", on_larger_canvas(svg, 1000));
    RunOptions render;
    render.program = renderer;
    render.args = {dir + "/large.svg", "-o", dir + "/large.png"};
    RunResult drawn = run_zep(render);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "") << "the renderer complained";
    const Pixels px = decode_png(read_file(dir + "/large.png"));
    ASSERT_EQ(px.width, width + 1000);
    ASSERT_EQ(px.height, height + 1000);
    int outside = 0;
    for (int y = 0; y < px.height; y++)
      for (int x = 0; x < px.width; x++)
        if (x >= width || y >= height)
          outside += px.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(px.width) + x) * 4 + 3] != 0;
    EXPECT_EQ(outside, 0) << "pixels drawn past the edges";

    // The band's name (the first "Model"; the legend's comes last) stands 4
    // pixels below the middle of its 24 pixels.
    const std::size_t name = svg.find(">Model</text>");
    ASSERT_NE(name, std::string::npos);
    const std::size_t nameY = svg.rfind(" y=\"", name);
    ASSERT_NE(nameY, std::string::npos);
    const int top = std::stoi(svg.substr(nameY + 4)) - 16;
    const results::Report report = results::read_report(read_file(dir + "/s.report"));
    const std::vector<results::ProbRow> rows = results::read_prob_table(read_file(dir + "/s.prob.tsv"));
    const std::vector<plot::Row> layout = plot::lay_out(report);
    ASSERT_FALSE(layout.empty());
    int residues = 0;
    for (const plot::Item &it : layout[0].items) {
      if (it.kind != plot::Item::RESIDUE) continue;
      const results::ProbRow &p = rows[static_cast<std::size_t>(it.residue)];
      SCOPED_TRACE("residue " + std::to_string(p.number));
      const int x = 100 + it.x + it.width / 2;
      // Top to bottom: helix, then coil, then strand.
      int helix = 0, strand = 0, coil = 0;
      std::string order;
      for (int y = top; y < top + 24; y++) {
        const char c = near(px, x, y, HELIX) ? 'H' : near(px, x, y, STRAND) ? 'B' : near(px, x, y, COIL) ? 'C' : '?';
        helix += c == 'H';
        strand += c == 'B';
        coil += c == 'C';
        if (order.empty() || order.back() != c) order += c;
      }
      EXPECT_EQ(helix + strand + coil, 24) << order;
      EXPECT_NEAR(helix, p.helix * 24, 1.0);
      EXPECT_NEAR(strand, p.strand * 24, 1.0);
      EXPECT_TRUE(order == "HCB" || order == "HC" || order == "CB" || order == "HB" || order == "H" || order == "C" ||
                  order == "B")
          << order;
      EXPECT_FALSE(near(px, x, top - 2, HELIX) || near(px, x, top + 25, STRAND)) << "the band ends where it should";
      residues++;
    }
    EXPECT_GT(residues, 50);
  }
}

// With the data file, every bar whose shift the file lacks (0.0) is drawn
// hollow, white inside an outline of its colour, and every other bar is
// filled, as a person sees them in the real renderer: the samples and shared
// entries with N and H columns and with columns missing, through the real zep.
TEST(Rendered, UnassignedShiftsAreHollowAndOnlyThey) {
  const std::string renderer = find_program("rsvg-convert");
  ASSERT_FALSE(renderer.empty()) << "rsvg-convert not found: install the Debian package librsvg2-bin";
  std::vector<std::string> files;
  for (const char *sample : {"ci2_bmr4974", "src_sh3_bmr6197", "parvalbumin_bmr15517"})
    files.push_back(std::string(ZEP_SOURCE_DIR "/lib/zep/SAMPLE/") + sample + ".txt");
  // HA CA CB N H (no CO, 21 unassigned), and HA H (one track, no consensus).
  for (const char *entry : {"bmr15111", "bmr1128"}) {
    const std::string path = std::string(ZEP_SHARED_DATA "/extra/") + entry + "/shifts.txt";
    if (file_exists(path))
      files.push_back(path);
    else
      std::cerr << "no shared data file " << path << ": that case is left out\n";
  }
  int totalHollow = 0;
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    const std::string dir = make_temp_dir();
    write_file(dir + "/s.txt", read_file(file));
    RunOptions zep;
    zep.args = {"-i", "s.txt", "-o", "s.report"};
    zep.cwd = dir;
    RunResult made = run_zep(zep);
    ASSERT_EQ(made.status, 0) << made.err;
    RunResult plot = run_plot({dir + "/s.report", "--data", dir + "/s.txt", "-o", dir + "/s.svg"});
    ASSERT_EQ(plot.status, 0) << plot.err;
    const std::string svg = read_file(dir + "/s.svg");
    const Pixels px = render(renderer, dir + "/s.svg", dir + "/s.png");
    ASSERT_EQ(px.width, svg_attribute(svg, "width"));

    const results::Report report = results::read_report(read_file(dir + "/s.report"));
    const std::vector<std::map<std::string, bool>> zero = zero_shifts(read_file(file));
    ASSERT_EQ(zero.size(), report.residues.size());
    const std::vector<plot::Row> layout = plot::lay_out(report);
    int hollow = 0, expectedHollow = 0;
    for (int c = 0; c < results::NUM_NUCLEI; c++) {
      const std::string name = results::COLUMN_NAMES[c];
      const std::vector<int> middles = track_middles(svg, name);
      if (!report.shown[c]) {
        EXPECT_TRUE(middles.empty()) << name << " is NA: no track";
        continue;
      }
      ASSERT_EQ(middles.size(), layout.size()) << name;
      for (std::size_t r = 0; r < layout.size(); r++) {
        for (const plot::Item &it : layout[r].items) {
          if (it.kind != plot::Item::RESIDUE) continue;
          const results::Residue &residue = report.residues[static_cast<std::size_t>(it.residue)];
          const results::Field &f = residue.fields[c];
          SCOPED_TRACE(name + " of residue " + std::to_string(residue.number));
          const bool unassigned = zero[static_cast<std::size_t>(it.residue)].at(name);
          expectedHollow += unassigned;
          // The middle of the bar, and its left edge, at the bar's half height.
          const int x = 100 + it.x + it.width / 2, left = 100 + it.x + 1;
          const int y = middles[r] + (f.index > 0 ? -7 : f.index < 0 ? 7 : 0);
          const Colour c0 = colour_of(f.letter);
          if (unassigned) {
            EXPECT_TRUE(near(px, x, y, WHITE)) << "not hollow";
            EXPECT_TRUE(near(px, left, y, c0)) << "no outline";
            hollow += near(px, x, y, WHITE) && near(px, left, y, c0);
          } else {
            EXPECT_TRUE(near(px, x, y, c0)) << "not filled";
          }
        }
      }
    }
    EXPECT_EQ(hollow, expectedHollow);
    totalHollow += hollow;
    EXPECT_NE(svg.find(">hollow: the shift is not in the data file"), std::string::npos) << "the legend says so";
  }
  EXPECT_GT(totalHollow, 30);
}

// Residues zep-prob has no prediction for (state '-') are empty cells in the
// band, outlined and hatched in a grey paler than coil: no pixel of theirs
// has a structure's colour. The others show their probabilities.
TEST(Rendered, ResiduesWithoutPredictionAreNoDataInTheBand) {
  const std::string renderer = find_program("rsvg-convert");
  ASSERT_FALSE(renderer.empty()) << "rsvg-convert not found: install the Debian package librsvg2-bin";
  const std::string dir = make_temp_dir(), table = PLOT_DATA + "/small_shifts.prob.tsv";
  RunResult plot = run_plot({PLOT_DATA + "/small.report", "--prob", table, "-o", dir + "/s.svg"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = read_file(dir + "/s.svg");
  const Pixels px = render(renderer, dir + "/s.svg", dir + "/s.png");
  EXPECT_NE(svg.find(">no data: no shift at the residue or its neighbours</text>"), std::string::npos);

  const results::Report report = results::read_report(read_file(PLOT_DATA + "/small.report"));
  const std::vector<results::ProbRow> rows = results::read_prob_table(read_file(table));
  const std::vector<int> middles = track_middles(svg, "Model");
  ASSERT_EQ(middles.size(), 2u) << "the band's name and the legend's";
  const int top = middles[0] - 12;
  const std::vector<plot::Row> layout = plot::lay_out(report);
  ASSERT_EQ(layout.size(), 1u);
  int noData = 0;
  for (const plot::Item &it : layout[0].items) {
    if (it.kind != plot::Item::RESIDUE) continue;
    const results::ProbRow &p = rows[static_cast<std::size_t>(it.residue)];
    SCOPED_TRACE("residue " + std::to_string(p.number));
    int structure = 0, pale = 0, white = 0;
    for (int x = 100 + it.x + 1; x < 100 + it.x + it.width - 1; x++)
      for (int y = top; y < top + 24; y++) {
        structure += near(px, x, y, HELIX) || near(px, x, y, STRAND) || near(px, x, y, COIL);
        pale += near(px, x, y, NO_DATA);
        white += near(px, x, y, WHITE);
      }
    if (p.predicted) {
      EXPECT_EQ(structure, 8 * 24);
    } else {
      noData++;
      EXPECT_EQ(structure, 0);
      EXPECT_GT(pale, 2 * 24) << "the outline's sides at least";
      EXPECT_GT(white, 24) << "empty inside, but for the hatching";
    }
  }
  EXPECT_EQ(noData, 3);
}

// The panel of secondary shifts, as drawn: per residue of the ubiquitin
// sample, ΔδCA − ΔδCB worked out here from the data file and the model's
// centers, against the bar's colour, side and height in pixels. A residue
// with only one of the two (glycine: CB does not count) is pale.
TEST(Rendered, SecondaryShiftBarsFollowTheDataFile) {
  const std::string renderer = find_program("rsvg-convert");
  ASSERT_FALSE(renderer.empty()) << "rsvg-convert not found: install the Debian package librsvg2-bin";
  const std::string dir = make_temp_dir(), modelPath = ZEP_SOURCE_DIR "/lib/zep/zep.model";
  const std::string dataText = read_file(ZEP_SOURCE_DIR "/lib/zep/SAMPLE/ubiquitin_bmr17769.txt");
  write_file(dir + "/s.txt", dataText);
  RunOptions zep;
  zep.args = {"-i", "s.txt", "-o", "s.report"};
  zep.cwd = dir;
  ASSERT_EQ(run_zep(zep).status, 0);
  RunResult plot = run_plot({dir + "/s.report", "--data", dir + "/s.txt", "--model", modelPath, "-o", dir + "/s.svg"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  const std::string svg = read_file(dir + "/s.svg");
  const Pixels px = render(renderer, dir + "/s.svg", dir + "/s.png");

  model::Model m;
  std::string error;
  std::FILE *file = std::fopen(modelPath.c_str(), "r");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(model::read_model(file, modelPath.c_str(), m, error)) << error;
  std::fclose(file);

  // The axis ends at +R and -R ppm, SHIFT_HALF_PX from the zero line.
  const std::size_t plus = svg.find(">+");
  ASSERT_NE(plus, std::string::npos);
  const double range = std::stod(svg.substr(plus + 2));
  const std::vector<int> bases = track_middles(svg, "CA-CB");
  ASSERT_EQ(bases.size(), 2u) << "the panel and its legend line";
  const int base = bases[0];
  EXPECT_NE(svg.find(">-" + svg.substr(plus + 2, svg.find('<', plus) - plus - 2) + "</text>"), std::string::npos);

  const results::Report report = results::read_report(read_file(dir + "/s.report"));
  const std::vector<plot::Row> layout = plot::lay_out(report);
  std::istringstream in(dataText);
  std::vector<std::array<double, 3>> rows;  // kind, ΔδCA or NaN, ΔδCB or NaN
  bool header = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# RES HA CA CO CB", 0) == 0) header = true;
    std::istringstream words(line);
    int number;
    std::string letter;
    double ha, ca, co, cb;
    if (!header || !(words >> number >> letter >> ha >> ca >> co >> cb)) continue;
    const int kind = static_cast<int>(std::string(model::KIND_LETTERS).find(letter[0]));
    const double nan = std::nan("");
    rows.push_back({static_cast<double>(kind), ca != 0.0 ? ca - m.center[kind][model::NUC_CA] : nan,
                    cb != 0.0 && kind != model::KIND_GLY ? cb - m.center[kind][model::NUC_CB] : nan});
  }
  ASSERT_EQ(rows.size(), report.residues.size());

  const Colour paleHelix = {238, 191, 153}, paleStrand = {153, 199, 224};
  int full = 0, pale = 0;
  for (const plot::Item &it : layout[0].items) {
    if (it.kind != plot::Item::RESIDUE) continue;
    const auto &r = rows[static_cast<std::size_t>(it.residue)];
    SCOPED_TRACE(report.residues[static_cast<std::size_t>(it.residue)].number);
    const bool hasCa = !std::isnan(r[1]), hasCb = !std::isnan(r[2]);
    if (!hasCa && !hasCb) continue;
    const double d = (hasCa ? r[1] : 0.0) - (hasCb ? r[2] : 0.0);
    const int expected = static_cast<int>(std::lround(std::fabs(d) / range * plot::SHIFT_HALF_PX));
    const bool partial = hasCa != hasCb;
    const Colour c = d > 0 ? (partial ? paleHelix : HELIX) : (partial ? paleStrand : STRAND);
    const int x = 100 + it.x + it.width / 2;
    int up = 0, down = 0;
    while (up < 40 && near(px, x, base - 1 - up, c)) up++;
    while (down < 40 && near(px, x, base + down, c)) down++;
    if (expected < 2) continue;  // too short to tell from antialiasing
    EXPECT_NEAR(d > 0 ? up : down, expected, 1) << "delta " << d;
    EXPECT_EQ(d > 0 ? down : up, 0) << "a bar on the wrong side";
    (partial ? pale : full)++;
  }
  EXPECT_GT(full, 50);
  EXPECT_GT(pale, 0) << "no glycine drawn pale";
}
