// An animated GIF of the screen, written a frame at a time with Debian's
// giflib: 640 x 480, the 16 colours of the palette as its one colour
// table, looping. Each frame after the first is only the box in which it
// differs from the one before, laid over it (nothing is cleared between).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/output_file.h"

struct GifFileType;
using GifByteType = unsigned char;

namespace platform {

class GifVideo {
public:
    GifVideo() = default;
    GifVideo(const GifVideo&) = delete;
    GifVideo& operator=(const GifVideo&) = delete;
    ~GifVideo();

    // Begins the video for `path`, written into a hidden file beside it
    // that takes the name only when the video is whole (close): until
    // then, and when it fails, what is at `path` stays as it was. False,
    // saying why, when it cannot be begun.
    bool open(const std::string& path, std::string& why);
    bool is_open() const { return file_ != nullptr; }
    // One frame of 640 x 480 palette indices, shown for `centiseconds`
    // (a GIF's unit); at least 1.
    bool add(const std::uint8_t* indices, long long centiseconds, std::string& why);
    // Ends the file and gives it its name. False, saying why, when it could
    // not be written (nothing is then left of it).
    bool close(std::string& why);
    // No more frames and no file: what is at the path stays as it was.
    void abandon();
    // The bytes written so far.
    std::uint64_t size() const { return size_; }

private:
    bool put(const std::uint8_t* indices, int left, int top, int right, int bottom, int centiseconds, std::string& why);

    static int write_bytes(GifFileType* f, const GifByteType* bytes, int length);
    std::string failure(int gif_code) const;

    bool flush(std::string& why);

    os::OutputFile out_;
    std::string buffer_;       // bytes not yet written, a large piece at a time
    std::string write_error_;  // the first failed write's reason
    std::uint64_t size_ = 0;
    GifFileType* file_ = nullptr;
    std::vector<std::uint8_t> shown_;  // the picture so far
    bool first_ = true;
};

}  // namespace platform
