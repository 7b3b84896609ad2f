// A small 24-bit Windows bitmap (BMP) drawn in code: the demo company logo.
#pragma once

#include "platform/core/variant.h"

namespace vorna::hostdb {

// The demo logo: width x height pixels, 24 bits, bottom-up rows padded to 4 bytes,
// with a BITMAPINFOHEADER. Deterministic.
core::Bytes MakeLogoBmp(int width = 160, int height = 80);

}  // namespace vorna::hostdb
