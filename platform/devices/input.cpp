// The one input path: events from any host into the keyboard buffer and the
// mouse driver.
#include "platform/devices/input.h"

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"

namespace platform::input {

namespace {

constinit Listener* g_listener = nullptr;
constinit PointWatcher g_point_watcher = nullptr;
constinit KeyAlias g_aliases[kMaxKeyAliases] = {};
constinit int g_alias_count = 0;

Event aliased(const Event& e) {
    if (e.kind != Kind::key) return e;
    for (int i = 0; i < g_alias_count; ++i)
        if (g_aliases[i].from == e.key && g_aliases[i].from_mods == e.mods)
            return Event::key_down(g_aliases[i].to, g_aliases[i].to_mods);
    return e;
}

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

bool deliver(const Event& given) {
    const Event e = aliased(given);
    const bool taken = take(e);
    if (g_listener != nullptr) g_listener->event(e, taken);
    return taken;
}

bool key_stores(Key k, unsigned mods) {
    const Event e = aliased(Event::key_down(k, mods));
    return stores_keystroke(e.key, e.mods);
}

void set_key_aliases(const KeyAlias* aliases, int n) {
    g_alias_count = 0;
    for (int i = 0; i < n && i < kMaxKeyAliases; ++i) g_aliases[g_alias_count++] = aliases[i];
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
