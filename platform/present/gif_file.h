// An animated GIF of the screen, written a frame at a time: 640 x 480, or
// each pixel a square of scale x scale, the 16 colours of the palette as
// its one colour table, looping. Each frame after the first is only the box
// in which it differs from the one before, laid over it (nothing is cleared
// between). The blocks of the file are written here; each frame's picture
// is compressed by the build's compressor (gif_encoder.h), and a picture
// met before (a window state the session comes back to) is compressed once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/present/gif_encoder.h"
#include "platform/screen/pixel_box.h"
#include "platform/system/output_file.h"

namespace platform {

class GifVideo {
public:
    GifVideo();
    GifVideo(const GifVideo&) = delete;
    GifVideo& operator=(const GifVideo&) = delete;
    ~GifVideo();

    // Begins the video for `path`, for frames enlarged `scale` times (1 to
    // 16), written into a hidden file beside it that takes the name only
    // when the video is whole (close): until then, and when it fails, what
    // is at `path` stays as it was. False, saying why, when it cannot be
    // begun.
    bool open(const std::string& path, int scale, std::string& why);
    bool is_open() const { return open_; }
    // One frame of 640 x 480 palette indices, shown for `centiseconds`
    // (a GIF's unit; at least 1). `changed`: where it may differ from the
    // frame added before (the whole screen when not known).
    bool add(const std::uint8_t* indices, long long centiseconds, std::string& why,
             const PixelBox& changed = {0, 0, 640, 480});
    // Ends the file and gives it its name. False, saying why, when it could
    // not be written (nothing is then left of it).
    bool close(std::string& why);
    // No more frames and no file: what is at the path stays as it was.
    void abandon();
    // The bytes written so far.
    std::uint64_t size() const { return size_; }

private:
    struct Kept;  // a compressed picture met before
    bool write(const void* bytes, std::size_t length);
    bool put_frame(const std::uint8_t* pixels, const PixelBox& box, int centiseconds, std::string& why);
    // The compressed picture of `pixels` (`width` x `height`): one met
    // before, else made now and kept.
    const std::vector<std::uint8_t>* picture_of(const std::uint8_t* pixels, int width, int height, std::string& why);
    // A frame's box of the screen, enlarged, row after row.
    const std::uint8_t* box_pixels(const PixelBox& box);
    std::string failure(const std::string& otherwise) const;

    bool flush();

    os::OutputFile out_;
    bool open_ = false;
    std::string buffer_;       // bytes not yet written, a large piece at a time
    std::string write_error_;  // the first failed write's reason
    std::uint64_t size_ = 0;
    std::unique_ptr<GifCompressor> compressor_;
    std::vector<Kept> kept_;
    std::size_t kept_bytes_ = 0;
    std::uint64_t uses_ = 0;
    std::vector<std::uint8_t> shown_;  // the picture so far
    std::vector<std::uint8_t> box_;    // box_pixels' rows
    std::vector<std::uint8_t> once_;   // a picture too large to keep
    int scale_ = 1;
    bool first_ = true;
};

}  // namespace platform
