// The screen as a PNG file: 640 x 480, 8-bit RGB, palette colours, no pointer.
#include "platform/present/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/screen/framebuffer.h"
#include "platform/system/system.h"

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
bool write_rows(Sink& sink, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &sink, write_data, flush_nothing);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The picture written into `file`, which is closed here: every write, the
// last flush and the close itself checked.
bool write_picture(std::FILE* file, std::string& why) {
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
    Sink sink{file, 0};
    bool ok = write_rows(sink, rows.data());
    if (ok && std::fflush(file) != 0) ok = false, sink.error = errno;
    if (ok && std::ferror(file) != 0) ok = false, sink.error = EIO;
    if (std::fclose(file) != 0 && ok) ok = false, sink.error = errno;
    if (!ok) why = sink.error != 0 ? std::strerror(sink.error) : "the PNG writer failed";
    return ok;
}

// The folder part of `path`, with its separator ("" for a bare name).
std::string folder_of(const std::string& path) {
    const std::size_t end = path.rfind(os::kPathSeparator);
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// The picture in a new file of its own in `folder`, under a hidden name no
// other run picks: `temporary` gets its path.
bool write_temporary(const std::string& folder, std::string& temporary, std::string& why) {
    static std::mt19937_64 names{std::random_device{}()};
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, ".vovorev-%016llx.png.tmp", static_cast<unsigned long long>(names()));
        temporary = folder + name;
        bool exists = false;
        std::FILE* file = os::create_new_file(temporary, exists, why);
        if (file == nullptr && exists) continue;
        if (file == nullptr) return false;
        if (write_picture(file, why)) return true;
        os::remove_file(temporary);
        return false;
    }
    why = "no free temporary name";
    return false;
}

}  // namespace

bool write_screen_png(const std::string& path, std::string& why) {
    if (os::file_kind(path) == os::FileKind::other) {
        why = "it exists and is not a regular file";
        return false;
    }
    std::string temporary;
    if (!write_temporary(folder_of(path), temporary, why)) return false;
    if (os::replace_file(temporary, path, why)) return true;
    os::remove_file(temporary);
    return false;
}

bool save_screen_png(const std::string& folder, const std::string& stem, std::string& saved, std::string& why) {
    std::string place = folder;
    if (!place.empty() && place.back() != os::kPathSeparator) place += os::kPathSeparator;
    std::string temporary;
    if (!write_temporary(place, temporary, why)) return false;
    constexpr int kMostNames = 10000;
    for (int n = 1; n <= kMostNames; ++n) {
        saved = place + stem;  // appended: GCC 12 warns falsely (-Wrestrict) on "-" + a temporary
        if (n > 1) saved.append("-").append(std::to_string(n));
        saved += ".png";
        bool exists = false;
        if (os::rename_to_free_name(temporary, saved, exists, why)) return true;
        if (!exists) break;
    }
    if (why.empty() || why == std::strerror(EEXIST)) why = "every name is taken";
    os::remove_file(temporary);
    saved.clear();
    return false;
}

}  // namespace platform
