// The PNG encoder behind png_file.cpp: Debian's libpng on Linux, stb's
// image writer (with zlib's deflate) where there is no libpng (Windows).
#pragma once

#include <cstdint>
#include <cstdio>

namespace platform {

// Writes `width` x `height` 8-bit RGB pixels (rows of width * 3 bytes, one
// after the other) to `file` as a PNG, and nothing on standard error.
// Returns false when a write failed (`error`: its errno) or the encoder
// itself did (`error` 0). The caller flushes and closes the file.
bool write_png_rgb(std::FILE* file, const std::uint8_t* rgb, int width, int height, int& error);

}  // namespace platform
