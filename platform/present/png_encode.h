// The PNG encoder behind png_file.cpp: Debian's libpng on Linux, stb's
// image writer (with zlib's deflate) where there is no libpng (Windows).
#pragma once

#include <cstdint>
#include <cstdio>

namespace platform {

// Fills `rgb` with row `y` of the picture: width * 3 bytes of 8-bit RGB.
// `rgb` has room for two bytes more, which the source may overwrite.
using RgbRowSource = void (*)(const void* context, int y, std::uint8_t* rgb);

// Bytes the row buffer handed to an RgbRowSource holds beyond width * 3.
constexpr int kRgbRowSlack = 2;

// Writes a `width` x `height` 8-bit RGB picture, taken a row at a time from
// `rows`, to `file` as a PNG, and nothing on standard error. Returns false
// when a write failed (`error`: its errno) or the encoder itself did
// (`error` 0). The caller flushes and closes the file.
bool write_png_rgb(std::FILE* file, int width, int height, RgbRowSource rows, const void* context, int& error);

}  // namespace platform
