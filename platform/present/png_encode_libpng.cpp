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

// What one picture's rows come from, and the buffer each is made in.
struct Rows {
    RgbRowSource source;
    const void* context;
    png_bytep buffer;
};

// libpng reports errors by longjmp; keep the C++ objects outside the frame
// that setjmp guards so nothing with a destructor is skipped.
bool write_rows(Sink& sink, const Rows& rows, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &sink, write_data, flush_nothing);
    // Screens are large areas of one colour: deflate's fastest level with
    // no row filters still packs one into about 10 KB (where the slow search
    // with every filter tried on every row gets 3 KB) in a fifth of the
    // time. A small hash table (memory level 4, 2,048 chains) finds those
    // runs as well as the default's 65,536 and is set up and cleared in a
    // fraction of the time.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_mem_level(png, 4);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        rows.source(rows.context, y, rows.buffer);
        png_write_row(png, rows.buffer);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png_rgb(std::FILE* file, int width, int height, RgbRowSource source, const void* context, int& error) {
    // One row at a time: the whole picture in RGB would be 900 kB of fresh
    // memory, most of a picture's cost in page faults alone.
    std::vector<png_byte> buffer(std::size_t(width) * 3 + kRgbRowSlack);
    Sink sink{file, 0};
    const bool ok = write_rows(sink, Rows{source, context, buffer.data()}, width, height);
    error = sink.error;
    return ok;
}

}  // namespace platform
