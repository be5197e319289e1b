// The screen itself: 640 x 480 palette indices and the 16-colour palette.
// All drawing of the graphics calls ends here, and every write marks the
// frame as changed so that hosts present only frames that differ and the
// input pacing can tell drawing from idle polling.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

struct Rgb {
    std::uint8_t r, g, b;
};

// The default palette, index 0..15.
extern const std::array<Rgb, 16> kPalette;

class Framebuffer {
public:
    Framebuffer();

    std::uint8_t at(int x, int y) const { return pixels_[y][x]; }
    // Writes one pixel; coordinates off the screen are ignored.
    void plot(int x, int y, std::uint8_t colour);
    // Fills the inclusive rectangle, clipped to the screen.
    void fill(int left, int top, int right, int bottom, std::uint8_t colour);
    void clear(std::uint8_t colour = 0);

    const std::uint8_t* row(int y) const { return pixels_[y]; }
    std::uint8_t* row_for_writing(int y) { note_write(); return pixels_[y]; }

    // Grows by one on every write; a host compares it with the generation
    // it presented last.
    std::uint64_t generation() const { return generation_; }

private:
    void note_write();

    std::uint8_t pixels_[kScreenHeight][kScreenWidth];
    std::uint64_t generation_ = 0;
};

// The one screen of the process.
Framebuffer& screen();

}  // namespace platform
