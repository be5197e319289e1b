// What compresses a video frame's picture, one per build: Debian's giflib
// (gif_encode_giflib.cpp) or, on Windows, which has no giflib of Debian's,
// the Windows Imaging Component (gif_encode_wic.cpp). gif_file.cpp writes
// every other byte of the file itself, the same for both: a compressor only
// turns palette indices (0 to 15) into a GIF's compressed picture, its LZW
// code size and data sub-blocks, terminator included, as they follow an
// image descriptor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GifCompressor {
public:
    virtual ~GifCompressor() = default;
    // `pixels`: `width` x `height` palette indices, row after row.
    virtual bool compress(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& picture,
                          std::string& why) = 0;
};

// The build's compressor; nullptr, saying why, when it cannot be had.
std::unique_ptr<GifCompressor> make_gif_compressor(std::string& why);

}  // namespace platform
