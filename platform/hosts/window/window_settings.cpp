#include "platform/hosts/window/window_settings.h"

#include <cstdio>
#include <optional>

#include "platform/present/scaling.h"
#include "platform/settings/settings.h"

namespace platform {

WindowSettings read_window_settings() {
    WindowSettings s;
    s.busy_poll = switch_on(Setting::busy_poll);
    s.fullscreen = switch_on(Setting::fullscreen);
    s.trace_path = setting_text(Setting::trace);
    s.scale = setting_text(Setting::scale);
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
    if (const std::optional<int> asked = number_value(setting_row(Setting::scale), settings.scale)) {
        const int scale = *asked;
        if (usable_w <= 0 || usable_h <= 0 || (!fits.shrunk() && scale <= fits.scale))
            return WindowFit::at_scale(scale);
        // A window larger than the desktop could be neither seen nor moved
        // whole.
        std::fprintf(stderr,
                     "vovorev: scale %d does not fit the desktop (%d x %d usable); using %s, the largest that fits\n",
                     scale, usable_w, usable_h, described(fits).c_str());
        return fits;
    }
    warn_bad_variable(Setting::scale, settings.scale, described(fits) + ", the largest that fits the desktop");
    return fits;
}

int window_scale(const WindowSettings& settings, int usable_w, int usable_h) {
    const int fits = usable_w > 0 && usable_h > 0 ? largest_scale_fitting(usable_w, usable_h) : 1;
    return chosen_window(settings, WindowFit::at_scale(fits), usable_w, usable_h).scale;
}

}  // namespace platform
