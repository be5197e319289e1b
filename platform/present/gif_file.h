// An animated GIF of the screen, written a frame at a time: 640 x 480, or
// each pixel a square of scale x scale, the 16 colours of the palette as
// its one colour table, looping. Each frame
// after the first is only the box in which it differs from the one before,
// laid over it (nothing is cleared between). The bytes come from an encoder
// of the build's (gif_encoder.h): Debian's giflib, or on Windows, which has
// no giflib of Debian's, the Windows Imaging Component.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/present/gif_encoder.h"

namespace platform {

class GifVideo {
public:
    GifVideo() = default;
    GifVideo(const GifVideo&) = delete;
    GifVideo& operator=(const GifVideo&) = delete;
    ~GifVideo();

    // Creates or empties `path`, for frames enlarged `scale` times (1 to
    // 16). False, saying why, when it cannot.
    bool open(const std::string& path, int scale, std::string& why);
    bool is_open() const { return encoder_ != nullptr; }
    // One frame of 640 x 480 palette indices, shown for `centiseconds`
    // (a GIF's unit); at least 1.
    bool add(const std::uint8_t* indices, long long centiseconds, std::string& why);
    // Ends the file. False, saying why, when it could not be written.
    bool close(std::string& why);

private:
    GifOutput out_;
    std::unique_ptr<GifEncoder> encoder_;
    // A frame's box of the screen, enlarged, row after row.
    const std::uint8_t* box_pixels(const PixelBox& box);

    std::vector<std::uint8_t> shown_;  // the picture so far
    std::vector<std::uint8_t> box_;    // box_pixels' rows
    int scale_ = 1;
    bool first_ = true;
};

}  // namespace platform
