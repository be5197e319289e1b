// The screen as a PNG file: 640 x 480, 8-bit RGB, palette colours, no pointer.
#include "platform/present/png_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/present/png_encode.h"
#include "platform/screen/framebuffer.h"
#include "platform/system/output_file.h"
#include "platform/text/shown_text.h"

namespace platform {

namespace {

// Every pair of palette indices as the six bytes of its two RGB pixels, in
// the low bytes of a word (little-endian): a row is made a pair at a time,
// one 8-byte store each, the next pair overwriting the two spare bytes.
struct PairTable {
    std::array<std::uint64_t, kColourCount * kColourCount> pairs{};
    PairTable() {
        for (int a = 0; a < kColourCount; ++a)
            for (int b = 0; b < kColourCount; ++b) {
                const Rgb& p = kPalette[std::size_t(a)];
                const Rgb& q = kPalette[std::size_t(b)];
                const std::uint8_t bytes[8] = {p.r, p.g, p.b, q.r, q.g, q.b, 0, 0};
                std::memcpy(&pairs[std::size_t(a) * kColourCount + std::size_t(b)], bytes, sizeof bytes);
            }
    }
};

// Row `y` of the screen in RGB, written into `rgb` (width * 3 bytes and two
// spare).
void screen_row(const void*, int y, std::uint8_t* rgb) {
    static const PairTable table;
    const std::uint8_t* src = screen().row(y);
    int x = 0;
    for (; x + 1 < kScreenWidth; x += 2, rgb += 6) {
        const std::uint64_t six =
            table.pairs[std::size_t(colour_index(src[x])) * kColourCount + colour_index(src[x + 1])];
        std::memcpy(rgb, &six, sizeof six);
    }
    if (x < kScreenWidth) {
        const Rgb& c = kPalette[colour_index(src[x])];
        rgb[0] = c.r, rgb[1] = c.g, rgb[2] = c.b;
    }
}

// The picture written into `file`, which is closed here: every write, the
// last flush and the close itself checked.
bool write_picture(std::FILE* file, std::string& why) {
    int error = 0;
    bool ok = write_png_rgb(file, kScreenWidth, kScreenHeight, screen_row, nullptr, error);
    if (ok && std::fflush(file) != 0) ok = false, error = errno;
    if (ok && std::ferror(file) != 0) ok = false, error = EIO;
    if (std::fclose(file) != 0 && ok) ok = false, error = errno;
    if (!ok) why = error != 0 ? std::strerror(error) : "the PNG writer failed";
    return ok;
}

// The picture in a new file of its own in `folder`, under a hidden name no
// other run picks: `temporary` gets its name there.
bool write_temporary(const os::Folder& folder, std::string& temporary, std::string& why) {
    static std::mt19937_64 names{std::random_device{}()};
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, ".vovorev-%016llx.png.tmp", static_cast<unsigned long long>(names()));
        temporary = name;
        bool exists = false;
        std::FILE* file = os::create_new_file(folder, temporary, exists, why);
        if (file == nullptr && exists) continue;
        if (file == nullptr) return false;
        if (write_picture(file, why)) return true;
        os::remove_file(folder, temporary);
        return false;
    }
    why = "no free temporary name";
    return false;
}

// The folder of a picture, held open while the picture is made and named.
struct OpenFolder {
    os::Folder folder;
    ~OpenFolder() { os::close_folder(folder); }
};

}  // namespace

bool write_screen_png(const std::string& path, std::string& why) {
    // Looked at when the snap is made: the recording, say, may have been
    // made since the run began.
    if (os::RunFile other; os::run_file_at(path, other)) {
        why = "it is " + other.role + " " + shown_text(other.path, kShownPathBytes, true);
        return false;
    }
    OpenFolder place;
    if (!os::open_folder(os::folder_of(path), place.folder, why)) return false;
    const std::string name = os::name_in_folder(path);
    if (os::file_kind(place.folder, name) == os::FileKind::other) {
        why = "it exists and is not a regular file";
        return false;
    }
    std::string temporary;
    if (!write_temporary(place.folder, temporary, why)) return false;
    if (os::replace_file(place.folder, temporary, name, why)) return true;
    os::remove_file(place.folder, temporary);
    return false;
}

bool save_screen_png(const std::string& folder, const std::string& stem, std::string& saved, std::string& why) {
    OpenFolder place;
    if (!os::open_folder(folder, place.folder, why)) return false;
    std::string temporary;
    if (!write_temporary(place.folder, temporary, why)) return false;
    constexpr int kMostNames = 10000;
    for (int n = 1; n <= kMostNames; ++n) {
        const std::string name = stem + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
        bool exists = false;
        if (os::rename_to_free_name(place.folder, temporary, name, exists, why)) {
            saved = place.folder.path + name;
            return true;
        }
        if (!exists) break;
    }
    if (why.empty() || why == std::strerror(EEXIST)) why = "every name is taken";
    os::remove_file(place.folder, temporary);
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
