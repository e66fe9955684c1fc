// Pictures as a person sees them: every sample goes through the real zep and
// the real zep-plot, and a real SVG renderer (rsvg-convert) must draw the
// picture without complaint, at its stated size, not blank, and with the
// helix and strand colours exactly when the report has helices and strands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "formats/prob_table.h"
#include "formats/report_reader.h"
#include "plot/plot_layout.h"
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
