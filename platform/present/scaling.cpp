// Window placement of the screen; the mapping both ways follows the one
// sampling rule (sampled_pixel in scaling.h).
#include "platform/present/scaling.h"

#include <algorithm>

namespace platform {

namespace {

// Integer ceil for s >= 0; the 64-bit product keeps s * size from overflowing. s may equal
// `screen`, which gives `size`, the exclusive end of the picture.
int first_window_pixel(int s, int size, int screen) {
    return static_cast<int>((static_cast<long long>(s) * size + screen - 1) / screen);
}

// At size 1920 of 640, s = 5 covers window pixels 15 to 17 and gives 16, which screen_pixel maps
// back to 5.
int middle_window_pixel(int s, int size, int screen) {
    const int begin = first_window_pixel(s, size, screen);
    const int end = first_window_pixel(s + 1, size, screen);
    if (end > begin) return (begin + end - 1) / 2;
    // The last screen pixel has no such neighbour: at size 320, s = 639 gives begin = 320, one
    // past the picture, hence the limit.
    return std::min(begin, size - 1);  // shrunk away: its right-hand neighbour
}

}  // namespace

ScreenPlacement ScreenPlacement::fit(int window_w, int window_h) {
    // Sizes of at least 1 keep w and h above zero, since screen_pixel divides by them.
    window_w = std::max(window_w, 1);
    window_h = std::max(window_h, 1);
    ScreenPlacement p;
    const int scale = std::min(window_w / kScreenWidth, window_h / kScreenHeight);
    if (scale >= 1) {
        p.w = kScreenWidth * scale;
        p.h = kScreenHeight * scale;
    } else if (static_cast<long long>(window_w) * kScreenHeight <= static_cast<long long>(window_h) * kScreenWidth) {
        // The width is the tighter side: 600 x 480 gives a 600 x 450 picture with y = 15.
        p.w = window_w;
        p.h = std::max(1, window_w * kScreenHeight / kScreenWidth);
    } else {
        p.h = window_h;
        p.w = std::max(1, window_h * kScreenWidth / kScreenHeight);
    }
    p.x = (window_w - p.w) / 2;
    p.y = (window_h - p.h) / 2;
    return p;
}

void ScreenPlacement::to_screen(int wx, int wy, int& sx, int& sy) const {
    sx = sampled_pixel(std::clamp(wx - x, 0, w - 1), w, kScreenWidth);
    sy = sampled_pixel(std::clamp(wy - y, 0, h - 1), h, kScreenHeight);
}

void ScreenPlacement::to_window(int sx, int sy, int& wx, int& wy) const {
    wx = x + middle_window_pixel(std::clamp(sx, 0, kScreenWidth - 1), w, kScreenWidth);
    wy = y + middle_window_pixel(std::clamp(sy, 0, kScreenHeight - 1), h, kScreenHeight);
}

PixelBox ScreenPlacement::window_box(const PixelBox& b) const {
    // Both edges use the same rounding, so neighbouring boxes meet without gap or overlap. In a
    // shrunk picture a box can come out empty: at w = 320, columns 1 to 2 give 1 to 1.
    return {x + first_window_pixel(b.left, w, kScreenWidth), y + first_window_pixel(b.top, h, kScreenHeight),
            x + first_window_pixel(b.right, w, kScreenWidth), y + first_window_pixel(b.bottom, h, kScreenHeight)};
}

int largest_scale_fitting(int area_w, int area_h) {
    return std::max(1, std::min(area_w / kScreenWidth, area_h / kScreenHeight));
}

WindowFit window_fitting(int area_w, int area_h, int frame_w, int frame_h) {
    if (area_w <= 0 || area_h <= 0) return WindowFit::at_scale(1);
    // A negative frame size counts as none, and a frame larger than the area still leaves 1 pixel.
    const int inside_w = std::max(area_w - std::max(frame_w, 0), 1);
    const int inside_h = std::max(area_h - std::max(frame_h, 0), 1);
    if (inside_w >= kScreenWidth && inside_h >= kScreenHeight)
        return WindowFit::at_scale(largest_scale_fitting(inside_w, inside_h));
    // The picture that ScreenPlacement::fit puts in such a window fills it.
    const ScreenPlacement p = ScreenPlacement::fit(inside_w, inside_h);
    // Here one side is below a full screen, so fit took a shrinking branch; scale 0 records that.
    return {p.w, p.h, 0};
}

}  // namespace platform
