#include "platform/present/frame_presenter.h"

namespace platform {

bool FramePresenter::fit(int window_w, int window_h) {
    if (window_w == window_w_ && window_h == window_h_) return false;
    window_w_ = window_w;
    window_h_ = window_h;
    placement_ = ScreenPlacement::fit(window_w, window_h);
    shown_.show_all_again();
    return true;
}

FrameUpdate FramePresenter::take() {
    FrameUpdate update;
    update.boxes = screen().take_dirty();
    if (shown_.pointer_changed()) update.boxes.add(shown_.pointer_span_since());
    if (shown_.must_show_all())
        update.send = FrameSend::window;
    else if (covers_screen(update.boxes))
        update.send = FrameSend::picture;
    else if (!update.boxes.empty())
        update.send = FrameSend::boxes;
    shown_.note_shown();
    return update;
}

WrittenBoxes FramePresenter::write(const FrameUpdate& update, const WindowPixels& window) const {
    switch (update.send) {
        case FrameSend::window: return present_all(window, placement_);
        case FrameSend::picture: return present_picture(window, placement_);
        case FrameSend::boxes: return present_boxes(window, placement_, update.boxes);
        case FrameSend::nothing: break;
    }
    return {};
}

WrittenBoxes FramePresenter::rectangles(const FrameUpdate& update, const WrittenBoxes& written) const {
    WrittenBoxes out = written;
    if (out.count == 0) return out;
    if (update.send == FrameSend::window) {
        out.boxes[0] = {0, 0, window_w_, window_h_};
        out.count = 1;
    } else if (update.send == FrameSend::picture) {
        out.boxes[0].left = 0;
        out.boxes[0].right = window_w_;
    }
    return out;
}

}  // namespace platform
