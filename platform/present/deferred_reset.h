// A mouse reset that comes before a window's first frame waits for it: the
// round trips of moving the desktop's pointer would hold the frame up, and
// before the first frame the window may not yet know where it is shown.
#pragma once

namespace platform {

class DeferredPointerReset {
public:
    void hold(int x, int y) {
        pending_ = true;
        x_ = x;
        y_ = y;
    }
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
