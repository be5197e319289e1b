// Clearing, solid bars and lines. Everything is clipped to the screen and no
// coordinate, however far off, can make a call write outside it.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"

namespace platform {

namespace {

// Walks a line along its major axis. `major` and `minor` are the start,
// `length` (>= 1) and `rise` (0 <= rise <= length) the distances, `step` the
// minor direction. The minor coordinate of step i is start + round(i * rise /
// length), halves rounded away from the start, which is exactly what the
// usual error-accumulating walk gives. Only the steps whose major
// coordinate lies on the screen are visited, so a line across the whole
// int range costs no more than one across the screen.
//
// The offset round(i * rise / length) = floor((2 i rise + length) / (2
// length)) is found once, exactly, for the first step visited, and then
// carried from step to step with its remainder: each step adds 2 rise < 2
// length to the numerator, so the offset grows by at most one. Everything
// fits 64 bits: the distances are below 2^32, the first step visited below
// 2^31 (it is where a start at INT_MIN reaches 0), so i * rise < 2^63.
template <typename Plot>
void walk(std::int64_t major, std::int64_t minor, std::int64_t length, std::int64_t rise, int step,
          std::int64_t major_limit, Plot plot) {
    const std::int64_t first = std::max<std::int64_t>(0, -major);
    const std::int64_t last = std::min<std::int64_t>(length, major_limit - 1 - major);
    if (first > last) return;
    const std::int64_t twice_length = 2 * length;
    // Step 0 has offset 0 and the remainder length: no division for a line
    // that starts on the screen.
    std::int64_t offset = 0, remainder = length;
    if (first > 0) {
        // 2 * first * rise + length over 2 * length, as whole lengths and the rest.
        const std::int64_t product = first * rise;
        const std::int64_t rest = 2 * (product % length) + length;
        offset = product / length + rest / twice_length;
        remainder = rest % twice_length;
    }
    for (std::int64_t i = first; i <= last; ++i) {
        plot(major + i, minor + (step < 0 ? -offset : offset));
        remainder += 2 * rise;
        if (remainder >= twice_length) {
            remainder -= twice_length;
            ++offset;
        }
    }
}

bool on_screen(std::int64_t x, std::int64_t y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// The first and the last pixel a line plotted. A line is monotone in both
// coordinates, so its changed box is the box of those two: no box is joined
// a pixel.
struct Ends {
    bool any = false;
    int first_x = 0, first_y = 0, last_x = 0, last_y = 0;
    void add(int x, int y) {
        if (!any) first_x = x, first_y = y, any = true;
        last_x = x, last_y = y;
    }
    PixelBox box() const {
        if (!any) return {};
        return {std::min(first_x, last_x), std::min(first_y, last_y), std::max(first_x, last_x) + 1,
                std::max(first_y, last_y) + 1};
    }
};

}  // namespace

void draw_line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    Framebuffer::Plotter pixels(screen());
    draw_line(pixels, x1, y1, x2, y2, colour);
}

void draw_line(Framebuffer::Plotter& pixels, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    // Rows and columns, most of what is drawn, as runs.
    if (y1 == y2) {
        pixels.row_run(y1, std::min(x1, x2), std::max(x1, x2), colour);
        return;
    }
    if (x1 == x2) {
        pixels.column_run(x1, std::min(y1, y2), std::max(y1, y2), colour);
        return;
    }
    const std::int64_t dx = std::int64_t(x2) - x1;
    const std::int64_t dy = std::int64_t(y2) - y1;
    Ends ends;
    const auto plot = [&](std::int64_t x, std::int64_t y) {
        if (!on_screen(x, y)) return;
        pixels.put(int(x), int(y), colour);
        ends.add(int(x), int(y));
    };
    // Always walk from the lower major coordinate, so a line and its
    // reverse cover the same pixels.
    if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy)) {
        if (dx < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const std::int64_t rise = std::int64_t(y2) - y1;
        walk(x1, y1, std::int64_t(x2) - x1, rise < 0 ? -rise : rise, rise < 0 ? -1 : 1, kScreenWidth, plot);
    } else {
        if (dy < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const std::int64_t rise = std::int64_t(x2) - x1;
        walk(y1, x1, std::int64_t(y2) - y1, rise < 0 ? -rise : rise, rise < 0 ? -1 : 1, kScreenHeight,
             [&](std::int64_t y, std::int64_t x) { plot(x, y); });
    }
    pixels.include(ends.box());
}

}  // namespace platform

using platform::graphics_state;

void cleardevice() { platform::screen().clear(0); }

// Only solid fill is drawn: every pattern number, including the "empty"
// pattern 0, fills solid in the fill colour. The program uses pattern 1.
void setfillstyle(int pattern, int colour) {
    graphics_state().fill_pattern = pattern;
    graphics_state().fill_colour = platform::colour_index(colour);
}

// The corners may come in either order; the rectangle is the same.
void bar(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    platform::screen().fill(left, top, right, bottom, graphics_state().fill_colour);
}

void setcolor(int colour) { graphics_state().colour = platform::colour_index(colour); }

void line(int x1, int y1, int x2, int y2) { platform::draw_line(x1, y1, x2, y2, graphics_state().colour); }
