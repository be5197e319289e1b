// The screen's pixels and the default 16-colour palette.
#include "platform/screen/framebuffer.h"

#include <algorithm>
#include <cstring>

namespace platform {

// The usual 16-colour PC palette: the low-intensity colours at two thirds,
// brown instead of dark yellow, and the bright colours with a third added.
const std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},  //  0 black
    {0x00, 0x00, 0xAA},  //  1 blue
    {0x00, 0xAA, 0x00},  //  2 green
    {0x00, 0xAA, 0xAA},  //  3 cyan
    {0xAA, 0x00, 0x00},  //  4 red
    {0xAA, 0x00, 0xAA},  //  5 magenta
    {0xAA, 0x55, 0x00},  //  6 brown
    {0xAA, 0xAA, 0xAA},  //  7 light grey
    {0x55, 0x55, 0x55},  //  8 dark grey
    {0x55, 0x55, 0xFF},  //  9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

Framebuffer::Framebuffer() { std::memset(pixels_, 0, sizeof pixels_); }

void Framebuffer::note_write() { ++generation_; }

void Framebuffer::plot(int x, int y, std::uint8_t colour) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    pixels_[y][x] = colour & 15;
    note_write();
}

void Framebuffer::fill(int left, int top, int right, int bottom, std::uint8_t colour) {
    // Comparisons only, so no coordinate can overflow on its way in.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kScreenWidth - 1);
    bottom = std::min(bottom, kScreenHeight - 1);
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y)
        std::memset(&pixels_[y][left], colour & 15, static_cast<std::size_t>(right - left + 1));
    note_write();
}

void Framebuffer::clear(std::uint8_t colour) {
    std::memset(pixels_, colour & 15, sizeof pixels_);
    note_write();
}

Framebuffer& screen() {
    static Framebuffer the_screen;
    return the_screen;
}

}  // namespace platform
