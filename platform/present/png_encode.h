// The PNG encoder behind png_file.cpp: Debian's libpng on Linux, stb's
// image writer (with zlib's deflate) where there is no libpng (Windows).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Writes `width` x `height` 8-bit RGB pixels (rows of width * 3 bytes, one
// after the other) to `file` as a PNG. Returns false and fills `why` when
// the encoder fails.
bool write_png_rgb(std::FILE* file, const std::uint8_t* rgb, int width, int height, std::string& why);

}  // namespace platform
