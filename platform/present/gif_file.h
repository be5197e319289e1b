// An animated GIF of the screen, written a frame at a time with Debian's
// giflib: 640 x 480, the 16 colours of the palette as its one colour
// table, looping. Each frame after the first is only the box in which it
// differs from the one before, laid over it (nothing is cleared between).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;
using GifByteType = unsigned char;

namespace platform {

class GifVideo {
public:
    GifVideo() = default;
    GifVideo(const GifVideo&) = delete;
    GifVideo& operator=(const GifVideo&) = delete;
    ~GifVideo();

    // Creates or empties `path`. False, saying why, when it cannot.
    bool open(const std::string& path, std::string& why);
    bool is_open() const { return file_ != nullptr; }
    // One frame of 640 x 480 palette indices, shown for `centiseconds`
    // (a GIF's unit); at least 1.
    bool add(const std::uint8_t* indices, long long centiseconds, std::string& why);
    // Ends the file. False, saying why, when it could not be written.
    bool close(std::string& why);

private:
    bool put(const std::uint8_t* indices, int left, int top, int right, int bottom, int centiseconds, std::string& why);

    static int write_bytes(GifFileType* f, const GifByteType* bytes, int length);
    std::string failure(int gif_code) const;

    std::FILE* out_ = nullptr;
    int write_error_ = 0;  // errno of the first failed write
    GifFileType* file_ = nullptr;
    std::vector<std::uint8_t> shown_;  // the picture so far
    bool first_ = true;
};

}  // namespace platform
