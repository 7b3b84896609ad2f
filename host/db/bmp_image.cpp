// The demo logo: a dark red field with a cream band and border, drawn pixel by pixel.
#include "host/db/bmp_image.h"

#include <cstdint>

namespace vorna::hostdb {

namespace {

// Builds a BMP in memory: 54 bytes of headers, then the pixel rows. Header numbers go through two
// helpers that append the lowest byte first, as the format requires on any machine. The fields are
// known by position alone, so their order and widths must not change.
void Put16(core::Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xff));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(core::Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

}  // namespace

core::Bytes MakeLogoBmp(int width, int height) {
  // Rounds the row up to a multiple of 4 bytes: width 5 needs 15 bytes, and (15 + 3) / 4 * 4 gives
  // 16.
  const std::uint32_t row = static_cast<std::uint32_t>((width * 3 + 3) / 4 * 4);
  const std::uint32_t pixels = row * static_cast<std::uint32_t>(height);
  core::Bytes b;
  b.reserve(54 + pixels);
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + pixels);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, pixels);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  // With a positive height, row 0 is the bottom of the picture.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool border = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
      const bool band = y > height / 3 && y < height / 3 + height / 6;
      const bool mark =
          (x - width / 2) * (x - width / 2) / 4 + (y - height / 2) * (y - height / 2) <
          (height / 4) * (height / 4);
      std::uint8_t r = 128, g = 16, bl = 24;
      if (band || mark) r = 245, g = 232, bl = 200;
      // Comes last so that the border covers the band and the mark.
      if (border) r = 40, g = 20, bl = 20;
      b.push_back(bl);
      b.push_back(g);
      b.push_back(r);
    }
    for (std::uint32_t p = static_cast<std::uint32_t>(width * 3); p < row; ++p) b.push_back(0);
  }
  return b;
}

}  // namespace vorna::hostdb
