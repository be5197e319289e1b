// The screen as a PNG file: 640 x 480, 8-bit RGB, palette colours, no pointer.
#include "platform/present/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

// One screen row as 8-bit RGB.
void rgb_row(int y, png_bytep out) {
    const std::uint8_t* src = screen().row(y);
    for (int x = 0; x < kScreenWidth; ++x) {
        const Rgb& c = kPalette[colour_index(src[x])];
        out[3 * x + 0] = c.r;
        out[3 * x + 1] = c.g;
        out[3 * x + 2] = c.b;
    }
}

// libpng reports errors by longjmp; keep the C++ objects outside the frame
// that setjmp guards so nothing with a destructor is skipped.
bool write_rows(std::FILE* file, png_bytep row, std::string& why) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        why = "cannot start the PNG writer";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        why = "the PNG writer failed";
        return false;
    }
    png_init_io(png, file);
    // Screens are large areas of one colour: deflate's fastest level with
    // no row filters still packs one into a few kilobytes (about 9 KB,
    // where the slow search with every filter tried on every row gets
    // 3 KB) in a fifth of the time.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeight; ++y) {
        rgb_row(y, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_screen_png(const std::string& path, std::string& why) {
    // A row at a time: no frame-sized buffer to allocate and touch.
    std::vector<std::uint8_t> row(std::size_t(kScreenWidth) * 3);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        why = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = write_rows(file, row.data(), why);
    if (std::fclose(file) != 0 && written) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace platform
