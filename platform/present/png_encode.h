// The PNG encoder behind png_file.cpp (png_encode.cpp), the program's own
// on every system: no PNG library, no zlib.
#pragma once

#include <cstdio>

namespace platform {

// Writes the screen (without the pointer) to `file` as a 640 x 480 8-bit
// RGB PNG in the palette's colours, and nothing on standard error. Returns
// false when the write failed (`error`: its errno). The caller flushes and
// closes the file.
bool write_screen_png_data(std::FILE* file, int& error);

}  // namespace platform
