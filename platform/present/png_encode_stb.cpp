// PNG through Debian's stb_image_write (libstb-dev), its deflate replaced by
// zlib's (libz-mingw-w64-dev), which packs the screen as tightly as libpng.
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/present/png_encode.h"

namespace {

// stb's hook for the compressor: a buffer from STBIW_MALLOC (malloc),
// which stb frees.
unsigned char* zlib_compress(unsigned char* data, int length, int* out_length, int quality) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out == nullptr) return nullptr;
    if (compress2(out, &size, data, static_cast<uLong>(length),
                  quality < 1 || quality > 9 ? Z_DEFAULT_COMPRESSION : quality) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *out_length = static_cast<int>(size);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS zlib_compress
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {

// Where stb's writes go, and the system's reason for the first that failed
// (stb goes on calling: the rest is dropped).
struct Sink {
    std::FILE* file;
    int error;
};

void write_to_file(void* context, void* data, int size) {
    auto* sink = static_cast<Sink*>(context);
    if (sink->error != 0) return;
    if (std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) != static_cast<std::size_t>(size))
        sink->error = errno != 0 ? errno : EIO;
}

}  // namespace

bool write_png_rgb(std::FILE* file, int width, int height, RgbRowSource source, const void* context, int& error) {
    // stb takes the picture whole.
    const std::size_t stride = std::size_t(width) * 3;
    std::vector<std::uint8_t> rgb(stride * std::size_t(height) + kRgbRowSlack);
    for (int y = 0; y < height; ++y) source(context, y, &rgb[std::size_t(y) * stride]);
    Sink sink{file, 0};
    const bool encoded =
        stbi_write_png_to_func(write_to_file, &sink, width, height, 3, rgb.data(), static_cast<int>(stride)) != 0;
    error = sink.error;
    return encoded && sink.error == 0;
}

}  // namespace platform
