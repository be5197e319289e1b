// Font 0: the 8 x 8 bitmap font, printable ASCII 32..126.
#pragma once

#include <cstdint>

namespace platform {

constexpr int kBitmapCell = 8;

// The eight row bytes of a glyph, bit 7 the leftmost pixel; blank rows for
// codes outside 32..126.
const std::uint8_t* bitmap_glyph(unsigned char code);
// Draws `text` with (x, y) the top left of its first cell, setting only the
// glyphs' own pixels; every character advances 8. Returns the advance.
int bitmap_text(int x, int y, const char* text, std::uint8_t colour);

}  // namespace platform
