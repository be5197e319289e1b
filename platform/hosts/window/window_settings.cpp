#include "platform/hosts/window/window_settings.h"

#include <cstdio>
#include <cstdlib>

#include "platform/present/scaling.h"
#include "platform/seam/run_settings.h"
#include "platform/seam/shown_text.h"

namespace platform {

namespace {

bool flag_setting(const char* name) {
    const char* v = run_setting(name);
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

}  // namespace

WindowSettings read_window_settings() {
    WindowSettings s;
    s.busy_poll = flag_setting("VOVOREV_BUSY_POLL");
    s.fullscreen = flag_setting("VOVOREV_FULLSCREEN");
    if (const char* path = run_setting("VOVOREV_TRACE"); path != nullptr) s.trace_path = path;
    if (const char* scale = run_setting("VOVOREV_SCALE"); scale != nullptr) s.scale = scale;
    return s;
}

namespace {

// "2", or "a picture scaled down to 266 x 200" for a desktop too small for one screen.
std::string described(const WindowFit& fit) {
    if (!fit.shrunk()) return std::to_string(fit.scale);
    return "a picture scaled down to " + std::to_string(fit.w) + " x " + std::to_string(fit.h);
}

}  // namespace

WindowFit chosen_window(const WindowSettings& settings, const WindowFit& fits, int usable_w, int usable_h) {
    if (settings.scale.empty()) return fits;
    int scale = 0;
    if (parse_window_scale(settings.scale.c_str(), scale)) {
        if (usable_w <= 0 || usable_h <= 0 || (!fits.shrunk() && scale <= fits.scale))
            return WindowFit::at_scale(scale);
        // A window larger than the desktop could be neither seen nor moved
        // whole.
        std::fprintf(stderr,
                     "vovorev: scale %d does not fit the desktop (%d x %d usable); using %s, the largest that fits\n",
                     scale, usable_w, usable_h, described(fits).c_str());
        return fits;
    }
    // A long value is cut in the message, so that it cannot flood the terminal.
    const std::string shown = shown_text(settings.scale, 32, true);
    std::fprintf(stderr,
                 "vovorev: VOVOREV_SCALE=\"%s\" is not a whole number from 1 to %d; using %s, the largest that fits "
                 "the desktop\n",
                 shown.c_str(), kMaxWindowScale, described(fits).c_str());
    return fits;
}

int window_scale(const WindowSettings& settings, int usable_w, int usable_h) {
    const int fits = usable_w > 0 && usable_h > 0 ? largest_scale_fitting(usable_w, usable_h) : 1;
    return chosen_window(settings, WindowFit::at_scale(fits), usable_w, usable_h).scale;
}

}  // namespace platform
