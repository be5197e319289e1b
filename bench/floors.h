// The two floors themselves: the least a repaint or a present can cost.
#pragma once

#include <cstdint>

namespace bench {

// One fill of the whole framebuffer, as the graphics layer does it.
void fill_screen_once();
// The palette lookup of every screen pixel into 0x00RRGGBB words, in the
// plainest loop: what a present must do at the very least.
void palette_to_rgb(std::uint32_t* out);
// A frame-sized buffer for the conversions to write into.
std::uint32_t* frame_buffer();

}  // namespace bench
