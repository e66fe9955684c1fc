/*
 * Decodes a PNG file's bytes into RGBA pixels for the plot tests, throwing std::runtime_error
 * through fail on any input it does not handle. decode_png walks the chunks, takes the image size
 * and channel count from IHDR and joins every IDAT payload into one zlib stream. Inflater turns
 * that stream into raw scanlines by reading DEFLATE blocks with an LSB-first bit reader and
 * canonical Huffman tables. decode_png then undoes each scanline's filter against the previous
 * decoded row and widens RGB to RGBA with alpha 255.
 */
#include "png_pixels.h"

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace {

void fail(const std::string &why) { throw std::runtime_error("PNG: " + why); }

// Reads a big-endian 32-bit value at `at`, failing instead of reading past the end of `s`.
std::uint32_t be32(const std::string &s, std::size_t at) {
  if (at + 4 > s.size()) fail("truncated");
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// A DEFLATE decoder after the reference design: canonical Huffman codes
// decoded bit by bit, which is slow but short and plenty for test images.
class Inflater {
 public:
  explicit Inflater(const std::string &in) : in_(in) {}

  // The two-byte zlib header is skipped after checking that its method nibble is 8 (DEFLATE).
  // Blocks are decoded in order until the one whose first header bit is set, so the output is
  // every block's bytes appended.
  std::vector<std::uint8_t> run() {
    if (in_.size() < 2 || (static_cast<unsigned char>(in_[0]) & 0x0F) != 8) fail("not a zlib stream");
    pos_ = 2;
    for (bool last = false; !last;) {
      last = bits(1) == 1;
      switch (bits(2)) {
        case 0:
          stored();
          break;
        case 1:
          fixed();
          break;
        case 2:
          dynamic();
          break;
        default:
          fail("bad block type");
      }
    }
    return out_;
  }

 private:
  // count[len] is the number of symbols with code length len (index 0 counts unused symbols).
  // symbol lists the used symbols sorted by length, then by symbol value.
  struct Huffman {
    std::array<int, 16> count{};
    std::vector<int> symbol;
  };

  const std::string &in_;
  std::size_t pos_ = 0;
  // Bits read from the stream but not yet used, lowest bit first, and how many of them there are.
  int bitBuf_ = 0, bitCount_ = 0;
  std::vector<std::uint8_t> out_;

  // Returns the next `need` bits, least significant first, pulling whole bytes as needed and
  // keeping the rest. For example, bits(3) with an empty buffer reads one byte, returns its low 3
  // bits and keeps the other 5 for the next call.
  int bits(int need) {
    long value = bitBuf_;
    while (bitCount_ < need) {
      if (pos_ >= in_.size()) fail("stream ends early");
      value |= static_cast<long>(static_cast<unsigned char>(in_[pos_++])) << bitCount_;
      bitCount_ += 8;
    }
    bitBuf_ = static_cast<int>(value >> need);
    bitCount_ -= need;
    return static_cast<int>(value & ((1L << need) - 1));
  }

  void stored() {
    // A stored block starts at a byte boundary, so leftover bits are dropped. LEN is
    // little-endian, and the four bytes skipped are LEN and the two that follow it.
    bitBuf_ = bitCount_ = 0;
    if (pos_ + 4 > in_.size()) fail("stream ends early");
    unsigned len = static_cast<unsigned char>(in_[pos_]) | (static_cast<unsigned char>(in_[pos_ + 1]) << 8);
    pos_ += 4;
    if (pos_ + len > in_.size()) fail("stream ends early");
    out_.insert(out_.end(), in_.begin() + static_cast<long>(pos_), in_.begin() + static_cast<long>(pos_ + len));
    pos_ += len;
  }

  // Builds the canonical code from per-symbol lengths. For example, lengths {2,1,3,3} give
  // count[1]=1, count[2]=1 and count[3]=2, so symbol becomes {1,0,2,3}, which means codes 0, 10,
  // 110 and 111.
  static Huffman build(const int *lengths, int n) {
    Huffman h;
    h.symbol.assign(static_cast<std::size_t>(n), 0);
    for (int s = 0; s < n; s++) h.count[static_cast<std::size_t>(lengths[s])]++;
    std::array<int, 16> offs{};
    // offs[len] is where the symbols of that length start in symbol.
    for (int len = 1; len < 15; len++) offs[len + 1] = offs[len] + h.count[len];
    for (int s = 0; s < n; s++)
      if (lengths[s] != 0) h.symbol[static_cast<std::size_t>(offs[lengths[s]]++)] = s;
    return h;
  }

  // Grows the code one bit at a time, most significant first. At each length, `first` is the first
  // code of that length, so a code below first + count selects symbol[index + code - first]. With
  // the table above, bits 1 then 0 give code 2 at length 2, which is below 2 + 1, so the result is
  // symbol[1 + 0] = 0.
  int decode(const Huffman &h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= 15; len++) {
      code |= bits(1);
      int count = h.count[len];
      if (code - count < first) return h.symbol[static_cast<std::size_t>(index + (code - first))];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    fail("bad code");
    return -1;
  }

  // Decodes literal/length symbols until 256 ends the block. The tables are DEFLATE's base values
  // and extra-bit counts for lengths and distances.
  void codes(const Huffman &lit, const Huffman &dist) {
    static const int LBASE[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int LEXT[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int DBASE[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int DEXT[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
      int sym = decode(lit);
      if (sym < 256) {
        out_.push_back(static_cast<std::uint8_t>(sym));
        continue;
      }
      if (sym == 256) return;
      sym -= 257;
      if (sym >= 29) fail("bad length");
      int len = LBASE[sym] + bits(LEXT[sym]);
      int d = decode(dist);
      if (d >= 30) fail("bad distance");
      std::size_t back = static_cast<std::size_t>(DBASE[d] + bits(DEXT[d]));
      if (back > out_.size()) fail("distance too far back");
      // Copies one byte at a time so that an overlapping match repeats recent output. For example,
      // back 1 with len 5 appends the last byte five times.
      for (int i = 0; i < len; i++) out_.push_back(out_[out_.size() - back]);
    }
  }

  void fixed() {
    // The fixed code's lengths: 288 literal/length symbols followed by 30 distance symbols, all
    // built from one array.
    int lengths[288 + 30];
    for (int s = 0; s < 144; s++) lengths[s] = 8;
    for (int s = 144; s < 256; s++) lengths[s] = 9;
    for (int s = 256; s < 280; s++) lengths[s] = 7;
    for (int s = 280; s < 288; s++) lengths[s] = 8;
    for (int s = 0; s < 30; s++) lengths[288 + s] = 5;
    codes(build(lengths, 288), build(lengths + 288, 30));
  }

  void dynamic() {
    static const int ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    // At most 288 + 32 lengths fit, which is why lengths has 320 entries. The code-length code's
    // lengths arrive in ORDER's order, and any not sent stay 0.
    int nlen = bits(5) + 257, ndist = bits(5) + 1, ncode = bits(4) + 4;
    int lengths[320] = {};
    for (int i = 0; i < ncode; i++) lengths[ORDER[i]] = bits(3);
    Huffman lencode = build(lengths, 19);
    for (int i = 0; i < nlen + ndist;) {
      int sym = decode(lencode);
      if (sym < 16) {
        lengths[i++] = sym;
        continue;
      }
      // 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros, and 18 writes 11 to
      // 138 zeros. One array holds both the literal and the distance lengths, so a run may cross
      // from one into the other.
      int value = 0, repeat;
      if (sym == 16) {
        if (i == 0) fail("repeat with no length");
        value = lengths[i - 1];
        repeat = 3 + bits(2);
      } else if (sym == 17) {
        repeat = 3 + bits(3);
      } else {
        repeat = 11 + bits(7);
      }
      if (i + repeat > nlen + ndist) fail("too many lengths");
      while (repeat-- > 0) lengths[i++] = value;
    }
    codes(build(lengths, nlen), build(lengths + nlen, ndist));
  }
};

// The Paeth predictor: it picks whichever of left (a), up (b) or up-left (c) is nearest to a + b -
// c, and ties go to a, then b.
int paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

}  // namespace

Pixels decode_png(const std::string &file) {
  if (file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) fail("no signature");
  Pixels px;
  int channels = 0;
  std::string idat;
  // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte trailer, hence the step of
  // 12 + len. Chunk types other than IHDR, IDAT and IEND are passed over.
  for (std::size_t at = 8; at + 8 <= file.size();) {
    std::uint32_t len = be32(file, at);
    std::string type = file.substr(at + 4, 4);
    if (at + 12 + len > file.size()) fail("chunk runs past the end");
    std::string data = file.substr(at + 8, len);
    if (type == "IHDR") {
      px.width = static_cast<int>(be32(data, 0));
      px.height = static_cast<int>(be32(data, 4));
      if (data[8] != 8 || data[12] != 0) fail("only 8-bit, non-interlaced images");
      if (data[9] == 6)
        channels = 4;
      else if (data[9] == 2)
        channels = 3;
      else
        fail("only RGB or RGBA images");
    } else if (type == "IDAT") {
      idat += data;
    } else if (type == "IEND") {
      break;
    }
    at += 12 + len;
  }
  if (channels == 0) fail("no IHDR");
  std::vector<std::uint8_t> raw = Inflater(idat).run();
  const std::size_t stride = static_cast<std::size_t>(px.width) * static_cast<std::size_t>(channels);
  // Each scanline is one filter byte followed by width * channels sample bytes.
  if (raw.size() != (stride + 1) * static_cast<std::size_t>(px.height)) fail("image data has the wrong size");

  // prev starts as zeros, so on the first row every "up" and "up-left" value is 0.
  std::vector<std::uint8_t> prev(stride, 0), cur(stride);
  px.rgba.reserve(static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height) * 4);
  for (int y = 0; y < px.height; y++) {
    const std::uint8_t *line = &raw[static_cast<std::size_t>(y) * (stride + 1)];
    int filter = line[0];
    for (std::size_t i = 0; i < stride; i++) {
      // a, b and c are the same channel of the pixel to the left, above, and above-left, already
      // decoded. They are 0 outside the image.
      int a = i >= static_cast<std::size_t>(channels) ? cur[i - static_cast<std::size_t>(channels)] : 0;
      int b = prev[i];
      int c = i >= static_cast<std::size_t>(channels) ? prev[i - static_cast<std::size_t>(channels)] : 0;
      int x = line[i + 1];
      switch (filter) {
        case 0:
          break;
        case 1:
          x += a;
          break;
        case 2:
          x += b;
          break;
        case 3:
          // Average uses integer division, so 3 and 4 give 3.
          x += (a + b) / 2;
          break;
        case 4:
          x += paeth(a, b, c);
          break;
        default:
          fail("bad filter");
      }
      // Filters add modulo 256, which is why the value is masked.
      cur[i] = static_cast<std::uint8_t>(x & 0xFF);
    }
    for (int x = 0; x < px.width; x++) {
      const std::uint8_t *p = &cur[static_cast<std::size_t>(x) * static_cast<std::size_t>(channels)];
      px.rgba.insert(px.rgba.end(), {p[0], p[1], p[2], channels == 4 ? p[3] : std::uint8_t{255}});
    }
    // The row just decoded becomes the row above for the next line.
    prev.swap(cur);
  }
  return px;
}
