// PNG through libpng.
#include <png.h>

#include <csetjmp>
#include <vector>

#include "platform/present/png_encode.h"

namespace platform {

namespace {

// libpng reports errors by longjmp; keep the C++ objects outside the frame
// that setjmp guards so nothing with a destructor is skipped.
bool write_rows(std::FILE* file, png_bytep* rows, int width, int height, std::string& why) {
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
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png_rgb(std::FILE* file, const std::uint8_t* rgb, int width, int height, std::string& why) {
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows[std::size_t(y)] = const_cast<png_bytep>(rgb + std::size_t(y) * width * 3);
    return write_rows(file, rows.data(), width, height, why);
}

}  // namespace platform
