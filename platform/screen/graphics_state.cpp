// The drawing state shared by the graphics calls.
#include "platform/screen/graphics_state.h"

namespace platform {

GraphicsState& graphics_state() {
    static GraphicsState state;
    return state;
}

void reset_drawing_state() {
    GraphicsState& s = graphics_state();
    const std::int16_t kept = s.last_result;
    s = GraphicsState{};
    s.last_result = kept;
}

}  // namespace platform
