#include "platform/hosts/web/page_words.h"

#include <emscripten.h>

#include <string>

#include "platform/describe/announcer.h"
#include "platform/describe/screen_words.h"

extern "C" {
// In page_canvas.js: hands one change to the page's onScreen hook. `window`
// 0 none, 1 normal, 2 maximised, 3 minimised; bit k - 1 of `available` is
// menu item k drawn in black.
void js_screen_changed(const char* words, const char* description, int window, int menu_open, int available, int lit);
}

namespace platform {

namespace {

void on_change(const std::string& words, const describe::Seen& now) {
    int available = 0;
    for (int k = 1; k <= describe::kMenuItems; ++k)
        if (describe::item_available(now.window, k)) available |= 1 << (k - 1);
    js_screen_changed(words.c_str(), describe::screen_words(now).c_str(), static_cast<int>(now.window),
                      now.menu_open ? 1 : 0, available, now.lit);
}

}  // namespace

void tell_page_of_screen() { describe::set_listener(on_change); }

}  // namespace platform

extern "C" {

// The words for the program's end, which the page shows and says when the
// program's run has ended with `status`; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vovorev_ended_words(int status) {
    static std::string words;
    words = platform::describe::ended_words(status);
    return words.c_str();
}
}
