// The DOS run-time services the program calls: software interrupts for the
// mouse driver (0x33) and the BIOS keyboard (0x16), kbhit, getch and delay.
// Every request that asks for input lets the host deliver input first, so
// that what arrives is seen by the very request that waited for it.
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/input.h"
#include "platform/devices/mouse_driver.h"
#include "platform/graphics.h"
#include "platform/seam/host.h"
#include "platform/system/system.h"

namespace {

using platform::Host;

// One input request of the program: counted for the pacing, then the host
// may hand over input (or block until there is some).
void input_request() {
    platform::note_input_request();
    Host* host = platform::current_host();
    if (host == nullptr) return;
    const bool waiting = platform::program_is_waiting();
    platform::input::begin_point(waiting);
    if (host->poll(waiting)) platform::restart_idle_count();
    platform::input::end_point();
}

// Mouse functions that report input (position, presses, releases).
bool asks_for_input(std::uint16_t function) { return function == 3 || function == 5 || function == 6; }

void mouse_interrupt(WORDREGS& r) {
    const std::uint16_t function = r.ax;
    if (asks_for_input(function)) input_request();
    platform::mouse().interrupt(r.ax, r.bx, r.cx, r.dx);
    if (function == 0)
        if (Host* host = platform::current_host()) host->pointer_reset(platform::mouse().x(), platform::mouse().y());
}

// Service 0: waits until a keystroke is in the buffer. Without a host
// nothing can ever arrive, so it gives up at once with {0, 0}.
platform::Keystroke wait_for_key() {
    while (!platform::keyboard().waiting() && platform::current_host() != nullptr) input_request();
    return platform::keyboard().pop();
}

std::uint16_t as_word(platform::Keystroke k) { return static_cast<std::uint16_t>(k.scan << 8 | k.chr); }

constexpr std::uint16_t kZeroFlag = 0x40;

void keyboard_interrupt(WORDREGS& r) {
    switch (r.ax >> 8) {
        case 0x00:
        case 0x10:  // the enhanced-keyboard read returns the same keystrokes here
            r.ax = as_word(wait_for_key());
            break;
        case 0x01:
        case 0x11: {
            // Peek: ZF clear and AX = the oldest keystroke when one waits, ZF set
            // otherwise; the keystroke stays in the buffer.
            input_request();
            platform::BiosKeyboard& kb = platform::keyboard();
            if (kb.waiting()) {
                platform::BiosKeyboard copy = kb;
                r.ax = as_word(copy.pop());
                r.flags = static_cast<std::uint16_t>(r.flags & ~kZeroFlag);
            } else {
                r.flags = static_cast<std::uint16_t>(r.flags | kZeroFlag);
            }
            break;
        }
        default: break;  // other services leave the registers as passed
    }
}

// getch splits an extended key (character code 0) into two reads, 0 and
// then the scan code, as the DOS run-time library does.
int g_pending_scan = -1;

}  // namespace

int int86(int intno, REGS* inregs, REGS* outregs) {
    if (inregs == nullptr || outregs == nullptr) return 0;
    // A real handler leaves every register it does not use as it was passed.
    *outregs = *inregs;
    if (intno == 0x33) mouse_interrupt(outregs->x);
    if (intno == 0x16) keyboard_interrupt(outregs->x);
    return outregs->x.ax;
}

int kbhit() {
    input_request();
    return platform::keyboard().waiting() ? 1 : 0;
}

int getch() {
    if (!platform::graphics_open() || platform::current_host() == nullptr) return platform::os::terminal_key();
    if (g_pending_scan >= 0) {
        const int scan = g_pending_scan;
        g_pending_scan = -1;
        return scan;
    }
    const platform::Keystroke k = wait_for_key();
    if (k.chr == 0 && k.scan != 0) g_pending_scan = k.scan;
    return k.chr;
}

void delay(unsigned milliseconds) {
    if (Host* host = platform::current_host()) {
        // Input that comes during the delay is taken here, as at a request.
        platform::input::begin_point();
        host->wait(milliseconds);
        platform::input::end_point();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
