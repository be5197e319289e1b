// The picture a host shows: the screen through the palette, with the mouse
// driver's arrow laid over the copy (never over the framebuffer).
#include "platform/frame/frame_compose.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/devices/mouse_driver.h"
#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

// The arrow, hot spot at its top-left pixel: 'X' black outline, 'o' white
// fill, ' ' lets the screen show through.
// clang-format off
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
// clang-format on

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
        if (cell == 'X')
            line[x] = kOutline;
        else if (cell == 'o')
            line[x] = kFill;
    }
    return line;
}

// The palette indices of `count` screen bytes (their low four bits), eight
// at a time: a whole frame goes through here for each video frame.
void low_nibbles(const std::uint8_t* in, int count, std::uint8_t* out) {
    constexpr std::uint64_t kLow = 0x0f0f0f0f0f0f0f0fULL;
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, in + x, sizeof eight);
        eight &= kLow;
        std::memcpy(out + x, &eight, sizeof eight);
    }
    for (; x < count; ++x) out[x] = in[x] & 15;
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

// Two neighbouring pixels' words, for every pair of palette indices: entry
// a | b << 4 holds a's word, then b's, as they lie in memory.
struct PixelPair {
    std::uint32_t words[2];
};
using PairTable = std::array<PixelPair, kColourCount * kColourCount>;

// A pixel's R, G, B and opaque A bytes, in that order in memory, as one word.
std::uint32_t rgba(std::uint8_t index) {
    const Rgb& c = kPalette[colour_index(index)];
    const std::uint8_t bytes[4] = {c.r, c.g, c.b, 255};
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

template <std::uint32_t (*Word)(std::uint8_t) = xrgb>
const PairTable& pair_table() {
    static const PairTable table = [] {
        PairTable t{};
        for (int i = 0; i < kColourCount * kColourCount; ++i)
            t[std::size_t(i)] = {{Word(std::uint8_t(i & 15)), Word(std::uint8_t(i >> 4))}};
        return t;
    }();
    return table;
}

// Scale 1: a 64-bit load and store a pair of pixels.
void convert_pairs(const std::uint8_t* in, int count, std::uint32_t* out, std::uint32_t or_bits,
                   const PairTable& pairs = pair_table()) {
    const std::uint64_t extra = std::uint64_t(or_bits) << 32 | or_bits;
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        std::uint64_t two = 0;
        std::memcpy(&two, pairs[std::size_t(colour_index(in[i]) | colour_index(in[i + 1]) << 4)].words, sizeof two);
        two |= extra;
        std::memcpy(out + i, &two, sizeof two);
    }
    if (i < count) {
        const std::uint32_t one = pairs[colour_index(in[i])].words[0] | or_bits;
        std::memcpy(out + i, &one, sizeof one);
    }
}

// Scale S, known when compiled: each word stored S times in a row, which
// the compiler turns into a few wide stores.
template <int S>
void convert_scaled(const std::uint8_t* in, int count, std::uint32_t* out, std::uint32_t or_bits) {
    const PairTable& pairs = pair_table();
    for (int i = 0; i < count; ++i, out += S) {
        const std::uint32_t v = pairs[colour_index(in[i])].words[0] | or_bits;
        for (int k = 0; k < S; ++k) out[k] = v;
    }
}

void convert_any_scale(const std::uint8_t* in, int count, std::uint32_t* out, int scale, std::uint32_t or_bits) {
    const PairTable& pairs = pair_table();
    for (int i = 0; i < count; ++i, out += scale)
        std::fill_n(out, scale, pairs[colour_index(in[i])].words[0] | or_bits);
}

}  // namespace

const std::uint8_t* composed_indices(int y, bool with_pointer, std::uint8_t (&line)[kScreenWidth]) {
    return composed_row(y, with_pointer && mouse().visible(), line);
}

void indices_to_xrgb(const std::uint8_t* indices, int count, std::uint32_t* out, int scale, std::uint32_t or_bits) {
    switch (scale) {
        case 1: return convert_pairs(indices, count, out, or_bits);
        case 2: return convert_scaled<2>(indices, count, out, or_bits);
        case 3: return convert_scaled<3>(indices, count, out, or_bits);
        case 4: return convert_scaled<4>(indices, count, out, or_bits);
        default: return convert_any_scale(indices, count, out, scale, or_bits);
    }
}

void compose_xrgb(std::uint32_t* out, int pitch_pixels, bool with_pointer) {
    compose_xrgb_rows(out, pitch_pixels, with_pointer, 0, kScreenHeight);
}

void compose_xrgb_rows(std::uint32_t* out, int pitch_pixels, bool with_pointer, int first_row, int end_row,
                       int first_col, int end_col) {
    if (out == nullptr) return;
    if (first_col < 0) first_col = 0;
    if (end_col > kScreenWidth) end_col = kScreenWidth;
    if (first_col >= end_col) return;
    compose(
        with_pointer,
        [&](int y, const std::uint8_t* row) {
            std::uint32_t* dest = out + static_cast<std::ptrdiff_t>(y) * pitch_pixels;
            convert_pairs(row + first_col, end_col - first_col, dest + first_col, 0);
        },
        first_row, end_row);
}

void compose_xrgb_row(std::uint32_t* out, int y, int first_col, int end_col, bool with_pointer) {
    if (out == nullptr || y < 0 || y >= kScreenHeight) return;
    if (first_col < 0) first_col = 0;
    if (end_col > kScreenWidth) end_col = kScreenWidth;
    if (first_col >= end_col) return;
    std::uint8_t line[kScreenWidth];
    const std::uint8_t* row = composed_indices(y, with_pointer, line);
    convert_pairs(row + first_col, end_col - first_col, out, 0);
}

void compose_indices(std::uint8_t* out, bool with_pointer) {
    compose_indices_box(out, with_pointer, PixelBox{0, 0, kScreenWidth, kScreenHeight});
}

void compose_indices_box(std::uint8_t* out, bool with_pointer, const PixelBox& box) {
    if (out == nullptr) return;
    const int left = std::max(box.left, 0), right = std::min(box.right, kScreenWidth);
    if (left >= right) return;
    compose(
        with_pointer,
        [&](int y, const std::uint8_t* row) {
            std::uint8_t* dest = out + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
            low_nibbles(row + left, right - left, dest + left);
        },
        box.top, box.bottom);
}

void compose_rgba(std::uint8_t* out, bool with_pointer) {
    if (out == nullptr) return;
    // Two pixels' eight bytes a table entry, as for the window's words: a
    // byte at a time took most of the page's first present.
    const PairTable& pairs = pair_table<rgba>();
    compose(with_pointer, [&](int y, const std::uint8_t* row) {
        std::uint8_t* dest = out + static_cast<std::ptrdiff_t>(y) * kScreenWidth * 4;
        convert_pairs(row, kScreenWidth, reinterpret_cast<std::uint32_t*>(dest), 0, pairs);
    });
}

}  // namespace platform
