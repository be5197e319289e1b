// Chooses the host for this run from its settings (run_settings.h). Only
// the program's executable links this file: it is what pulls in the real
// hosts.
#include <cstdlib>

#include "platform/hosts/host.h"
#include "platform/hosts/run_settings.h"

namespace platform {

Host* make_default_host() {
#ifdef __EMSCRIPTEN__
    // A page has no environment to name a script in: always the canvas.
    return make_browser_host();
#else
    const char* script = run_setting("VOVOREV_SCRIPT");
    if (script != nullptr && *script != '\0') return make_headless_host(script);
    return make_window_host();
#endif
}

}  // namespace platform
