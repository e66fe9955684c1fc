// Text of the picture that comes from the report (the input's name, the
// date) can be of any length; it is shortened in the middle, where a path
// says least, so that it never runs past the picture's edge.
#pragma once

#include <string>
#include <string_view>

namespace plot {

// A width that no sans-serif font exceeds for the text at `font_px`
// (bold or not): each character is taken at the advance of the widest
// characters of its kind in common fonts.
double text_width(std::string_view utf8, double font_px);

// The text itself when it fits in max_px, else its beginning and end joined
// by "…" as wide as fits. Never cuts a UTF-8 sequence.
std::string fit_text(std::string_view utf8, double font_px, double max_px);

}  // namespace plot
