// The screen as a PNG file: 640 x 480, 8-bit RGB, palette colours, no pointer.
#include "platform/present/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/present/png_encode.h"
#include "platform/screen/framebuffer.h"

namespace platform {

bool write_screen_png(const std::string& path, std::string& why) {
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

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        why = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = write_png_rgb(file, pixels.data(), kScreenWidth, kScreenHeight, why);
    if (std::fclose(file) != 0 && written) {
        why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace platform
