#include "platform/describe/announcer.h"

#include <cstdio>

#include "platform/devices/input.h"
#include "platform/screen/framebuffer.h"
#include "platform/seam/host.h"

namespace platform::describe {

namespace {

// The notice's text, "Undefined", is the program's only red (palette 4):
// 9 characters of 8 x 8 at (minx + 200, miny + 90), miny as the menu loop
// holds it.
constexpr int kRed = 4;
constexpr int kNoticeDx = 200, kNoticeDy = 90, kNoticeWidth = 72, kNoticeHeight = 8;
// A point of the menu's grey face that no item's bar covers and that no
// window state paints grey: the client area's white, or the black screen
// beside the minimised strip. Offsets from the menu's top left (minx, miny
// less `tall` while minimised).
constexpr int kPanelDx = 146, kPanelDy = 100;
constexpr int kPanelGrey = 7;

// What a look starts from: the program's flags and the screen's generation.
// While none of them changes, nothing seen can have changed either.
struct Raw {
    std::int16_t flags[7];
    std::uint64_t generation;
    bool operator==(const Raw&) const = default;
};

struct Watch {
    ProgramView view{};
    Raw raw{};
    bool watching = false;
    bool ended = false;
    Seen seen;
    Listener listener = nullptr;
    // The screen's generation when the notice was last looked for.
    std::uint64_t notice_generation = 0;
    bool notice = false;
};

// Constant-initialised, so that the executable's watch() at its start finds
// it ready whatever the order of the start's initialisers; the words, a
// string, live apart.
constinit Watch g_watch;

std::string& last_words() {
    static std::string words;
    return words;
}

Watch& state() { return g_watch; }

WindowState window_of(const ProgramView& v) {
    const int flags = (*v.min_status == 1) + (*v.max_status == 1) + (*v.hid_status == 1);
    if (flags != 1) return WindowState::none;  // between states, or before the first
    if (*v.max_status == 1) return WindowState::maximised;
    if (*v.hid_status == 1) return WindowState::minimised;
    return WindowState::normal;
}

bool red_in(int left, int top) {
    const Framebuffer& s = screen();
    for (int y = top; y < top + kNoticeHeight; ++y)
        for (int x = left; x < left + kNoticeWidth; ++x)
            if (x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight && s.at(x, y) == kRed) return true;
    return false;
}

// Looked for again only when something was drawn.
bool notice_shown(Watch& w) {
    const std::uint64_t generation = screen().generation();
    if (generation != w.notice_generation) {
        w.notice_generation = generation;
        w.notice = red_in(*w.view.minx + kNoticeDx, *w.view.miny + kNoticeDy);
    }
    return w.notice;
}

// Once the menu's loop has ended miny is the window's true top again.
bool panel_standing(const ProgramView& v, WindowState window) {
    const int top = *v.miny - (window == WindowState::minimised ? *v.tall : 0);
    const int x = *v.minx + kPanelDx, y = top + kPanelDy;
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return false;
    return screen().at(x, y) == kPanelGrey;
}

Seen look_now(Watch& w) {
    const ProgramView& v = w.view;
    Seen now;
    now.window = window_of(v);
    if (now.window == WindowState::none) return now;
    now.menu_open = *v.activate == 1;
    if (now.menu_open) {
        now.lit = *v.menu_status;
        now.notice = notice_shown(w);
    } else {
        now.panel_standing = panel_standing(v, now.window);
    }
    return now;
}

// Every change goes to the listener, also one without words: the page's
// description and controls follow the screen.
void say(Watch& w, const std::string& words) {
    if (!words.empty()) last_words() = words;
    if (w.listener != nullptr) w.listener(words, w.seen);
}

void print_line(const std::string& words, const Seen&) {
    if (words.empty()) return;
    std::fwrite(words.data(), 1, words.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void on_end(int status) { program_ended(status); }

Raw raw_now(const ProgramView& v) {
    return {{*v.min_status, *v.max_status, *v.hid_status, *v.activate, *v.menu_status, *v.minx, *v.miny},
            screen().generation()};
}

}  // namespace

void watch(const ProgramView& view) {
    Watch& w = state();
    w.view = view;
    w.watching = true;
    w.ended = false;
    w.seen = Seen{};
    w.raw = Raw{};
    last_words().clear();
    w.notice_generation = 0;
    w.notice = false;
    input::set_point_watcher(look);
    set_end_watcher(on_end);
}

void set_listener(Listener listener) { state().listener = listener; }

void look() {
    Watch& w = state();
    if (!w.watching || w.ended) return;
    // Called at every place of input, thousands of times a second: the
    // common case, nothing new, costs a comparison.
    const Raw raw = raw_now(w.view);
    if (raw == w.raw) return;
    w.raw = raw;
    const Seen now = look_now(w);
    if (now == w.seen) return;
    const Seen was = w.seen;
    w.seen = now;
    say(w, change_words(was, now));
}

void program_ended(int status) {
    Watch& w = state();
    if (!w.watching || w.ended) return;
    w.ended = true;
    say(w, ended_words(status));
}

const std::string& last_said() { return last_words(); }

const Seen& seen() { return state().seen; }

void announce_on_standard_output() { set_listener(print_line); }

}  // namespace platform::describe
