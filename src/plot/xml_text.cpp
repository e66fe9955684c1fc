/*
 * Escapes text for SVG by walking it byte by byte. Each valid UTF-8 sequence is copied through
 * unchanged, while each byte that starts no valid sequence becomes U+FFFD on its own. The five XML
 * specials become entities, and ASCII control bytes and DEL become U+FFFD.
 */
#include "plot/xml_text.h"

namespace plot {
namespace {

// The UTF-8 bytes of U+FFFD.
const char REPLACEMENT[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at s[i], or 0. Rejects overlong forms,
// surrogates and code points above U+10FFFF.
std::size_t utf8_length(const std::string &s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  std::size_t n;
  unsigned cp;
  // Lead bytes 0xC0 and 0xC1 fall to the else branch, since they could only begin overlong
  // two-byte forms; cp starts with the lead byte's payload bits.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2, cp = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, cp = b & 0x0Fu;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, cp = b & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the string is invalid.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; k++) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    // For E2 82 AC: cp is 0x2, then 0x82, then 0x20AC, which is three bytes and at least 0x800, so
    // it is valid.
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // Two-byte overlongs are already shut out by the lead-byte range; an F4 lead can still pass
  // 0x10FFFF, as F4 90 80 80 decodes to 0x110000.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string xml_text(const std::string &raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c >= 0x80) {
      std::size_t n = utf8_length(raw, i);
      out += n ? raw.substr(i, n) : REPLACEMENT;
      // A bad byte skips only itself, so C3 followed by 'A' gives U+FFFD and then 'A'.
      i += n ? n : 1;
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Tab, newline and carriage return are replaced too, like every byte below 0x20.
        out += (c < 0x20 || c == 0x7F) ? REPLACEMENT : std::string(1, static_cast<char>(c));
    }
    i++;
  }
  return out;
}

}  // namespace plot
