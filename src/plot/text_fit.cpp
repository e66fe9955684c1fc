#include "plot/text_fit.h"

#include <vector>

namespace plot {
namespace {

// One character: its bytes in the text and its width in em.
struct Glyph {
  std::size_t begin, end;
  double em;
};

// Advances in em, rounded up from DejaVu Sans Bold, the widest of the
// common sans-serif faces: narrow letters and marks, lower case, upper
// case and digits, and the widest (M, W, m, w, @, and any non-ASCII
// character, which may be a wide one).
double advance(unsigned char c) {
  static const std::string_view narrow = " !'(),./:;I[]`fijlrt|";
  static const std::string_view widest = "MWmw@%";
  if (c >= 0x80) return 1.1;
  if (narrow.find(static_cast<char>(c)) != std::string_view::npos) return 0.5;
  if (widest.find(static_cast<char>(c)) != std::string_view::npos) return 1.1;
  if (c >= 'a' && c <= 'z') return 0.72;
  return 0.84;
}

std::vector<Glyph> glyphs(std::string_view s) {
  std::vector<Glyph> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 1;
    if (c >= 0xC0) {
      // A lead byte and its continuation bytes stay together; a stray
      // continuation byte stands alone (it is shown as U+FFFD).
      while (i + n < s.size() && n < 4 && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) n++;
    }
    out.push_back({i, i + n, advance(c)});
    i += n;
  }
  return out;
}

constexpr std::string_view ELLIPSIS = "\xe2\x80\xa6";

}  // namespace

double text_width(std::string_view utf8, double font_px) {
  double em = 0;
  for (const Glyph &g : glyphs(utf8)) em += g.em;
  return em * font_px;
}

std::string fit_text(std::string_view utf8, double font_px, double max_px) {
  if (text_width(utf8, font_px) <= max_px) return std::string(utf8);
  const std::vector<Glyph> g = glyphs(utf8);
  double room = max_px / font_px - advance(0x80);  // the ellipsis
  // Characters are taken from both ends in turn, so the beginning and the
  // end (a file's name) stay.
  std::size_t head = 0, tail = g.size();
  for (bool front = true; head < tail; front = !front) {
    const Glyph &next = front ? g[head] : g[tail - 1];
    if (next.em > room) break;
    room -= next.em;
    front ? head++ : tail--;
  }
  std::string out(utf8.substr(0, head == 0 ? 0 : g[head - 1].end));
  out += ELLIPSIS;
  if (tail < g.size()) out += utf8.substr(g[tail].begin);
  return out;
}

}  // namespace plot
