// libFuzzer target: zep-plot's report reader and the SVG writer behind it.
// Any input must end in a picture or a ReportError; every other exception,
// crash or sanitizer report is a bug. A picture must be whole: it ends with
// the closing </svg>.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/report_reader.h"
#include "plot/svg_plot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  try {
    const std::string svg = plot::render_svg(results::read_report(text));
    if (svg.size() < 7 || svg.compare(svg.size() - 7, 7, "</svg>\n") != 0) std::abort();
  } catch (const results::ReportError &) {
  }
  return 0;
}
