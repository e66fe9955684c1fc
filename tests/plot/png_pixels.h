// Just enough of PNG to look at what a renderer drew: 8-bit RGB or RGBA,
// not interlaced, as rsvg-convert writes. Throws std::runtime_error on
// anything else, so a test never judges pixels it could not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, row by row
};

Pixels decode_png(const std::string &file);
