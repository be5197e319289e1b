// Text: the text style, the stroked font's user size, and outtextxy.
#include <algorithm>

#include "platform/graphics.h"
#include "platform/screen/bitmap_font.h"
#include "platform/screen/graphics_state.h"
#include "platform/screen/stroked_font.h"

using platform::graphics_state;

namespace {
// A fixed charsize n (1..10) draws the stroked font at n/4 of its design
// size, so 4 is the size that user size 1/1 gives.
constexpr int kStrokedNormalCharsize = 4;
constexpr int kMaxCharsize = 10;
}  // namespace

// Fonts other than 0 and 1 do not exist here: they give grInvalidFont and the
// bitmap font, as does font 1 when its file cannot be loaded. Only
// horizontal text is drawn; a vertical direction is remembered but drawn
// horizontally.
void settextstyle(int font, int direction, int charsize) {
    platform::GraphicsState& s = graphics_state();
    s.direction = direction;
    s.charsize = charsize;
    if (font == 1 && platform::stroked_font_ready()) {
        s.font = 1;
        return;
    }
    if (font != 0) s.last_result = grInvalidFont;
    s.font = font == 1 ? 1 : 0;  // font 1 keeps drawing, in the bitmap font
}

// A size that is not positive on both axes (a zero or negative divisor or
// multiplier) is taken as 1/1.
void setusercharsize(int multx, int divx, int multy, int divy) {
    platform::GraphicsState& s = graphics_state();
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0) multx = divx = multy = divy = 1;
    s.mult_x = multx;
    s.div_x = divx;
    s.mult_y = multy;
    s.div_y = divy;
}

void outtextxy(int x, int y, const char* text) {
    if (text == nullptr) return;
    const platform::GraphicsState& s = graphics_state();
    if (s.font != 1) {
        // The bitmap font has one size; every charsize draws 8 x 8 cells.
        platform::bitmap_text(x, y, text, s.colour);
        return;
    }
    if (s.charsize == 0) {
        platform::stroked_text(x, y, text, s.mult_x, s.div_x, s.mult_y, s.div_y, s.colour);
        return;
    }
    const int n = std::clamp(s.charsize, 1, kMaxCharsize);
    platform::stroked_text(x, y, text, n, kStrokedNormalCharsize, n, kStrokedNormalCharsize, s.colour);
}
