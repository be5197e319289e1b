// The screen itself: 640 x 480 palette indices and the 16-colour palette.
// All drawing of the graphics calls ends here. Every write marks the frame
// as changed (so the input pacing can tell drawing from idle polling) and
// records where it drew (so a host shows only what was drawn since its last
// present).
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen/pixel_box.h"

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

struct Rgb {
    std::uint8_t r, g, b;
};

// The screen's colours: a pixel holds a palette index 0..15, and any colour
// number given to the screen keeps only its low four bits.
constexpr int kColourCount = 16;
constexpr std::uint8_t colour_index(int colour) { return static_cast<std::uint8_t>(colour & (kColourCount - 1)); }

// The default palette, index 0..15.
extern const std::array<Rgb, kColourCount> kPalette;

// Where the screen was drawn on: a few boxes that together hold every pixel
// written. A box that overlaps or touches one already held is joined with
// it; when all kMaxBoxes are taken, a new box joins the one whose joint box
// grows least. So the boxes stay few and never overlap, and a drawing made
// of adjacent pieces (a text, a frame of lines) ends up as one box.
class DirtyBoxes {
public:
    static constexpr int kMaxBoxes = 8;

    void add(PixelBox box);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    const PixelBox* begin() const { return boxes_.data(); }
    const PixelBox* end() const { return boxes_.data() + count_; }

private:
    std::array<PixelBox, kMaxBoxes> boxes_{};
    int count_ = 0;
};

class Framebuffer {
public:
    // All black.
    Framebuffer() { clear_pixels(0); }
    // The one screen: in static storage, which starts zeroed, so nothing is
    // filled (and no page of it touched) before something is drawn.
    struct InStaticStorage {};
    constexpr explicit Framebuffer(InStaticStorage) {}

    std::uint8_t at(int x, int y) const { return pixels_[y][x]; }
    // Writes one pixel; coordinates off the screen are ignored.
    void plot(int x, int y, std::uint8_t colour);
    // Fills the inclusive rectangle, clipped to the screen.
    void fill(int left, int top, int right, int bottom, std::uint8_t colour);
    void clear(std::uint8_t colour = 0);

    const std::uint8_t* row(int y) const { return pixels_[y]; }
    // Row y for writing its columns first_col .. end_col - 1 (on the screen).
    std::uint8_t* row_for_writing(int y, int first_col, int end_col) {
        note_write({first_col, y, end_col, y + 1});
        return pixels_[y];
    }

    // Grows by one on every write; a host compares it with the generation
    // it presented last.
    std::uint64_t generation() const { return generation_; }
    // Hands the drawn boxes over and starts recording anew (a host does
    // this when it presents).
    DirtyBoxes take_dirty() {
        const DirtyBoxes taken = dirty_;
        dirty_.clear();
        return taken;
    }

private:
    void note_write(const PixelBox& box) {
        ++generation_;
        drawn_ = true;
        dirty_.add(box);
    }
    void clear_pixels(std::uint8_t colour);

    std::uint8_t pixels_[kScreenHeight][kScreenWidth]{};
    std::uint64_t generation_ = 0;
    DirtyBoxes dirty_;
    // False while every pixel is still 0: clearing to black then changes
    // nothing, and the start-up's clear leaves the untouched screen alone.
    bool drawn_ = false;
};

// The one screen of the process.
Framebuffer& screen();

}  // namespace platform
