// What one present of a window sends to the screen, decided once for every
// windowed host: the whole window (nothing shown yet, or exposed, resized,
// switched to full screen), the whole picture (a screen drawn anew all over,
// which differs nearly everywhere: written whole, without reading the window
// back to find what did not change; the bars stay as they are), or only the
// boxes drawn since the last present with the span the arrow moved over;
// or nothing. It keeps the shown-frame bookkeeping and the picture's place
// in the window, and gives the window rectangles a host hands its display.
#pragma once

#include "platform/frame/frame_changes.h"
#include "platform/present/present.h"
#include "platform/present/scaling.h"
#include "platform/screen/framebuffer.h"

namespace platform {

// What a present sends.
enum class FrameSend { nothing, window, picture, boxes };

struct FrameUpdate {
    FrameSend send = FrameSend::nothing;
    // The screen boxes that can differ from what the window shows (for
    // `picture` they cover the screen; for `window` they are not needed).
    DirtyBoxes boxes;
};

class FramePresenter {
public:
    // The window is window_w x window_h pixels now. A new size places the
    // picture again and has the whole window go out; true when it changed.
    bool fit(int window_w, int window_h);
    const ScreenPlacement& placement() const { return placement_; }
    int window_width() const { return window_w_; }
    int window_height() const { return window_h_; }

    // Anything to present at all.
    bool changed() const { return shown_.changed(); }
    // The whole window is to go out at the next present.
    bool must_show_all() const { return shown_.must_show_all(); }
    void show_all_again() { shown_.show_all_again(); }

    // What the present being made sends: the screen's drawn boxes are taken
    // and the frame counts as shown from now on.
    FrameUpdate take();
    // Writes `update` into a window's 32-bit pixels (present.h); an empty
    // result: the pixels already showed it.
    WrittenBoxes write(const FrameUpdate& update, const WindowPixels& window) const;
    // The window rectangles to hand the display, from the window pixels a
    // present wrote: the whole window, or what was written, a whole picture
    // as whole rows of the window, the bars beside it included (they still
    // hold what they show). The X server copies whole rows of its shared
    // image as one block, but part of each row through its general copy,
    // which at 3840 x 2160 took longer for the picture alone than the bare
    // program's whole window.
    WrittenBoxes rectangles(const FrameUpdate& update, const WrittenBoxes& written) const;

private:
    ShownFrame shown_;
    ScreenPlacement placement_;
    int window_w_ = -1, window_h_ = -1;
};

}  // namespace platform
