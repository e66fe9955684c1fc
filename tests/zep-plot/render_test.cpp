// Pictures as a person sees them: every sample goes through the real zep and
// the real zep-plot, and a real SVG renderer (rsvg-convert) must draw the
// picture without complaint, at its stated size, not blank, and with the
// helix and strand colours exactly when the report has helices and strands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "plot_test_util.h"
#include "png_pixels.h"
#include "report_reader.h"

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
const Colour HELIX = {0xd5, 0x5e, 0x00}, STRAND = {0x00, 0x72, 0xb2};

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

bool has_letter(const zep_plot::Report &report, char letter) {
  for (const zep_plot::Residue &r : report.residues)
    for (const zep_plot::Field &f : r.fields)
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

  zep_plot::Report parsed = zep_plot::read_report(read_file(report));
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
