// What turns the video's frames into a GIF's bytes, one of two per build:
// gif_encode_giflib.cpp (Debian's giflib) or gif_encode_wic.cpp (the
// Windows Imaging Component). gif_file.cpp decides each frame's box, its
// pixels and its length; an encoder only writes them, in the same blocks
// either way: the screen (640 x 480 times the video's scale) with the 16
// colours as its global table, the loop forever, and each frame with its
// delay, "leave in place" as its disposal, no transparency and no local
// colour table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/screen/pixel_box.h"

namespace platform {

// The file the bytes go to; every write checked, the first failure kept.
struct GifOutput {
    std::FILE* file = nullptr;
    int error = 0;  // errno of the first failed write

    bool write(const void* bytes, std::size_t length);
    // The system's reason when a write failed, else `otherwise`.
    std::string reason(const std::string& otherwise) const;
};

class GifEncoder {
public:
    virtual ~GifEncoder() = default;
    // The file's start: the screen of `width` x `height`, its colour
    // table, the loop.
    virtual bool begin(int width, int height, std::string& why) = 0;
    // The picture in `box` of the screen, `pixels` its palette indices row
    // after row (the box's width apart), shown for `centiseconds` (1 to
    // 65535) and laid over the frame before.
    virtual bool frame(const std::uint8_t* pixels, const PixelBox& box, int centiseconds, std::string& why) = 0;
    // The file's end (its trailer); the bytes are all written.
    virtual bool end(std::string& why) = 0;
};

// The build's encoder, writing to `out`.
std::unique_ptr<GifEncoder> make_gif_encoder(GifOutput& out);

}  // namespace platform
