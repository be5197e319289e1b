// The stroked-font parser with any bytes, and text drawn with whatever it
// accepted, at sizes from tiny to huge: a bad font falls back, a good one
// draws inside the screen.
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"
#include "platform/screen/stroked_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::reset_drawing_state();
    platform::stroked_font_load_from_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    static char every_glyph[97];
    for (int i = 0; i < 96; ++i) every_glyph[i] = static_cast<char>(32 + i);
    settextstyle(1, 0, 0);
    for (const auto& [m, d] : {std::pair{1, 2}, std::pair{1, 1}, std::pair{7, 1}, std::pair{1, 30000}}) {
        setusercharsize(m, d, m, d);
        outtextxy(-5, 3, every_glyph);
        outtextxy(600, 470, "Close  Alt+F4");
    }
    platform::stroked_font_reset_for_tests();
    return 0;
}
