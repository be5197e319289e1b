// Chooses the host for this run from the environment.
#include <cstdlib>

#include "platform/host.h"

namespace platform {

Host* make_default_host() {
    const char* script = std::getenv("VOVOREV_SCRIPT");
    if (script != nullptr && *script != '\0') return make_headless_host(script);
#ifdef __EMSCRIPTEN__
    return make_browser_host();
#else
    return make_window_host();
#endif
}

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

}  // namespace platform
