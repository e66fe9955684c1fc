/*
 * Makes input text safe to show. shown walks the bytes and copies printable ASCII and valid UTF-8
 * as they stand. It escapes C0 controls, DEL, C1 controls and each invalid byte one at a time, and
 * doubles a backslash that could be mistaken for an escape. json_string uses the same UTF-8 check
 * but JSON escapes, putting U+FFFD in place of each invalid byte. excerpt cuts by input bytes
 * before showing.
 */
#include "io/message_text.h"

#include <cstdio>

namespace io {
namespace {

void escape_byte(std::string &out, unsigned char c) {
  switch (c) {
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default: {
      char hex[8];
      // A byte of 0x1b becomes the four characters \x1b, which fit hex[8] with the NUL.
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
}

// The length of the valid UTF-8 sequence that starts at i, or 0. Overlong
// forms, surrogates and code points past U+10FFFF are not valid.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  std::size_t n;
  unsigned char low = 0x80, high = 0xBF;
  // Lead bytes C0 and C1 could only start overlong two-byte forms, and 80 to BF are continuation
  // bytes, so all of these return 0.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // Narrowing the second byte's range rejects overlong forms after E0 and F0, surrogates after
    // ED, and code points beyond U+10FFFF after F4.
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, so each of its bytes gets escaped.
  if (i + n > s.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; k++)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

}  // namespace

std::string shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      escape_byte(out, c);
      i++;
    } else if (c < 0x80) {
      // A backslash that would read as an escape is doubled, so the
      // message says exactly what the file holds.
      if (c == '\\' && i + 1 < text.size() &&
          (text[i + 1] == 'x' || text[i + 1] == 't' || text[i + 1] == 'n' || text[i + 1] == 'r' || text[i + 1] == '\\'))
        out += '\\';
      out += static_cast<char>(c);
      i++;
    } else if (const std::size_t n = utf8_length(text, i); n > 0 && !(c == 0xC2 && text[i + 1] <= '\x9F')) {
      out.append(text.substr(i, n));
      i += n;
    } else if (n == 2) {
      // U+0080 to U+009F: C1 controls, which some terminals obey.
      escape_byte(out, c);
      escape_byte(out, static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      // A lone 0xFF becomes \xff; E2 82 at the end of the text becomes \xe2\x82.
      escape_byte(out, c);
      i++;
    }
  }
  return out;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  char hex[8];
  for (std::size_t i = 0; i < text.size(); i++) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const std::size_t n = utf8_length(text, i); n > 0) {
      out.append(text.substr(i, n));
      // The loop's own increment adds the last 1.
      i += n - 1;
    } else {
      // Each invalid byte gets its own replacement, so a cut E2 82 yields two U+FFFD.
      out += "\\ufffd";
    }
  }
  return out + "\"";
}

std::string excerpt(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return shown(text);
  // The limit counts input bytes, so a cut inside a UTF-8 sequence shows its leading bytes as
  // escapes before the "...".
  return shown(text.substr(0, limit)) + "...";
}

}  // namespace io
