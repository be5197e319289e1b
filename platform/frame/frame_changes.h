// What changed between two composed frames, and what a host must track to
// show only that: the screen's and the pointer's generations and where the
// arrow was shown. Shared by every host that presents frames.
#pragma once

#include <cstdint>

#include "platform/devices/mouse_driver.h"
#include "platform/frame/frame_compose.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/pixel_box.h"

namespace platform {

// The screen pixels that can differ when only the pointer moved: from where
// the arrow was shown to where it is now, clipped to the screen.
PixelBox pointer_span(int was_x, int was_y, int now_x, int now_y);

// The frame a host showed last, against the screen and pointer of now.
class ShownFrame {
public:
    // Nothing shown yet, or the whole picture must go out again (the window
    // was exposed, resized, switched to full screen).
    bool must_show_all() const { return !valid_; }
    void show_all_again() { valid_ = false; }
    // Anything to present at all.
    bool changed() const {
        return !valid_ || screen().generation() != screen_ || mouse().pointer_generation() != pointer_;
    }
    // The pointer moved, or was shown or hidden, since the last present.
    bool pointer_changed() const { return !valid_ || mouse().pointer_generation() != pointer_; }
    // The span the pointer covered since the last present.
    PixelBox pointer_span_since() const { return pointer_span(arrow_x_, arrow_y_, mouse().x(), mouse().y()); }
    // Called when the current frame has been handed to the display.
    void note_shown() {
        valid_ = true;
        screen_ = screen().generation();
        pointer_ = mouse().pointer_generation();
        arrow_x_ = mouse().x();
        arrow_y_ = mouse().y();
    }

private:
    bool valid_ = false;
    std::uint64_t screen_ = 0, pointer_ = 0;
    int arrow_x_ = 0, arrow_y_ = 0;  // the driver's position when last shown
};

}  // namespace platform
