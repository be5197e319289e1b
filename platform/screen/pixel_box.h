// A rectangle of pixels, right and bottom exclusive: what changed on the
// screen, what a host shows anew, where a picture sits in a window.
#pragma once

#include <algorithm>

namespace platform {

struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// The smallest box holding both; an empty box adds nothing.
inline PixelBox box_union(const PixelBox& a, const PixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The pixels in both (empty when they do not meet).
inline PixelBox box_intersection(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace platform
