// The one way input reaches the program's devices. Every host hands the
// core the same events (a key with its modifiers, a pointer move, a button
// change) through deliver(), inside its poll() or wait(); the core turns
// them into BIOS keystrokes and the mouse driver's counts. Nothing outside
// the devices builds a keystroke, and one listener (a session recorder)
// sees every event in the order the program takes it.
#pragma once

#include <cstdint>

#include "platform/devices/keys.h"

namespace platform::input {

enum class Kind : std::uint8_t {
    key,        // `key` went down with `mods` held (kShift, kCtrl, kAlt)
    scan_code,  // a keystroke of scan code `scan` and character code 0
    pointer,    // the pointer is at screen pixel (x, y)
    button,     // mouse button `button` (0 left, 1 right, 2 middle) went down or up
};

struct Event {
    Kind kind = Kind::pointer;
    Key key = Key::esc;
    std::uint8_t mods = kNone;
    std::uint8_t scan = 0;
    bool down = false;
    std::int8_t button = 0;
    std::int16_t x = 0, y = 0;

    static Event key_down(Key k, unsigned modifiers) {
        Event e;
        e.kind = Kind::key;
        e.key = k;
        e.mods = static_cast<std::uint8_t>(modifiers);
        return e;
    }
    static Event scan_code_of(std::uint8_t code) {
        Event e;
        e.kind = Kind::scan_code;
        e.scan = code;
        return e;
    }
    static Event pointer_at(int px, int py) {
        Event e;
        e.kind = Kind::pointer;
        e.x = static_cast<std::int16_t>(px);
        e.y = static_cast<std::int16_t>(py);
        return e;
    }
    static Event button_change(int which, bool pressed) {
        Event e;
        e.kind = Kind::button;
        e.button = static_cast<std::int8_t>(which);
        e.down = pressed;
        return e;
    }
};

// Hands one event to the devices. Returns whether it is input of the
// program: a key combination the BIOS stores nothing for is not (a full
// keyboard buffer still drops what is stored, as the BIOS does), nor a
// button the driver does not have, nor a move to where the pointer is.
bool deliver(const Event& e);

// Shorthands for hosts.
inline bool key(Key k, unsigned mods) { return deliver(Event::key_down(k, mods)); }
inline void pointer(int x, int y) { deliver(Event::pointer_at(x, y)); }
inline void button(int which, bool down) { deliver(Event::button_change(which, down)); }

// Where input can reach the program: each input request (the host's poll)
// and each delay (the host's wait). The core marks where each begins and
// ends, so that a listener knows which events the program took at the same
// place, and at which of its places.
// `settled`: the program waits there (a delay, or an input request after
// many without drawing), so what it shows is what it will show until input
// comes.
void begin_point(bool settled = true);
void end_point();

// Told of every point and of every event deliver() takes, with whether it
// was input of the program. One listener at a time; nullptr stops it.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void point_begins() = 0;
    virtual void event(const Event& e, bool taken) = 0;
    virtual void point_ends() = 0;
};
void set_listener(Listener* listener);

// Called first at the start of every place where the program settles,
// before the host's poll or wait and before the listener: the describer of
// the screen looks there for what changed. nullptr stops it.
using PointWatcher = void (*)();
void set_point_watcher(PointWatcher watcher);

}  // namespace platform::input
