// Chooses the host for this run from the environment.
#include <cstdlib>

#include "platform/host.h"

namespace platform {

Host* make_default_host() {
#ifdef __EMSCRIPTEN__
    // A page has no environment to name a script in: always the canvas.
    return make_browser_host();
#else
    const char* script = std::getenv("VOVOREV_SCRIPT");
    if (script != nullptr && *script != '\0') return make_headless_host(script);
    return make_window_host();
#endif
}

#ifndef __EMSCRIPTEN__
namespace {
// A script that cannot be read or parsed is refused before the program's
// own code runs at all, so nothing of the program is seen for it.
struct CheckScriptFirst {
    CheckScriptFirst() {
        const char* script = std::getenv("VOVOREV_SCRIPT");
        if (script != nullptr && *script != '\0' && current_host() == nullptr)
            set_host(make_headless_host(script));
    }
} check_script_first;
}  // namespace
#endif

}  // namespace platform
