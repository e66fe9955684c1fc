// Text from a report (a file name, a date, residue codes) made safe for SVG
// character data and attribute values.
#pragma once

#include <string>

namespace plot {

// Escapes the five XML specials; a byte that is not part of valid UTF-8, and
// a control character, which XML 1.0 forbids, become U+FFFD.
std::string xml_text(const std::string &raw);

}  // namespace plot
