// The GIF writer of a build without giflib (the Windows build: Debian has
// no giflib for MinGW-w64): every video is refused, saying why, and the run
// reports it as it does a picture it cannot write.
#include "platform/present/gif_file.h"

namespace platform {

GifVideo::~GifVideo() = default;

bool GifVideo::open(const std::string&, std::string& why) {
    why = "this build of vovorev makes no videos (it has no GIF writer)";
    return false;
}

bool GifVideo::add(const std::uint8_t*, long long, std::string& why) {
    why = "the video is not open";
    return false;
}

bool GifVideo::close(std::string&) { return true; }

void GifVideo::abandon() {}

}  // namespace platform
