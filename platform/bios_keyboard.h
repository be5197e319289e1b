// The BIOS keyboard buffer: up to 15 keystrokes, each a scan code and a
// character code as a PC keyboard BIOS stores them. Service 0 of int 0x16
// takes the oldest one out.
#pragma once

#include <cstdint>

namespace platform {

struct Keystroke {
    std::uint8_t scan;
    std::uint8_t chr;
};

class BiosKeyboard {
public:
    static constexpr int kCapacity = 15;

    // Stores a keystroke; returns false (and drops it) when the buffer is full.
    bool push(Keystroke k);
    bool waiting() const { return count_ > 0; }
    int count() const { return count_; }
    // Takes the oldest keystroke; {0, 0} when empty.
    Keystroke pop();
    void clear() { head_ = count_ = 0; }

private:
    Keystroke ring_[kCapacity] = {};
    int head_ = 0;
    int count_ = 0;
};

BiosKeyboard& keyboard();

// What the BIOS stores for one key with its modifiers.
enum Modifier : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// Keys by name: "esc", "enter", "space", "tab", "backspace", "up", "down",
// "left", "right", "a".."z", "0".."9", "f1".."f12". Returns false for an
// unknown name. `out` gets the BIOS keystroke for the key with `mods`
// (at most one of them); `gives_nothing` is set when the BIOS stores nothing
// for that combination.
bool bios_key_by_name(const char* name, unsigned mods, Keystroke& out, bool& gives_nothing);

}  // namespace platform
