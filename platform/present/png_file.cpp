// The screen as a PNG file: 640 x 480, 8-bit RGB, palette colours, no pointer.
#include "platform/present/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/present/png_encode.h"
#include "platform/screen/framebuffer.h"
#include "platform/seam/shown_text.h"
#include "platform/system/system.h"

namespace platform {

namespace {

// The picture written into `file`, which is closed here: every write, the
// last flush and the close itself checked.
bool write_picture(std::FILE* file, std::string& why) {
    std::vector<std::uint8_t> pixels(std::size_t(kScreenWidth) * kScreenHeight * 3);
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
    }
    int error = 0;
    bool ok = write_png_rgb(file, pixels.data(), kScreenWidth, kScreenHeight, error);
    if (ok && std::fflush(file) != 0) ok = false, error = errno;
    if (ok && std::ferror(file) != 0) ok = false, error = EIO;
    if (std::fclose(file) != 0 && ok) ok = false, error = errno;
    if (!ok) why = error != 0 ? std::strerror(error) : "the PNG writer failed";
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
        // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on
        // a chain of operator+ here.
        saved = place;
        saved.append(stem);
        if (n > 1) saved.append("-").append(std::to_string(n));
        saved.append(".png");
        bool exists = false;
        if (os::rename_to_free_name(temporary, saved, exists, why)) return true;
        if (!exists) break;
    }
    if (why.empty() || why == std::strerror(EEXIST)) why = "every name is taken";
    os::remove_file(temporary);
    saved.clear();
    return false;
}

void save_print_screen(const std::string& folder, const std::tm& local) {
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "vovorev-%Y%m%d-%H%M%S", &local);
    std::string saved, why;
    if (save_screen_png(folder, stamp, saved, why))
        std::fprintf(stderr, "vovorev: screen saved as %s\n", shown_text(saved, kShownPathBytes, true).c_str());
    else
        std::fprintf(stderr, "vovorev: the screen could not be saved in %s: %s\n",
                     shown_text(folder.empty() ? "the current folder" : folder, kShownPathBytes, true).c_str(),
                     why.c_str());
}

}  // namespace platform
