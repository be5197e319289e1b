// PNG through libpng.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <vector>

#include "platform/present/png_encode.h"

namespace platform {

namespace {

// Where libpng's writes go, and the system's reason for the first that failed.
struct Sink {
    std::FILE* file = nullptr;
    int error = 0;
};

void write_data(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, size, sink->file) == size) return;
    sink->error = errno != 0 ? errno : EIO;
    png_error(png, "write");
}

void flush_nothing(png_structp) {}

// libpng says nothing of its own on standard error: its errors end the
// picture (the caller says why), its warnings are of no use to the user.
[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; keep the C++ objects outside the frame
// that setjmp guards so nothing with a destructor is skipped.
bool write_rows(Sink& sink, png_bytep* rows, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &sink, write_data, flush_nothing);
    // Screens are large areas of one colour: deflate's fastest level with
    // no row filters still packs one into a few kilobytes (about 9 KB,
    // where the slow search with every filter tried on every row gets
    // 3 KB) in a fifth of the time.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png_rgb(std::FILE* file, const std::uint8_t* rgb, int width, int height, int& error) {
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows[std::size_t(y)] = const_cast<png_bytep>(rgb + std::size_t(y) * width * 3);
    Sink sink{file, 0};
    const bool ok = write_rows(sink, rows.data(), width, height);
    error = sink.error;
    return ok;
}

}  // namespace platform
