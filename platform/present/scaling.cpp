// Window placement of the screen and the nearest-neighbour copy into it.
//
// One rule maps both ways: window pixel d of a picture `size` pixels long
// shows screen pixel floor(d * screen / size). The first window pixel that
// shows screen pixel s is therefore ceil(s * size / screen).
#include "platform/present/scaling.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

int first_window_pixel(int s, int size, int screen) {
    return static_cast<int>((static_cast<long long>(s) * size + screen - 1) / screen);
}

int screen_pixel(int d, int size, int screen) { return static_cast<int>(static_cast<long long>(d) * screen / size); }

int middle_window_pixel(int s, int size, int screen) {
    const int begin = first_window_pixel(s, size, screen);
    const int end = first_window_pixel(s + 1, size, screen);
    if (end > begin) return (begin + end - 1) / 2;
    return std::min(begin, size - 1);  // shrunk away: its right-hand neighbour
}

}  // namespace

ScreenPlacement ScreenPlacement::fit(int window_w, int window_h) {
    window_w = std::max(window_w, 1);
    window_h = std::max(window_h, 1);
    ScreenPlacement p;
    const int scale = std::min(window_w / kScreenWidth, window_h / kScreenHeight);
    if (scale >= 1) {
        p.w = kScreenWidth * scale;
        p.h = kScreenHeight * scale;
    } else if (static_cast<long long>(window_w) * kScreenHeight <= static_cast<long long>(window_h) * kScreenWidth) {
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
    sx = screen_pixel(std::clamp(wx - x, 0, w - 1), w, kScreenWidth);
    sy = screen_pixel(std::clamp(wy - y, 0, h - 1), h, kScreenHeight);
}

void ScreenPlacement::to_window(int sx, int sy, int& wx, int& wy) const {
    wx = x + middle_window_pixel(std::clamp(sx, 0, kScreenWidth - 1), w, kScreenWidth);
    wy = y + middle_window_pixel(std::clamp(sy, 0, kScreenHeight - 1), h, kScreenHeight);
}

PixelBox ScreenPlacement::window_box(const PixelBox& b) const {
    return {x + first_window_pixel(b.left, w, kScreenWidth), y + first_window_pixel(b.top, h, kScreenHeight),
            x + first_window_pixel(b.right, w, kScreenWidth), y + first_window_pixel(b.bottom, h, kScreenHeight)};
}

PixelBox scale_nearest(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch, const ScreenPlacement& p,
                       const PixelBox& screen_box, std::uint32_t or_bits) {
    PixelBox clipped{std::max(screen_box.left, 0), std::max(screen_box.top, 0),
                     std::min(screen_box.right, kScreenWidth), std::min(screen_box.bottom, kScreenHeight)};
    if (clipped.empty()) return {};
    const PixelBox out = p.window_box(clipped);
    if (out.empty()) return out;

    const int d0 = out.left - p.x;
    const int width = out.right - out.left;
    const std::uint32_t* last_src_row = nullptr;
    std::uint32_t* last_dst_row = nullptr;
    for (int wy = out.top; wy < out.bottom; ++wy) {
        const std::uint32_t* src_row = src + screen_pixel(wy - p.y, p.h, kScreenHeight) * kScreenWidth;
        std::uint32_t* dst_row = dst + static_cast<long long>(wy) * dst_pitch + out.left;
        if (src_row == last_src_row) {
            // The same screen row again: copy the window row just made.
            std::memcpy(dst_row, last_dst_row, sizeof(std::uint32_t) * width);
            continue;
        }
        // Walk the screen columns with a running remainder instead of a
        // division per window pixel.
        int sx = screen_pixel(d0, p.w, kScreenWidth);
        int rem = static_cast<int>(static_cast<long long>(d0) * kScreenWidth % p.w);
        for (int i = 0; i < width; ++i) {
            dst_row[i] = src_row[sx] | or_bits;
            rem += kScreenWidth;
            while (rem >= p.w) {
                rem -= p.w;
                ++sx;
            }
        }
        last_src_row = src_row;
        last_dst_row = dst_row;
    }
    return out;
}

int largest_scale_fitting(int area_w, int area_h) {
    return std::max(1, std::min(area_w / kScreenWidth, area_h / kScreenHeight));
}

WindowFit window_fitting(int area_w, int area_h, int frame_w, int frame_h) {
    if (area_w <= 0 || area_h <= 0) return WindowFit::at_scale(1);
    const int inside_w = std::max(area_w - std::max(frame_w, 0), 1);
    const int inside_h = std::max(area_h - std::max(frame_h, 0), 1);
    if (inside_w >= kScreenWidth && inside_h >= kScreenHeight)
        return WindowFit::at_scale(largest_scale_fitting(inside_w, inside_h));
    // The picture that ScreenPlacement::fit puts in such a window fills it.
    const ScreenPlacement p = ScreenPlacement::fit(inside_w, inside_h);
    return {p.w, p.h, 0};
}

}  // namespace platform
