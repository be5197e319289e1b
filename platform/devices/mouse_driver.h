// A software mouse driver with the register interface of the DOS mouse
// services (functions 0, 1, 2, 3, 5 and 6). The host feeds it pointer
// positions and button transitions; the program questions it through int86.
#pragma once

#include <cstdint>

namespace platform {

class MouseDriver {
public:
    static constexpr int kButtons = 3;  // left, right, middle
    // Where a reset puts the pointer: the centre of the 640 x 480 screen.
    static constexpr int kResetX = 320, kResetY = 240;

    // Function 0's work: counts cleared, pointer hidden at the centre.
    // interrupt() reports AX = 0xFFFF (driver present) and BX = buttons.
    void reset();
    // Functions 1 and 2: the show counter; the pointer is drawn at 0 only.
    void show();
    void hide();
    bool visible() const { return show_counter_ == 0; }
    int show_counter() const { return show_counter_; }

    int x() const { return x_; }
    int y() const { return y_; }
    // Bit 0 left, bit 1 right, bit 2 middle.
    std::uint16_t buttons() const { return buttons_; }

    struct Counted {
        std::uint16_t count;  // transitions since the last request
        std::int16_t x, y;    // position of the last one
    };
    // Functions 5 and 6: read and clear the count for one button.
    Counted take_presses(int button);
    Counted take_releases(int button);

    // Handles one int 0x33 request in the registers (ax = function).
    void interrupt(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx);

    // ---- host side ----
    // Pointer moved to screen pixel (x, y); clamped to the screen.
    void host_move(int x, int y);
    // Button `button` is now down or up; a change counts a press or release
    // at the current position.
    void host_button(int button, bool down);

    // Bumped whenever what the host must draw for the pointer changes
    // (visibility, position while visible).
    std::uint64_t pointer_generation() const { return pointer_generation_; }
    // Bumped by every reset, which moves the pointer to the centre.

private:
    int x_ = kResetX, y_ = kResetY;
    int show_counter_ = -1;
    std::uint16_t buttons_ = 0;
    Counted presses_[kButtons] = {};
    Counted releases_[kButtons] = {};
    std::uint64_t pointer_generation_ = 0;
};

MouseDriver& mouse();

}  // namespace platform
