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
// Frames are presented from an animation-frame callback, at most one per
// display frame and only when the screen or the pointer changed. While the
// page is hidden, timeouts do not wake the program and no animation frames
// come: nothing runs until the page is shown again.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/devices/keys.h"
#include "platform/frame/frame_changes.h"
#include "platform/frame/frame_compose.h"
#include "platform/screen/framebuffer.h"
#include "platform/hosts/host.h"
#include "platform/devices/mouse_driver.h"

namespace platform {
namespace {

// ---- the page side ---------------------------------------------------------
// The canvas is the element with id "screen"; its 2D context is kept on the
// module, which is one instance of the program on the page.

EM_JS(int, js_open_canvas, (int width, int height), {
    const canvas = document.getElementById('screen');
    if (!canvas) return 0;
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', {alpha: false});
    if (!context) return 0;
    context.imageSmoothingEnabled = false;
    Module.vovorevCanvas = canvas;
    Module.vovorevContext = context;
    if (document.activeElement !== canvas) canvas.focus();
    return 1;
});

EM_JS(void, js_focus_canvas, (), {
    if (Module.vovorevCanvas) Module.vovorevCanvas.focus();
});

EM_JS(void, js_put_frame, (const std::uint8_t* rgba, int width, int height), {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.vovorevContext.putImageData(new ImageData(pixels, width, height), 0, 0);
});

// Client (CSS pixel) coordinates to screen pixels through the canvas's box on
// the page; returns 1 when the point is over the canvas.
EM_JS(int, js_screen_point, (double client_x, double client_y, int* out), {
    const canvas = Module.vovorevCanvas;
    if (!canvas) return 0;
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return 0;
    const x = Math.floor((client_x - box.left) * canvas.width / box.width);
    const y = Math.floor((client_y - box.top) * canvas.height / box.height);
    HEAP32[out >> 2] = x;
    HEAP32[(out >> 2) + 1] = y;
    return x >= 0 && y >= 0 && x < canvas.width && y < canvas.height ? 1 : 0;
});

// Sleeps until js_wake() or until `milliseconds` have passed. A timeout that
// ends while the page is hidden does not wake the program: only the page
// being shown again (which calls js_wake) does.
EM_ASYNC_JS(void, js_sleep_until_woken, (double milliseconds), {
    const pacing = Module.vovorevPacing || (Module.vovorevPacing = {wake: null});
    await new Promise(resolve => {
        let timer = 0;
        const finish = () => {
            if (timer) clearTimeout(timer);
            pacing.wake = null;
            resolve();
        };
        pacing.wake = finish;
        timer = setTimeout(() => {
            timer = 0;
            if (!document.hidden) finish();
        }, milliseconds);
    });
});

EM_JS(void, js_wake, (), {
    const pacing = Module.vovorevPacing;
    if (pacing && pacing.wake) pacing.wake();
});

// ---- pacing ------------------------------------------------------------------

// Longest sleep of an idle poll when nothing happens; the program just asks
// again and sleeps anew.
constexpr double kIdleWaitMs = 1000;
// A program that keeps drawing yields to the browser this often.
constexpr double kBusySliceMs = 16;

// ---- keys ----------------------------------------------------------------------

struct NamedKey {
    const char* browser;  // KeyboardEvent.key
    Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"Escape", Key::esc},       {"Esc", Key::esc},       {"Enter", Key::enter},      {" ", Key::space},
    {"Spacebar", Key::space},   {"Tab", Key::tab},       {"Backspace", Key::backspace},
    {"ArrowUp", Key::up},       {"Up", Key::up},         {"ArrowDown", Key::down},   {"Down", Key::down},
    {"ArrowLeft", Key::left},   {"Left", Key::left},     {"ArrowRight", Key::right}, {"Right", Key::right},
    {"F1", Key::f1},   {"F2", Key::f2},   {"F3", Key::f3},   {"F4", Key::f4},   {"F5", Key::f5},   {"F6", Key::f6},
    {"F7", Key::f7},   {"F8", Key::f8},   {"F9", Key::f9},   {"F10", Key::f10}, {"F11", Key::f11}, {"F12", Key::f12},
};

// Keys the browser keeps for itself (reload, full screen, developer tools,
// moving the focus): the program still gets them, but their default action
// is not prevented.
constexpr const char* kBrowserKeys[] = {"F5", "F11", "F12", "Tab"};

// The key pressed, with the modifier mask the BIOS sees. Letters and digits
// come from what the key types in the user's layout; where it types
// something else (Alt on some layouts, a shifted digit), from the key's
// place on a US keyboard. A letter's case tells Shift and Caps Lock together.
bool browser_key(const EmscriptenKeyboardEvent& e, Key& key, unsigned& mods) {
    bool found = false;
    bool upper_letter = false;
    for (const NamedKey& n : kNamedKeys)
        if (std::strcmp(e.key, n.browser) == 0) key = n.key, found = true;
    const unsigned char c = static_cast<unsigned char>(e.key[0]);
    if (!found && c != 0 && e.key[1] == '\0' && std::isalnum(c)) {
        found = key_for_char(static_cast<char>(c), key);
        upper_letter = std::isupper(c) != 0;
    }
    if (!found && std::strncmp(e.code, "Key", 3) == 0 && std::isupper(static_cast<unsigned char>(e.code[3])) &&
        e.code[4] == '\0') {
        found = key_for_char(e.code[3], key);
        upper_letter = e.shiftKey;
    }
    if (!found && std::strncmp(e.code, "Digit", 5) == 0 && std::isdigit(static_cast<unsigned char>(e.code[5])) &&
        e.code[6] == '\0')
        found = key_for_char(e.code[5], key);
    if (!found) return false;
    const bool shifted = is_letter(key) ? upper_letter : e.shiftKey != 0;
    mods = (e.altKey ? kAlt : kNone) | (e.ctrlKey ? kCtrl : kNone) | (shifted ? kShift : kNone);
    return true;
}

bool browser_keeps(const EmscriptenKeyboardEvent& e) {
    if (e.metaKey || (e.ctrlKey && !e.altKey)) return true;  // the browser's shortcuts
    for (const char* key : kBrowserKeys)
        if (std::strcmp(e.key, key) == 0 && !e.altKey) return true;
    return false;
}

// DOM button number to driver button: left 0, right 1, middle 2.
int driver_button(unsigned short dom_button) {
    switch (dom_button) {
        case 0: return 0;
        case 1: return 2;
        case 2: return 1;
        default: return -1;
    }
}

// ---- the host --------------------------------------------------------------------

struct InputEvent {
    enum Kind { move, press, key } kind;  // press: a button went down or up
    int x = 0, y = 0;  // move and button: screen pixel
    int button = 0;
    bool down = false;
    Keystroke stroke{};  // key: what the BIOS stores for it
};

class BrowserHost final : public Host {
public:
    bool open(std::string& why) override;
    void close() override;
    void poll(bool waiting) override;
    void wait(unsigned milliseconds) override;

private:
    static EM_BOOL on_mouse_down(int, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL on_mouse_up(int, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL on_mouse_move(int, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* self);
    static EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL on_animation_frame(double, void* self);

    void queue(const InputEvent& e);
    void queue_button(const EmscriptenMouseEvent& e, bool down);
    // Hands the queued input to the devices; true when there was any.
    bool apply_input();
    void request_present();
    void present();
    void sleep_until_woken(double milliseconds);

    bool open_ = false;
    double last_yield_ = 0;
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> taking_;
    unsigned held_buttons_ = 0;  // DOM buttons pressed over the canvas and not yet released
    std::vector<std::uint8_t> rgba_;
    bool frame_requested_ = false;
    ShownFrame shown_frame_;
};

constexpr const char* kCanvas = "#screen";

bool BrowserHost::open(std::string& why) {
    if (open_) return true;
    if (!js_open_canvas(kScreenWidth, kScreenHeight)) {
        why = "the page has no canvas with a 2D context to draw on";
        return false;
    }
    rgba_.assign(std::size_t(kScreenWidth) * kScreenHeight * 4, 0);
    pending_.clear();
    held_buttons_ = 0;
    shown_frame_.show_all_again();
    frame_requested_ = false;
    last_yield_ = emscripten_get_now();

    emscripten_set_mousedown_callback(kCanvas, this, true, on_mouse_down);
    // Releases and drags count wherever the pointer went meanwhile.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_mouse_up);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_mouse_move);
    emscripten_set_keydown_callback(kCanvas, this, true, on_key_down);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_blur);
    emscripten_set_visibilitychange_callback(this, true, on_visibility);
    open_ = true;
    request_present();
    return true;
}

void BrowserHost::close() {
    if (!open_) return;
    open_ = false;
    emscripten_html5_remove_all_event_listeners();
    pending_.clear();
}

void BrowserHost::queue(const InputEvent& e) {
    if (!open_) return;
    pending_.push_back(e);
    js_wake();
}

void BrowserHost::queue_button(const EmscriptenMouseEvent& e, bool down) {
    const int button = driver_button(e.button);
    if (button < 0) return;
    int xy[2] = {0, 0};
    js_screen_point(e.clientX, e.clientY, xy);
    InputEvent event{InputEvent::press};
    event.x = xy[0];
    event.y = xy[1];
    event.button = button;
    event.down = down;
    queue(event);
}

EM_BOOL BrowserHost::on_mouse_down(int, const EmscriptenMouseEvent* e, void* self) {
    auto* host = static_cast<BrowserHost*>(self);
    js_focus_canvas();  // default prevented below, so the click would not focus it
    host->held_buttons_ |= 1u << e->button;
    host->queue_button(*e, true);
    return EM_TRUE;  // no text selection, no middle-button scrolling
}

EM_BOOL BrowserHost::on_mouse_up(int, const EmscriptenMouseEvent* e, void* self) {
    auto* host = static_cast<BrowserHost*>(self);
    const unsigned bit = 1u << e->button;
    if (!(host->held_buttons_ & bit)) return EM_FALSE;  // pressed elsewhere on the page
    host->held_buttons_ &= ~bit;
    host->queue_button(*e, false);
    return EM_TRUE;
}

EM_BOOL BrowserHost::on_mouse_move(int, const EmscriptenMouseEvent* e, void* self) {
    auto* host = static_cast<BrowserHost*>(self);
    int xy[2] = {0, 0};
    const bool over = js_screen_point(e->clientX, e->clientY, xy) != 0;
    // Off the canvas the pointer belongs to the page, unless a drag that
    // began on the canvas goes on; the driver clamps it to the screen then.
    if (!over && host->held_buttons_ == 0) return EM_FALSE;
    InputEvent event{InputEvent::move};
    event.x = xy[0];
    event.y = xy[1];
    host->queue(event);
    return EM_FALSE;
}

EM_BOOL BrowserHost::on_key_down(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* host = static_cast<BrowserHost*>(self);
    Key key{};
    unsigned mods = kNone;
    if (!browser_key(*e, key, mods)) return EM_FALSE;
    // A combination the BIOS stores nothing for is no input, and wakes nothing.
    InputEvent event{InputEvent::key};
    if (bios_keystroke(key, mods, event.stroke)) host->queue(event);
    return browser_keeps(*e) ? EM_FALSE : EM_TRUE;
}

// The page lost the focus with a button held (say, by switching windows):
// the release would never reach us, so count it now.
EM_BOOL BrowserHost::on_blur(int, const EmscriptenFocusEvent*, void* self) {
    auto* host = static_cast<BrowserHost*>(self);
    for (unsigned dom = 0; dom < 3; ++dom) {
        if (!(host->held_buttons_ & (1u << dom))) continue;
        InputEvent event{InputEvent::press};
        event.x = mouse().x();
        event.y = mouse().y();
        event.button = driver_button(static_cast<unsigned short>(dom));
        event.down = false;
        host->queue(event);
    }
    host->held_buttons_ = 0;
    return EM_FALSE;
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
    for (const InputEvent& e : taking_) {
        switch (e.kind) {
            case InputEvent::move:
                mouse().host_move(e.x, e.y);
                break;
            case InputEvent::press:
                // The change counts where it happened, even if no motion came first.
                mouse().host_move(e.x, e.y);
                mouse().host_button(e.button, e.down);
                break;
            case InputEvent::key:
                keyboard().push(e.stroke);  // a full buffer drops it, as the BIOS does
                break;
        }
    }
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
    compose_rgba(rgba_.data(), true);
    js_put_frame(rgba_.data(), kScreenWidth, kScreenHeight);
}

void BrowserHost::sleep_until_woken(double milliseconds) {
    request_present();
    js_sleep_until_woken(milliseconds);
    last_yield_ = emscripten_get_now();
}

void BrowserHost::poll(bool waiting) {
    if (!open_) return;
    if (apply_input()) {
        restart_idle_count();
        return;
    }
    if (waiting) {
        sleep_until_woken(kIdleWaitMs);
    } else if (emscripten_get_now() - last_yield_ >= kBusySliceMs) {
        sleep_until_woken(0);
    } else {
        return;
    }
    if (apply_input()) restart_idle_count();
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

}  // namespace

Host* make_browser_host() {
    static BrowserHost host;
    return &host;
}

}  // namespace platform
