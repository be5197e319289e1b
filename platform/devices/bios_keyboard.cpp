// The BIOS keyboard buffer: up to 15 keystrokes, oldest first (the table
// of what the BIOS stores for each key is keys.cpp's).
#include "platform/devices/bios_keyboard.h"

namespace platform {

bool BiosKeyboard::push(Keystroke k) {
    if (count_ == kCapacity) return false;  // a full buffer drops the key
    ring_[(head_ + count_) % kCapacity] = k;
    ++count_;
    return true;
}

Keystroke BiosKeyboard::pop() {
    if (count_ == 0) return {0, 0};
    const Keystroke k = ring_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return k;
}

BiosKeyboard& keyboard() {
    static BiosKeyboard buffer;
    return buffer;
}

}  // namespace platform
