// What the graphics calls remember between calls (colours, fill, text style,
// the last result code, the font folder) and the internal drawing helpers
// that the text and stroked-font code share with the line and bar calls.
#pragma once

#include <cstdint>

#include "platform/screen/framebuffer.h"

namespace platform {

struct GraphicsState {
    std::uint8_t colour = 15;       // lines and text
    int fill_pattern = 1;           // remembered; every pattern fills solid
    std::uint8_t fill_colour = 15;  // bars
    int font = 0;                   // 0 bitmap, 1 stroked
    int direction = 0;              // only horizontal text is drawn
    int charsize = 0;               // 0: user size for the stroked font
    int mult_x = 1, div_x = 1;      // user size of the stroked font
    int mult_y = 1, div_y = 1;
    std::int16_t last_result = 0;  // what graphresult() hands out next
};

GraphicsState& graphics_state();
// Colour 15, solid fill in 15, font 0, horizontal, user size 1/1. The last
// result code is left alone.
void reset_drawing_state();

// One-pixel line in `colour`, both ends drawn, clipped to the screen; any
// int coordinates are safe.
void draw_line(int x1, int y1, int x2, int y2, std::uint8_t colour);
// The same line into a run of pixels that records one changed box for all
// its lines (the strokes of a text).
void draw_line(Framebuffer::Plotter& pixels, int x1, int y1, int x2, int y2, std::uint8_t colour);

}  // namespace platform
