// Turns the screen into the pixels a host shows: palette to RGB, with the
// mouse driver's arrow laid over it while the driver shows the pointer. The
// arrow is never drawn into the framebuffer itself, so nothing the program
// saves or restores can ever contain it.
#pragma once

#include <cstdint>

#include "platform/screen/framebuffer.h"
#include "platform/screen/pixel_box.h"

namespace platform {

// 640 x 480 pixels as 0x00RRGGBB words, row after row (pitch in pixels).
void compose_xrgb(std::uint32_t* out, int pitch_pixels, bool with_pointer);
// The same frame's rows first_row .. end_row - 1 only, and of them the
// columns first_col .. end_col - 1 (all clipped to the screen); `out` still
// points at row 0, column 0 and every other pixel is left alone. A host that
// knows only the pointer moved composes just where the arrow was and is.
void compose_xrgb_rows(std::uint32_t* out, int pitch_pixels, bool with_pointer, int first_row, int end_row,
                       int first_col = 0, int end_col = kScreenWidth);
// Row y's columns first_col .. end_col - 1 alone (clipped to the screen),
// into out[0] onwards: what a host composes for the boxes drawn since its
// last present, a row at a time, without a whole frame of its own.
void compose_xrgb_row(std::uint32_t* out, int y, int first_col, int end_col, bool with_pointer);
// Palette indices of the composed frame's row y (0 <= y < 480): the
// screen's own row, or `line` holding it with the arrow laid over while the
// driver shows it and with_pointer is set.
const std::uint8_t* composed_indices(int y, bool with_pointer, std::uint8_t (&line)[kScreenWidth]);
// `count` palette indices as 0x00RRGGBB words with `or_bits` added, each
// written `scale` times one after the other (scale >= 1): a composed row as
// a window row shows it. Two pixels go through the palette at a time.
void indices_to_xrgb(const std::uint8_t* indices, int count, std::uint32_t* out, int scale, std::uint32_t or_bits);
// 640 x 480 palette indices (0 to 15), row after row: the frame as an
// indexed picture (a GIF's) takes it.
void compose_indices(std::uint8_t* out, bool with_pointer);
// The same frame's pixels inside `box` alone (clipped to the screen); `out`
// still points at the frame's row 0, column 0 and the rest is left alone.
void compose_indices_box(std::uint8_t* out, bool with_pointer, const PixelBox& box);
// 640 x 480 pixels as R, G, B, A bytes (A = 255), for a browser canvas.
void compose_rgba(std::uint8_t* out, bool with_pointer);

// The arrow's hot spot is its top-left pixel, at the driver's position.
constexpr int kArrowWidth = 11;
constexpr int kArrowHeight = 19;

}  // namespace platform
