// Comparing composed frames, and the pointer's span.
#include "platform/frame/frame_changes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {

PixelBox changed_box(const std::uint32_t* before, const std::uint32_t* after, int first_row, int end_row) {
    return changed_box_in(before, after, {0, first_row, kScreenWidth, end_row});
}

PixelBox changed_box_in(const std::uint32_t* before, const std::uint32_t* after, const PixelBox& region) {
    const int first_row = std::max(region.top, 0), end_row = std::min(region.bottom, kScreenHeight);
    const int first_col = std::max(region.left, 0), end_col = std::min(region.right, kScreenWidth);
    if (first_col >= end_col) return {};
    const auto row_differs = [&](int y) {
        const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth + first_col;
        return std::memcmp(before + at, after + at, sizeof(std::uint32_t) * (end_col - first_col)) != 0;
    };
    int top = first_row;
    while (top < end_row && !row_differs(top)) ++top;
    if (top >= end_row) return {};
    int bottom = end_row;
    while (!row_differs(bottom - 1)) --bottom;

    int left = end_col, right = first_col;
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* a = before + y * kScreenWidth;
        const std::uint32_t* b = after + y * kScreenWidth;
        int l = first_col;
        while (l < left && a[l] == b[l]) ++l;
        left = std::min(left, l);
        int r = end_col;
        while (r > right && a[r - 1] == b[r - 1]) --r;
        right = std::max(right, r);
    }
    return {left, top, right, bottom};
}

PixelBox pointer_span(int was_x, int was_y, int now_x, int now_y) {
    return {std::max(0, std::min(was_x, now_x)), std::max(0, std::min(was_y, now_y)),
            std::min(kScreenWidth, std::max(was_x, now_x) + kArrowWidth),
            std::min(kScreenHeight, std::max(was_y, now_y) + kArrowHeight)};
}

}  // namespace platform
