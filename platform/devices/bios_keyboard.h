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

// Modifiers of a key as the BIOS sees them; platform/devices/keys.h turns a
// key and these into a keystroke.
enum Modifier : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

}  // namespace platform
