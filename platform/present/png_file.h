// Writes the screen (without the pointer) as a 640 x 480 8-bit RGB PNG.
#pragma once

#include <string>

namespace platform {

// Returns false and fills `why` when the file cannot be written.
bool write_screen_png(const std::string& path, std::string& why);

}  // namespace platform
