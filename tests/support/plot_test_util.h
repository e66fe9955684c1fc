// Helpers shared by the report reader, picture and zep-plot tests: fixture
// paths, running zep-plot, and a small ZEP report written inline whose lines
// the error cases break.
#pragma once

#include <string>
#include <vector>

#include "support/run_zep.h"

inline const std::string PLOT_DATA = ZEP_PLOT_TEST_DATA;

RunResult run_plot(const std::vector<std::string> &args, const std::string &cwd = "");

// A whole report as zep writes it for three residues with HA, CA, CO and CB.
// Its residue lines are lines 16 to 18.
std::string small_report();

// `text` with its 1-based line `line` replaced by `replacement` (which may
// hold several lines, or be empty to drop the line).
std::string replace_line(const std::string &text, int line, const std::string &replacement);

// The value of the first attribute `name` in an SVG text, e.g. width="760".
int svg_attribute(const std::string &svg, const std::string &name);
