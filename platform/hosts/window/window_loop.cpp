#include "platform/hosts/window/window_loop.h"

#include <ctime>

#include "platform/present/png_file.h"
#include "platform/system/system.h"

namespace platform {

bool WindowLoop::open(std::string& why) {
    if (open_) return true;
    settings_ = read_window_settings();
    trace_.open(settings_.trace_path);
    trace("start");
    if (!open_window(why)) {
        trace_.close();
        return false;
    }
    open_ = true;
    set_up_ = false;
    frames_.show_all_again();
    return true;
}

void WindowLoop::close() {
    if (!open_) return;
    open_ = false;
    close_window();
    trace_.close();
}

bool WindowLoop::pump(std::int64_t now) {
    last_pump_us_ = now;
    return pump_events();
}

void WindowLoop::present() {
    last_present_us_ = os::monotonic_us();
    present_frame();
}

void WindowLoop::present_if_due(std::int64_t now) {
    // The first frame is the one the program has finished drawing when it
    // first waits for input, not the cleared screen it starts with.
    if (!set_up_ && !settings_.busy_poll) return;
    if (frames_.changed() && now - last_present_us_ >= kPresentIntervalUs) present();
}

void WindowLoop::presented() {
    trace("present");
    if (set_up_) return warp_if_pending();
    set_up_ = true;
    first_frame_shown();
    warp_if_pending();
    if (frames_.changed()) present();
}

bool WindowLoop::poll(bool waiting) {
    if (!open_) return false;
    const std::int64_t now = os::monotonic_us();
    if (settings_.busy_poll || !waiting) {
        bool input = false;
        if (settings_.busy_poll || now - last_pump_us_ >= kPumpIntervalUs) input = pump(now);
        present_if_due(now);
        return input;
    }
    // The program only polls: show what it drew, then sleep until something
    // happens, and take it and whatever came with it.
    if (frames_.changed()) present();
    warp_if_pending();
    block(wait_cap_ms_ > 0 ? wait_cap_ms_ : -1);
    const bool input = pump(os::monotonic_us());
    if (frames_.must_show_all()) present();  // exposed or resized
    return input;
}

void WindowLoop::wait(unsigned milliseconds) {
    if (!open_) return;
    if (frames_.changed()) present();
    warp_if_pending();
    trace("wait");
    const std::int64_t until = os::monotonic_us() + static_cast<std::int64_t>(milliseconds) * 1000;
    for (std::int64_t now = os::monotonic_us(); now < until; now = os::monotonic_us()) {
        if (!settings_.busy_poll) block(static_cast<int>((until - now + 999) / 1000));
        pump(os::monotonic_us());
        // The pointer keeps moving during a delay: show it.
        present_if_due(os::monotonic_us());
    }
    last_pump_us_ = os::monotonic_us();
    trace("waited");
}

// Done once the frame being drawn is out (the first one by presented()), so
// that the round trips of moving the desktop's pointer do not hold that
// frame up, and before the first frame the window may not yet know where it
// is shown.
void WindowLoop::pointer_reset(int x, int y) {
    if (!open_) return;
    deferred_reset_.hold(x, y);
}

void WindowLoop::warp_if_pending() {
    if (!set_up_) return;
    deferred_reset_.release([this](int x, int y) { move_pointer_to(x, y); });
}

std::string WindowLoop::screenshot_folder() { return os::current_folder(); }

void WindowLoop::save_screenshot() { save_print_screen(screenshot_folder(), os::local_time(std::time(nullptr))); }

}  // namespace platform
