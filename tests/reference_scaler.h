// The tests' reference for what a window shows: a whole composed frame
// copied into window pixels by the sampling rule, pixel by pixel, with
// nothing of the product's fast paths (row writers, compares, streaming).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/present/scaling.h"
#include "platform/screen/pixel_box.h"

// Copies the part `screen_box` of `src` (640 x 480 words, row after row) into
// `dst` (a window's pixels, `dst_pitch` words a row) at `placement`; every
// word written gets `or_bits` added (an alpha channel). Returns the window
// pixels written.
inline platform::PixelBox scale_nearest(const std::uint32_t* src, std::uint32_t* dst, int dst_pitch,
                                        const platform::ScreenPlacement& p, const platform::PixelBox& screen_box,
                                        std::uint32_t or_bits = 0) {
    using platform::kScreenHeight;
    using platform::kScreenWidth;
    const platform::PixelBox clipped{std::max(screen_box.left, 0), std::max(screen_box.top, 0),
                                     std::min(screen_box.right, kScreenWidth),
                                     std::min(screen_box.bottom, kScreenHeight)};
    if (clipped.empty()) return {};
    const platform::PixelBox out = p.window_box(clipped);
    for (int wy = out.top; wy < out.bottom; ++wy) {
        const std::uint32_t* src_row = src + static_cast<std::ptrdiff_t>(p.screen_row(wy)) * kScreenWidth;
        std::uint32_t* dst_row = dst + static_cast<std::ptrdiff_t>(wy) * dst_pitch;
        for (int wx = out.left; wx < out.right; ++wx) dst_row[wx] = src_row[p.screen_column(wx)] | or_bits;
    }
    return out;
}
