// The one input path: events from any host into the keyboard buffer and the
// mouse driver.
#include "platform/devices/input.h"

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"

namespace platform::input {

namespace {

constinit Listener* g_listener = nullptr;
constinit PointWatcher g_point_watcher = nullptr;

bool take(const Event& e) {
    switch (e.kind) {
        case Kind::key: return type_key(e.key, e.mods);
        case Kind::scan_code:
            keyboard().push({e.scan, 0});  // a full buffer drops it, as the BIOS does
            return true;
        case Kind::pointer: {
            // A move to where the pointer already is changes nothing.
            const int was_x = mouse().x(), was_y = mouse().y();
            mouse().host_move(e.x, e.y);
            return mouse().x() != was_x || mouse().y() != was_y;
        }
        case Kind::button:
            if (e.button < 0 || e.button >= MouseDriver::kButtons) return false;
            mouse().host_button(e.button, e.down);
            return true;
    }
    return false;
}

}  // namespace

bool deliver(const Event& e) {
    const bool taken = take(e);
    if (g_listener != nullptr) g_listener->event(e, taken);
    return taken;
}

void begin_point(bool settled) {
    if (settled && g_point_watcher != nullptr) g_point_watcher();
    if (g_listener != nullptr) g_listener->point_begins();
}

void end_point() {
    if (g_listener != nullptr) g_listener->point_ends();
}

void set_listener(Listener* listener) { g_listener = listener; }

void set_point_watcher(PointWatcher watcher) { g_point_watcher = watcher; }

}  // namespace platform::input
