// The picture a host shows: the screen through the palette, with the mouse
// driver's arrow laid over the copy (never over the framebuffer).
#include "platform/frame/frame_compose.h"

#include "platform/screen/framebuffer.h"
#include "platform/devices/mouse_driver.h"

namespace platform {

namespace {

// The arrow, hot spot at its top-left pixel: 'X' black outline, 'o' white
// fill, ' ' lets the screen show through.
constexpr const char* kArrow[kArrowHeight] = {
    "X          ",
    "XX         ",
    "XoX        ",
    "XooX       ",
    "XoooX      ",
    "XooooX     ",
    "XoooooX    ",
    "XooooooX   ",
    "XoooooooX  ",
    "XooooooooX ",
    "XoooooXXXXX",
    "XooXooX    ",
    "XoX XooX   ",
    "XX  XooX   ",
    "X    XooX  ",
    "     XooX  ",
    "      XooX ",
    "      XooX ",
    "       XX  ",
};

constexpr std::uint8_t kOutline = 0;  // black
constexpr std::uint8_t kFill = 15;    // white

// Palette indices of the composed frame's row y: the screen's own row, or
// `line` holding it with the arrow laid over.
const std::uint8_t* composed_row(int y, bool arrow, std::uint8_t (&line)[kScreenWidth]) {
    const std::uint8_t* src = screen().row(y);
    const MouseDriver& m = mouse();
    const int arrow_row = y - m.y();
    if (!arrow || arrow_row < 0 || arrow_row >= kArrowHeight) return src;
    for (int x = 0; x < kScreenWidth; ++x) line[x] = src[x];
    for (int c = 0; c < kArrowWidth; ++c) {
        const int x = m.x() + c;
        if (x < 0 || x >= kScreenWidth) continue;
        const char cell = kArrow[arrow_row][c];
        if (cell == 'X') line[x] = kOutline;
        else if (cell == 'o') line[x] = kFill;
    }
    return line;
}

// Palette index of every pixel of the composed frame's rows first_row ..
// end_row - 1, handed row by row.
template <typename PutRow>
void compose(bool with_pointer, PutRow put_row, int first_row = 0, int end_row = kScreenHeight) {
    // put_row gets whole rows; a caller that wants fewer columns takes them.
    const bool arrow = with_pointer && mouse().visible();
    std::uint8_t line[kScreenWidth];
    if (first_row < 0) first_row = 0;
    if (end_row > kScreenHeight) end_row = kScreenHeight;
    for (int y = first_row; y < end_row; ++y) put_row(y, composed_row(y, arrow, line));
}

std::uint32_t xrgb(std::uint8_t index) {
    const Rgb& c = kPalette[colour_index(index)];
    return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
}

}  // namespace

void compose_xrgb(std::uint32_t* out, int pitch_pixels, bool with_pointer) {
    compose_xrgb_rows(out, pitch_pixels, with_pointer, 0, kScreenHeight);
}

void compose_xrgb_rows(std::uint32_t* out, int pitch_pixels, bool with_pointer, int first_row, int end_row,
                       int first_col, int end_col) {
    if (out == nullptr) return;
    if (first_col < 0) first_col = 0;
    if (end_col > kScreenWidth) end_col = kScreenWidth;
    std::uint32_t lookup[kColourCount];
    for (int i = 0; i < 16; ++i) lookup[i] = xrgb(std::uint8_t(i));
    compose(
        with_pointer,
        [&](int y, const std::uint8_t* row) {
            std::uint32_t* dest = out + static_cast<std::ptrdiff_t>(y) * pitch_pixels;
            for (int x = first_col; x < end_col; ++x) dest[x] = lookup[colour_index(row[x])];
        },
        first_row, end_row);
}

void compose_xrgb_row(std::uint32_t* out, int y, int first_col, int end_col, bool with_pointer) {
    if (out == nullptr || y < 0 || y >= kScreenHeight) return;
    if (first_col < 0) first_col = 0;
    if (end_col > kScreenWidth) end_col = kScreenWidth;
    std::uint8_t line[kScreenWidth];
    const std::uint8_t* row = composed_row(y, with_pointer && mouse().visible(), line);
    std::uint32_t lookup[kColourCount];
    for (int i = 0; i < 16; ++i) lookup[i] = xrgb(std::uint8_t(i));
    for (int x = first_col; x < end_col; ++x) *out++ = lookup[colour_index(row[x])];
}

void compose_indices(std::uint8_t* out, bool with_pointer) {
    if (out == nullptr) return;
    compose(with_pointer, [&](int y, const std::uint8_t* row) {
        std::uint8_t* dest = out + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) dest[x] = row[x] & 15;
    });
}

void compose_rgba(std::uint8_t* out, bool with_pointer) {
    if (out == nullptr) return;
    compose(with_pointer, [&](int y, const std::uint8_t* row) {
        std::uint8_t* dest = out + static_cast<std::ptrdiff_t>(y) * kScreenWidth * 4;
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb& c = kPalette[colour_index(row[x])];
            dest[4 * x + 0] = c.r;
            dest[4 * x + 1] = c.g;
            dest[4 * x + 2] = c.b;
            dest[4 * x + 3] = 255;
        }
    });
}

}  // namespace platform
