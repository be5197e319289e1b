// The screen's pixels and the default 16-colour palette.
#include "platform/screen/framebuffer.h"

#include <algorithm>
#include <cstring>

namespace platform {

// The usual 16-colour PC palette: the low-intensity colours at two thirds,
// brown instead of dark yellow, and the bright colours with a third added.
const std::array<Rgb, kColourCount> kPalette = {{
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

namespace {

// Overlapping or sharing an edge or a corner: joined, the two lose nothing.
bool touch(const PixelBox& a, const PixelBox& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool holds(const PixelBox& outer, const PixelBox& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

long long area(const PixelBox& b) { return static_cast<long long>(b.right - b.left) * (b.bottom - b.top); }

}  // namespace

void DirtyBoxes::add(PixelBox box) {
    if (box.empty()) return;
    for (;;) {
        int join = -1;
        for (int i = 0; i < count_; ++i) {
            if (holds(boxes_[i], box)) return;  // drawn over again: the usual case
            if (join < 0 && touch(boxes_[i], box)) join = i;
        }
        if (join < 0) {
            if (count_ < kMaxBoxes) {
                boxes_[count_++] = box;
                return;
            }
            // Too many: join the box that grows least by it.
            long long least = 0;
            for (int i = 0; i < count_; ++i) {
                const long long growth = area(box_union(boxes_[i], box)) - area(boxes_[i]);
                if (join < 0 || growth < least) {
                    join = i;
                    least = growth;
                }
            }
        }
        // The joint box may now reach others: take it out and add it again.
        box = box_union(box, boxes_[join]);
        boxes_[join] = boxes_[--count_];
    }
}

void Framebuffer::plot(int x, int y, std::uint8_t colour) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
    pixels_[y][x] = colour_index(colour);
    note_write({x, y, x + 1, y + 1});
}

void Framebuffer::fill(int left, int top, int right, int bottom, std::uint8_t colour) {
    // Comparisons only, so no coordinate can overflow on its way in.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kScreenWidth - 1);
    bottom = std::min(bottom, kScreenHeight - 1);
    if (left > right || top > bottom) return;
    for (int y = top; y <= bottom; ++y)
        std::memset(&pixels_[y][left], colour_index(colour), static_cast<std::size_t>(right - left) + 1);
    note_write({left, top, right + 1, bottom + 1});
}

void Framebuffer::clear_pixels(std::uint8_t colour) {
    std::memset(pixels_, colour_index(colour), sizeof pixels_);
    drawn_ = (colour_index(colour)) != 0;
}

void Framebuffer::clear(std::uint8_t colour) {
    const bool black_already = !drawn_ && (colour_index(colour)) == 0;
    if (!black_already) std::memset(pixels_, colour_index(colour), sizeof pixels_);
    note_write({0, 0, kScreenWidth, kScreenHeight});
    drawn_ = (colour_index(colour)) != 0;
}

Framebuffer& screen() {
    static constinit Framebuffer the_screen{Framebuffer::InStaticStorage{}};  // in .bss
    return the_screen;
}

}  // namespace platform
