// Shows the screen in a window's 32-bit pixels: the whole picture, or only
// the boxes drawn since the last present. Those boxes are composed a row at
// a time and compared with what the window already shows, so that nothing
// but the pixels that really differ is written and handed on, and no second
// copy of the frame is kept. No SDL here: the window host hands in its
// surface's pixels, the tests and benchmarks a plain buffer.
#pragma once

#include <array>
#include <cstdint>

#include "platform/present/scaling.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/pixel_box.h"

namespace platform {

// A window's pixels as 0x00RRGGBB words; every word written gets `or_bits`
// added (an alpha channel), and compares ignore those bits.
struct WindowPixels {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // words a row
    int width = 0, height = 0;
    std::uint32_t or_bits = 0;
};

// The window pixels a present wrote: at most one box per box asked for.
struct WrittenBoxes {
    std::array<PixelBox, DirtyBoxes::kMaxBoxes> boxes{};
    int count = 0;
    const PixelBox* begin() const { return boxes.data(); }
    const PixelBox* end() const { return boxes.data() + count; }
};

// The whole picture at `placement`, the bars around it black: one full
// conversion, nothing compared.
WrittenBoxes present_all(const WindowPixels& window, const ScreenPlacement& placement);
// The whole picture alone, the bars left as they are: one full conversion,
// nothing compared, the picture's window pixels written with streaming
// stores (window_rows.h), visible to every reader when this returns.
WrittenBoxes present_picture(const WindowPixels& window, const ScreenPlacement& placement);
// Only the screen boxes in `boxes` (what was drawn, and the pointer's span),
// which the window shows as the frame presented last everywhere else. Each
// box is written only where it differs from what the window shows (at a
// whole scale; a shrunk picture, where some screen pixels are not shown at
// all, gets each box written whole). An empty result: nothing to present.
WrittenBoxes present_boxes(const WindowPixels& window, const ScreenPlacement& placement, const DirtyBoxes& boxes);
// Whether the boxes hold the whole screen (it was cleared, or drawn all over).
bool covers_screen(const DirtyBoxes& boxes);

}  // namespace platform
