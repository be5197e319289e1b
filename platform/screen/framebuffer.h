// The screen itself: 640 x 480 palette indices and the 16-colour palette.
// All drawing of the graphics calls ends here. Every write marks the frame
// as changed (so the input pacing can tell drawing from idle polling) and
// records where it drew (so a host shows only what was drawn since its last
// present).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

    // Pixels plotted one by one (a line, a glyph) that record one changed
    // box for the whole run, when the run ends, instead of one box each:
    // joining a box a pixel costs more than writing the pixel.
    class Plotter {
    public:
        explicit Plotter(Framebuffer& fb) : fb_(fb) {}
        Plotter(const Plotter&) = delete;
        Plotter& operator=(const Plotter&) = delete;
        ~Plotter() {
            if (!box_.empty()) fb_.note_write(box_);
        }
        // Coordinates off the screen are ignored, as by plot().
        void plot(int x, int y, std::uint8_t colour) {
            if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
            fb_.pixels_[y][x] = colour_index(colour);
            if (box_.empty()) {
                box_ = {x, y, x + 1, y + 1};
                return;
            }
            box_.left = std::min(box_.left, x);
            box_.top = std::min(box_.top, y);
            box_.right = std::max(box_.right, x + 1);
            box_.bottom = std::max(box_.bottom, y + 1);
        }
        // Writes a pixel that is on the screen, its box left to include():
        // for runs whose box is known without joining one a pixel.
        void put(int x, int y, std::uint8_t colour) { fb_.pixels_[y][x] = colour_index(colour); }
        // Row y's columns x0 .. x1 (x0 <= x1), clipped to the screen.
        void row_run(int y, int x0, int x1, std::uint8_t colour) {
            if (y < 0 || y >= kScreenHeight) return;
            x0 = std::max(x0, 0);
            x1 = std::min(x1, kScreenWidth - 1);
            if (x0 > x1) return;
            std::memset(&fb_.pixels_[y][x0], colour_index(colour), std::size_t(x1 - x0) + 1);
            include({x0, y, x1 + 1, y + 1});
        }
        // Column x's rows y0 .. y1 (y0 <= y1), clipped to the screen.
        void column_run(int x, int y0, int y1, std::uint8_t colour) {
            if (x < 0 || x >= kScreenWidth) return;
            y0 = std::max(y0, 0);
            y1 = std::min(y1, kScreenHeight - 1);
            if (y0 > y1) return;
            for (int y = y0; y <= y1; ++y) fb_.pixels_[y][x] = colour_index(colour);
            include({x, y0, x + 1, y1 + 1});
        }
        void include(const PixelBox& box) { box_ = box_union(box_, box); }

    private:
        Framebuffer& fb_;
        PixelBox box_;
    };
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
