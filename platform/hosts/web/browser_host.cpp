// The browser host: shows the screen on the page's canvas and feeds the
// mouse driver and the BIOS keyboard from the page's events.
//
// The program runs its blocking polling loops unchanged. Built with ASYNCIFY,
// it gives control back to the browser only from inside this host:
//   - an input poll of a waiting program sleeps until the next input event
//     (or a long timeout, after which the program just asks again);
//   - a busy program yields once per time slice, so that the page stays
//     responsive and its frames get shown;
//   - delay() sleeps, woken early by input so the pointer keeps moving.
// The browser's callbacks only queue what happened and wake the program; the
// queue is handed to the devices in order at the program's next poll, so a
// press and release that come within one millisecond still count as one
// press and one release.
//
// Mouse, pen and touch come as the page's pointer events, mapped to screen
// pixels on the page side with the canvas's fractional box, so that a point
// lands on the same pixel at any scale (also below 1). A finger is the left
// button: a tap is a press and a release where it touched, a finger held is
// the button held, and only the first finger down counts.
//
// Frames are presented from an animation-frame callback, at most one per
// display frame and only when the screen or the pointer changed. The first
// frame after the canvas opens goes to it at once, when the program first
// gives control back: there is nothing on the canvas yet to keep in step
// with, and waiting for the next display frame only delays the start. While the
// page is hidden, timeouts do not wake the program and no animation frames
// come: nothing runs until the page is shown again.
//
// Implements: open and close (the canvas), poll and wait as above, keys,
// the pointer (mouse, pen, touch). Cannot: move the pointer on a mouse
// reset (a page may not; the arrow waits where the driver put it until the
// pointer moves), save a picture on Print Screen or switch to full screen
// from a key, or keep the browser's own keys to itself (F5, F11, F12, Tab
// and Ctrl's shortcuts reach the program and do what the browser does with
// them as well).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/input.h"
#include "platform/devices/keys.h"
#include "platform/devices/mouse_driver.h"
#include "platform/frame/frame_changes.h"
#include "platform/frame/frame_compose.h"
#include "platform/hosts/web/browser_keys.h"
#include "platform/hosts/web/built_in_font.h"
#include "platform/hosts/web/page_words.h"
#include "platform/record/session_recorder.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/stroked_font.h"
#include "platform/seam/host.h"

// ---- the page side ---------------------------------------------------------
// In page_canvas.js, linked as a JavaScript library.

extern "C" {
// Sizes the canvas and takes its 2D context; 0 when the page has none.
int js_open_canvas(int width, int height);
// Puts a whole RGBA frame on the canvas.
void js_put_frame(const std::uint8_t* rgba, int width, int height);
// Starts (or stops) sending the canvas's pointer events to vovorev_pointer.
void js_listen_pointer();
void js_forget_pointer();
// Gives control to the browser until js_wake() or until `milliseconds` have
// passed (an ASYNCIFY import: the program's stack is unwound meanwhile).
void js_sleep_until_woken(double milliseconds);
void js_wake();
}

namespace platform {
namespace {

// ---- pacing ------------------------------------------------------------------

// Longest sleep of an idle poll when nothing happens; the program just asks
// again and sleeps anew.
constexpr double kIdleWaitMs = 1000;
// A program that keeps drawing yields to the browser this often.
constexpr double kBusySliceMs = 16;

// ---- keys ----------------------------------------------------------------------

BrowserKeyEvent key_event(const EmscriptenKeyboardEvent& e) {
    BrowserKeyEvent event;
    event.key = e.key;
    event.code = e.code;
    event.shift = e.shiftKey != 0;
    event.ctrl = e.ctrlKey != 0;
    event.alt = e.altKey != 0;
    event.meta = e.metaKey != 0;
    return event;
}

// ---- the host --------------------------------------------------------------------

using input::Event;

class BrowserHost final : public Host {
public:
    bool open(std::string& why) override;
    void close() override;
    bool poll(bool waiting) override;
    void wait(unsigned milliseconds) override;

    // The page's side: the pointer at screen pixel (x, y) with the DOM
    // `buttons` mask held.
    void pointer(int x, int y, unsigned buttons);
    // The screen as the program drew it, without the arrow: 640 x 480 RGBA.
    const std::uint8_t* picture();

private:
    static EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL on_animation_frame(double, void* self);

    void queue(const Event& e);
    // Hands the queued input to the devices; true when there was any.
    bool apply_input();
    void request_present();
    void present();
    void sleep_until_woken(double milliseconds);
    void listen();

    bool open_ = false;
    bool listening_ = false;
    double last_yield_ = 0;
    std::vector<Event> pending_;
    std::vector<Event> taking_;
    unsigned held_buttons_ = 0;  // DOM buttons mask as last reported
    // What the canvas is given: a whole frame composed every present, so
    // it needs no filling first (filling a vector of 1.2 MB byte by byte
    // was the largest single cost of the page's start-up).
    alignas(8) static std::uint8_t rgba_[std::size_t(kScreenWidth) * kScreenHeight * 4];
    std::vector<std::uint8_t> picture_;
    bool frame_requested_ = false;
    ShownFrame shown_frame_;
};

constexpr const char* kCanvas = "#screen";

alignas(8) std::uint8_t BrowserHost::rgba_[std::size_t(kScreenWidth) * kScreenHeight * 4];

bool BrowserHost::open(std::string& why) {
    if (open_) return true;
    if (!js_open_canvas(kScreenWidth, kScreenHeight)) {
        why = "the page has no canvas with a 2D context to draw on";
        return false;
    }
    // The page has no files to search: the font comes with the program,
    // read when the first text in it is drawn (the menu), not at start-up.
    stroked_font_set_built_in(built_in_stroked_font());
    tell_page_of_screen();
    pending_.clear();
    held_buttons_ = 0;
    shown_frame_.show_all_again();
    frame_requested_ = false;
    last_yield_ = emscripten_get_now();
    listening_ = false;
    open_ = true;
    request_present();
    return true;
}

// The page's events go to the host from the program's first sleep on: none
// can come before it gives control back, and this way setting them up comes
// after its first frame.
void BrowserHost::listen() {
    listening_ = true;
    js_listen_pointer();
    emscripten_set_keydown_callback(kCanvas, this, true, on_key_down);
    emscripten_set_visibilitychange_callback(this, true, on_visibility);
}

void BrowserHost::close() {
    if (!open_) return;
    open_ = false;
    emscripten_html5_remove_all_event_listeners();
    js_forget_pointer();
    pending_.clear();
}

void BrowserHost::queue(const Event& e) {
    if (!open_) return;
    pending_.push_back(e);
    js_wake();
}

void BrowserHost::pointer(int x, int y, unsigned buttons) {
    queue(Event::pointer_at(x, y));
    // DOM button bit i is the driver's button i: left, right, middle.
    for (int button = 0; button < 3; ++button) {
        const unsigned bit = 1u << button;
        if ((buttons & bit) == (held_buttons_ & bit)) continue;
        queue(Event::button_change(button, (buttons & bit) != 0));
    }
    held_buttons_ = buttons & 7u;
}

const std::uint8_t* BrowserHost::picture() {
    picture_.resize(std::size_t(kScreenWidth) * kScreenHeight * 4);
    compose_rgba(picture_.data(), false);
    return picture_.data();
}

EM_BOOL BrowserHost::on_key_down(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* host = static_cast<BrowserHost*>(self);
    const BrowserKeyEvent event = key_event(*e);
    Key key{};
    unsigned mods = kNone;
    if (!browser_key(event, key, mods)) return EM_FALSE;
    // A combination the BIOS stores nothing for is no input, and wakes nothing.
    if (stores_keystroke(key, mods)) host->queue(Event::key_down(key, mods));
    return browser_keeps(event) ? EM_FALSE : EM_TRUE;
}

EM_BOOL BrowserHost::on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* host = static_cast<BrowserHost*>(self);
    // Shown again: the sleep that a timeout could not end while hidden ends now.
    if (!e->hidden && host->open_) js_wake();
    return EM_FALSE;
}

bool BrowserHost::apply_input() {
    if (pending_.empty()) return false;
    // Callbacks cannot run while the devices take the events (the program
    // only runs between them), but swap anyway so the order is plain.
    taking_.swap(pending_);
    // The pointer event before each button change says where it happened,
    // even if no motion came first.
    for (const Event& e : taking_) input::deliver(e);
    taking_.clear();
    return true;
}

void BrowserHost::request_present() {
    if (!open_ || frame_requested_ || !shown_frame_.changed()) return;
    frame_requested_ = true;
    emscripten_request_animation_frame(on_animation_frame, this);
}

EM_BOOL BrowserHost::on_animation_frame(double, void* self) {
    auto* host = static_cast<BrowserHost*>(self);
    host->frame_requested_ = false;
    if (host->open_ && host->shown_frame_.changed()) host->present();
    return EM_FALSE;  // one frame only; the next change asks again
}

void BrowserHost::present() {
    shown_frame_.note_shown();
    compose_rgba(rgba_, true);
    js_put_frame(rgba_, kScreenWidth, kScreenHeight);
}

void BrowserHost::sleep_until_woken(double milliseconds) {
    // Nothing shown since the canvas opened: the first frame goes at once.
    if (shown_frame_.must_show_all())
        present();
    else
        request_present();
    if (!listening_) listen();
    js_sleep_until_woken(milliseconds);
    last_yield_ = emscripten_get_now();
}

bool BrowserHost::poll(bool waiting) {
    if (!open_) return false;
    if (apply_input()) return true;
    if (waiting) {
        sleep_until_woken(kIdleWaitMs);
    } else if (emscripten_get_now() - last_yield_ >= kBusySliceMs) {
        sleep_until_woken(0);
    } else {
        return false;
    }
    return apply_input();
}

void BrowserHost::wait(unsigned milliseconds) {
    if (!open_) return;
    const double until = emscripten_get_now() + milliseconds;
    for (;;) {
        apply_input();  // the pointer keeps moving during a delay
        const double left = until - emscripten_get_now();
        if (left <= 0) break;
        sleep_until_woken(left);
    }
}

BrowserHost& browser_host() {
    static BrowserHost host;
    return host;
}

}  // namespace

Host* make_browser_host() { return &browser_host(); }

}  // namespace platform

// ---- called by the page -------------------------------------------------------

extern "C" {

EMSCRIPTEN_KEEPALIVE void vovorev_pointer(int x, int y, int buttons) {
    platform::browser_host().pointer(x, y, static_cast<unsigned>(buttons));
}

// The 640 x 480 RGBA picture "Save picture" writes; valid until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vovorev_picture() { return platform::browser_host().picture(); }

// "Record": the session as a script, from now on (the page starts the
// program again first, so that it replays from the start); "Save session":
// what is recorded so far, kept after recording stops.
EMSCRIPTEN_KEEPALIVE void vovorev_record(int on) { on ? platform::record::start_memory() : platform::record::stop(); }
EMSCRIPTEN_KEEPALIVE const char* vovorev_session() { return platform::record::memory_text().c_str(); }
}
