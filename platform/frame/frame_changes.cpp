// The pointer's span.
#include "platform/frame/frame_changes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {

PixelBox pointer_span(int was_x, int was_y, int now_x, int now_y) {
    // One box covers both arrows and the gap between; right and bottom are exclusive, so moving x
    // from 100 to 130 gives 100 to 141.
    return {std::max(0, std::min(was_x, now_x)), std::max(0, std::min(was_y, now_y)),
            std::min(kScreenWidth, std::max(was_x, now_x) + kArrowWidth),
            std::min(kScreenHeight, std::max(was_y, now_y) + kArrowHeight)};
}

}  // namespace platform
