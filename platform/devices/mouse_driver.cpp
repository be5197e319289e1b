// The software mouse driver: the register interface of the DOS mouse
// services for functions 0, 1, 2, 3, 5 and 6, fed by the host with pointer
// positions and button transitions.
#include "platform/devices/mouse_driver.h"

#include <algorithm>

#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

// The counter is a 16-bit word in a real driver; keep ours from running
// away however many hides a program makes.
constexpr int kLowestShowCounter = -32768;
constexpr std::uint16_t kDriverPresent = 0xFFFF;

bool valid_button(int button) { return button >= 0 && button < MouseDriver::kButtons; }

// Reads one count for functions 5 and 6: the count goes back to zero, the
// position of the last transition stays for the next request.
MouseDriver::Counted take(MouseDriver::Counted& c) {
    MouseDriver::Counted out = c;
    c.count = 0;
    return out;
}

void note(MouseDriver::Counted& c, int x, int y) {
    if (c.count < 0xFFFF) ++c.count;
    c.x = static_cast<std::int16_t>(x);
    c.y = static_cast<std::int16_t>(y);
}

}  // namespace

void MouseDriver::reset() {
    // The host's idea of which buttons are down stays true across a reset;
    // only the counts and the pointer's place and visibility start over.
    x_ = kResetX;
    y_ = kResetY;
    show_counter_ = -1;
    std::fill(std::begin(presses_), std::end(presses_), Counted{});
    std::fill(std::begin(releases_), std::end(releases_), Counted{});
    ++pointer_generation_;
}

void MouseDriver::show() {
    if (show_counter_ >= 0) return;  // never above 0: extra shows are lost
    ++show_counter_;
    if (show_counter_ == 0) ++pointer_generation_;
}

void MouseDriver::hide() {
    if (show_counter_ <= kLowestShowCounter) return;
    if (show_counter_ == 0) ++pointer_generation_;
    --show_counter_;
}

MouseDriver::Counted MouseDriver::take_presses(int button) {
    return valid_button(button) ? take(presses_[button])
                                : Counted{0, static_cast<std::int16_t>(x_), static_cast<std::int16_t>(y_)};
}

MouseDriver::Counted MouseDriver::take_releases(int button) {
    return valid_button(button) ? take(releases_[button])
                                : Counted{0, static_cast<std::int16_t>(x_), static_cast<std::int16_t>(y_)};
}

void MouseDriver::interrupt(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx) {
    switch (ax) {
        case 0:
            reset();
            ax = kDriverPresent;
            bx = kButtons;
            break;
        case 1: show(); break;
        case 2: hide(); break;
        case 3:
            bx = buttons_;
            cx = static_cast<std::uint16_t>(x_);
            dx = static_cast<std::uint16_t>(y_);
            break;
        case 5:
        case 6: {
            // BX selects the button (0 left, 1 right, 2 middle); a button
            // number the driver does not have reports no transitions.
            const int button = static_cast<std::int16_t>(bx);
            const Counted c = ax == 5 ? take_presses(button) : take_releases(button);
            ax = buttons_;
            bx = c.count;
            cx = static_cast<std::uint16_t>(c.x);
            dx = static_cast<std::uint16_t>(c.y);
            break;
        }
        default: break;  // functions this driver does not have leave the registers alone
    }
}

void MouseDriver::host_move(int x, int y) {
    x = std::clamp(x, 0, kScreenWidth - 1);
    y = std::clamp(y, 0, kScreenHeight - 1);
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    if (visible()) ++pointer_generation_;
}

void MouseDriver::host_button(int button, bool down) {
    if (!valid_button(button)) return;
    const auto bit = static_cast<std::uint16_t>(1u << button);
    const bool was_down = (buttons_ & bit) != 0;
    if (was_down == down) return;  // only transitions count
    if (down) {
        buttons_ = static_cast<std::uint16_t>(buttons_ | bit);
        note(presses_[button], x_, y_);
    } else {
        buttons_ = static_cast<std::uint16_t>(buttons_ & ~bit);
        note(releases_[button], x_, y_);
    }
}

MouseDriver& mouse() {
    static MouseDriver driver;
    return driver;
}

}  // namespace platform
