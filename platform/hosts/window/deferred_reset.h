// A mouse reset that waits for a frame to be out: the round trips of moving
// the desktop's pointer would hold the frame up, and before the first frame
// the window may not yet know where it is shown (window_loop.h).
#pragma once

namespace platform {

class DeferredPointerReset {
public:
    void hold(int x, int y) {
        pending_ = true;
        x_ = x;
        y_ = y;
    }
    bool pending() const { return pending_; }
    // Hands the reset that waited, if any, to `apply(x, y)`, once.
    template <class Apply>
    void release(Apply&& apply) {
        if (!pending_) return;
        pending_ = false;
        apply(x_, y_);
    }

private:
    bool pending_ = false;
    int x_ = 0, y_ = 0;
};

}  // namespace platform
