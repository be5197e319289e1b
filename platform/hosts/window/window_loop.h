// The loop every windowed host runs, written once: how often events are
// pumped and frames presented while the program is busy, the sleep once it
// only polls, delay() with input arriving meanwhile, the pointer reset that
// waits for the frame being drawn, the first frame finishing the set-up,
// the trace and Print Screen. A backend (SDL, Win32, ...) derives from
// WindowLoop and fills in the hooks below with what only it can do: open
// and close its window, pump its native events into platform/devices/
// input.h, present through a FramePresenter (platform/present/), block until
// an event or a time, and move the desktop's pointer.
//
// The pacing: a program that draws and polls without pause has its events
// pumped at most once a millisecond and its frames presented at most every
// 4 ms (well inside one display refresh). Once it only polls
// (program_is_waiting), what it drew is presented and the loop sleeps in
// the backend's block() until an event comes, with no timer (or at most
// the backend's wait cap). VOVOREV_BUSY_POLL=1 never sleeps and pumps on
// every poll: the reference for latency figures.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hosts/window/deferred_reset.h"
#include "platform/hosts/window/window_settings.h"
#include "platform/hosts/window/window_trace.h"
#include "platform/present/frame_presenter.h"
#include "platform/seam/host.h"

namespace platform {

class WindowLoop : public Host {
public:
    // Events are pumped at most this often while the program is busy.
    static constexpr std::int64_t kPumpIntervalUs = 1000;
    // Frames are presented at most this often while it keeps drawing.
    static constexpr std::int64_t kPresentIntervalUs = 4000;

    bool open(std::string& why) final;
    void close() final;
    bool poll(bool waiting) override;
    void wait(unsigned milliseconds) final;
    void pointer_reset(int x, int y) final;

protected:
    // ---- what a backend implements ----
    // Opens the window (settings() are read and the trace started); false
    // with `why` when it cannot.
    virtual bool open_window(std::string& why) = 0;
    virtual void close_window() = 0;
    // Hands every native event waiting to the core (input.h); true when one
    // of them was input for the devices.
    virtual bool pump_events() = 0;
    // Shows what changed: frames().fit() to the window's size, take(),
    // write, hand the rectangles to the display, then presented() when
    // pixels went out.
    virtual void present_frame() = 0;
    // Sleeps until an event is waiting or `timeout_ms` has passed (below 0:
    // no limit), taking no event.
    virtual void block(int timeout_ms) = 0;
    // The pointer reset that waited is due: the desktop's pointer to screen
    // pixel (x, y), where this display lets a program move it and the user
    // is working in the window; a backend that cannot does nothing.
    virtual void move_pointer_to(int x, int y) = 0;
    // The first frame is out: what it did not need (icons, limits).
    virtual void first_frame_shown() {}
    // Where Print Screen saves its picture: the current folder.
    virtual std::string screenshot_folder();

    // ---- what the loop gives a backend ----
    const WindowSettings& settings() const { return settings_; }
    FramePresenter& frames() { return frames_; }
    // The first frame is out.
    bool set_up() const { return set_up_; }
    // A pointer reset waits for the frame being drawn: motion until then
    // is from before it.
    bool pointer_reset_pending() const { return deferred_reset_.pending(); }
    // The longest idle sleep, for a display whose wait can miss input; 0
    // (the default) sleeps until an event comes.
    void set_idle_wait_cap(int milliseconds) { wait_cap_ms_ = milliseconds; }
    // Presents now (present_frame), counting it for the pacing.
    void present();
    // After each present that put pixels out: the first one finishes the
    // set-up, which can move the arrow (a reset that waited for it), and
    // that goes out at once, as the program may be about to sleep.
    void presented();
    void trace(const char* what) { trace_.write(what); }
    // Print Screen: the screen without the pointer, as a script's snap
    // writes it, into screenshot_folder() under a name with the local time
    // (-2, -3, ... after it when that is taken): always a new file, nothing
    // there followed or replaced (png_file.h). The path goes to standard
    // error.
    void save_screenshot();

private:
    bool pump(std::int64_t now);
    void present_if_due(std::int64_t now);
    void warp_if_pending();

    bool open_ = false;
    WindowSettings settings_;
    WindowTrace trace_;
    FramePresenter frames_;
    bool set_up_ = false;
    DeferredPointerReset deferred_reset_;
    std::int64_t last_present_us_ = 0, last_pump_us_ = 0;
    int wait_cap_ms_ = 0;
};

}  // namespace platform
