// The window's settings, read once when it opens (platform/settings/settings.h:
// the command line's option, else the environment variable):
//   VOVOREV_SCALE=N       window scale (default: the largest that fits)
//   VOVOREV_FULLSCREEN=1  start in fullscreen
//   VOVOREV_BUSY_POLL=1   never sleep: the reference for latency figures
//   VOVOREV_TRACE=FILE    write "start", "input", "present", "wait", "waited"
//                         and "quit" time stamps
//                         (microseconds of the monotonic clock) to FILE
#pragma once

#include <string>

#include "platform/present/scaling.h"

namespace platform {

struct WindowSettings {
    std::string scale;  // as given; empty: the largest that fits the desktop
    bool busy_poll = false;
    bool fullscreen = false;
    std::string trace_path;  // empty: no trace
};

WindowSettings read_window_settings();

// The window to open: at the scale asked for, else `fits` (the largest that
// fits the usable area of usable_w x usable_h desktop pixels with the
// decoration; unknown: 0 x 0). A bad value gives one warning line on
// standard error and that default; so does a scale too large for the
// desktop, with the largest that fits.
WindowFit chosen_window(const WindowSettings& settings, const WindowFit& fits, int usable_w, int usable_h);
// The same as a whole scale, at least 1, for an area with the frame
// already taken off (a desktop smaller than one screen gets scale 1).
int window_scale(const WindowSettings& settings, int usable_w, int usable_h);

}  // namespace platform
