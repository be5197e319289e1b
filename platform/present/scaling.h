// Where the 640 x 480 screen sits inside a desktop window of any size, and
// the one rule of which screen pixel each window pixel shows. Kept apart
// from the window hosts so the geometry can be checked without a display.
#pragma once

#include <cstdint>

#include "platform/screen/framebuffer.h"
#include "platform/screen/pixel_box.h"
#include "platform/settings/settings.h"

namespace platform {

// The largest scale a window is shown at (the one VOVOREV_SCALE may ask for).
constexpr int kMaxWindowScale = kLargestWindowScale;

// The sampling rule, nearest neighbour: pixel d of a picture `size` pixels
// long shows screen pixel floor(d * screen / size), for d from 0 to size - 1.
// So the first picture pixel that shows screen pixel s is
// ceil(s * size / screen).
constexpr int sampled_pixel(int d, int size, int screen) {
    return static_cast<int>(static_cast<long long>(d) * screen / size);
}

// The screen's picture inside a window of window_w x window_h pixels: the
// largest whole scale that fits, centred with black bars around; a window
// smaller than one screen gets the largest aspect-true picture that fits.
struct ScreenPlacement {
    int x = 0, y = 0;
    int w = kScreenWidth, h = kScreenHeight;

    static ScreenPlacement fit(int window_w, int window_h);

    // Whole-number scale of the picture, 0 when it is shrunk.
    int scale() const { return w % kScreenWidth == 0 && w / kScreenWidth == h / kScreenHeight ? w / kScreenWidth : 0; }
    bool contains(int wx, int wy) const { return wx >= x && wx < x + w && wy >= y && wy < y + h; }
    // The screen column shown at window column wx, and the row at window
    // row wy, for pixels inside the picture (sampled_pixel).
    int screen_column(int wx) const { return sampled_pixel(wx - x, w, kScreenWidth); }
    int screen_row(int wy) const { return sampled_pixel(wy - y, h, kScreenHeight); }
    // The screen pixel shown at window pixel (wx, wy); points outside the
    // picture give the nearest edge pixel.
    void to_screen(int wx, int wy, int& sx, int& sy) const;
    // The window pixel in the middle of those that show screen pixel
    // (sx, sy); to_screen of it gives (sx, sy) back whenever the pixel is
    // shown at all.
    void to_window(int sx, int sy, int& wx, int& wy) const;
    // The window pixels that show the screen rectangle (right and bottom
    // exclusive, in screen pixels).
    PixelBox window_box(const PixelBox& screen_box) const;
};

// The largest whole scale at which a 640 x 480 window fits the area; at least 1.
int largest_scale_fitting(int area_w, int area_h);

// A window for the picture: its size inside the desktop's decoration, and
// the picture's whole scale in it (0: smaller than one screen, shrunk to
// fit, so not pixel-exact).
struct WindowFit {
    int w = kScreenWidth, h = kScreenHeight;
    int scale = 1;
    bool shrunk() const { return scale == 0; }
    static WindowFit at_scale(int scale) { return {kScreenWidth * scale, kScreenHeight * scale, scale}; }
};
// The largest window that fits, decoration included, a usable desktop area
// of area_w x area_h pixels (0 x 0: unknown, then one screen at scale 1) of
// which the decoration round a window takes frame_w x frame_h: the largest
// whole scale, or on an area too small for one screen the largest
// aspect-true picture (at least 1 x 1).
WindowFit window_fitting(int area_w, int area_h, int frame_w, int frame_h);

}  // namespace platform
