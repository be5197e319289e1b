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

// libpng reports errors by longjmp; keep the C++ objects outside the frame
// that setjmp guards so nothing with a destructor is skipped.
bool write_rows(std::FILE* file, png_bytep* rows, std::string& why) {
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
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_screen_png(const std::string& path, std::string& why) {
    std::vector<std::uint8_t> pixels(std::size_t(kScreenWidth) * kScreenHeight * 3);
    std::vector<png_bytep> rows(kScreenHeight);
    const Framebuffer& fb = screen();
    for (int y = 0; y < kScreenHeight; ++y) {
        std::uint8_t* dest = &pixels[std::size_t(y) * kScreenWidth * 3];
        const std::uint8_t* src = fb.row(y);
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb& c = kPalette[colour_index(src[x])];
            dest[3 * x + 0] = c.r;
            dest[3 * x + 1] = c.g;
            dest[3 * x + 2] = c.b;
        }
        rows[std::size_t(y)] = dest;
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        why = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = write_rows(file, rows.data(), why);
    if (std::fclose(file) != 0 && written) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace platform
