// Saving and restoring screen areas. A saved area is laid out as the width
// and the height, two bytes each, low byte first, then one byte (a palette
// index) per pixel, row after row.
//
// A rectangle too large for a 16-bit size has an imagesize of 0, and a
// caller that allocates that many bytes has no room even for the size
// fields. Such a save stores nothing, and the layer remembers the buffer,
// so that its restore does nothing instead of reading a size from it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"

namespace {

constexpr std::int64_t kHeaderBytes = 4;
constexpr std::int64_t kMaxImageBytes = 0xFFFF;

// The byte count of an inclusive rectangle, 0 when it is empty or its image
// would not fit a 16-bit size.
std::int64_t image_bytes(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    if (left > right || top > bottom) return 0;
    const std::int64_t w = right - left + 1;
    const std::int64_t h = bottom - top + 1;
    if (w > kMaxImageBytes || h > kMaxImageBytes) return 0;
    const std::int64_t bytes = kHeaderBytes + w * h;
    return bytes > kMaxImageBytes ? 0 : bytes;
}

std::uint16_t read_u16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
void write_u16(std::uint8_t* p, std::int64_t v) {
    p[0] = std::uint8_t(v & 0xFF);
    p[1] = std::uint8_t((v >> 8) & 0xFF);
}

// How putimage combines a saved pixel with the screen's. Any other op copies.
std::uint8_t combine(int op, std::uint8_t screen, std::uint8_t saved) {
    switch (op) {
        case 1: return screen ^ saved;        // XOR
        case 2: return screen | saved;        // OR
        case 3: return screen & saved;        // AND
        case 4: return std::uint8_t(~saved);  // NOT: the inverted copy
        default: return saved;                // 0: copy
    }
}

// Buffers whose last save stored nothing. A later save that stores an
// image in the same buffer (a block freed and handed out again) takes it
// off the list.
std::unordered_set<const void*>& empty_saves() {
    static std::unordered_set<const void*> buffers;
    return buffers;
}

}  // namespace

std::uint16_t imagesize(int left, int top, int right, int bottom) {
    return static_cast<std::uint16_t>(image_bytes(left, top, right, bottom));
}

void getimage(int left, int top, int right, int bottom, void* buffer) {
    if (buffer == nullptr) return;
    if (image_bytes(left, top, right, bottom) == 0) {
        empty_saves().insert(buffer);
        return;
    }
    empty_saves().erase(buffer);
    const platform::Framebuffer& fb = platform::screen();
    auto* out = static_cast<std::uint8_t*>(buffer);
    const std::int64_t w = std::int64_t(right) - left + 1;
    const std::int64_t h = std::int64_t(bottom) - top + 1;
    write_u16(out, w);
    write_u16(out + 2, h);
    // Row by row: the part on the screen copied, the rest (off the screen)
    // saved as 0.
    std::uint8_t* pixel = out + kHeaderBytes;
    const std::int64_t first_col = std::clamp<std::int64_t>(-std::int64_t(left), 0, w);
    const std::int64_t end_col = std::clamp<std::int64_t>(platform::kScreenWidth - std::int64_t(left), first_col, w);
    for (std::int64_t row = 0; row < h; ++row, pixel += w) {
        const std::int64_t y = top + row;
        if (y < 0 || y >= platform::kScreenHeight || first_col == end_col) {
            std::memset(pixel, 0, std::size_t(w));
            continue;
        }
        std::memset(pixel, 0, std::size_t(first_col));
        std::memcpy(pixel + first_col, fb.row(int(y)) + (left + first_col), std::size_t(end_col - first_col));
        std::memset(pixel + end_col, 0, std::size_t(w - end_col));
    }
}

void putimage(int left, int top, const void* buffer, int op) {
    if (buffer == nullptr || empty_saves().count(buffer) != 0) return;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    const std::int64_t w = read_u16(in);
    const std::int64_t h = read_u16(in + 2);
    if (w == 0 || h == 0) return;
    if (image_bytes(left, top, left + w - 1, top + h - 1) == 0) return;
    platform::Framebuffer& fb = platform::screen();
    const std::int64_t first_col = std::max<std::int64_t>(0, -std::int64_t(left));
    const std::int64_t last_col = std::min<std::int64_t>(w - 1, platform::kScreenWidth - 1 - std::int64_t(left));
    if (first_col > last_col) return;
    for (std::int64_t row = 0; row < h; ++row) {
        const std::int64_t y = top + row;
        if (y < 0 || y >= platform::kScreenHeight) continue;
        std::uint8_t* dest = fb.row_for_writing(int(y), int(left + first_col), int(left + last_col + 1));
        const std::uint8_t* src = in + kHeaderBytes + row * w;
        for (std::int64_t col = first_col; col <= last_col; ++col) {
            const std::int64_t x = left + col;
            dest[x] = platform::colour_index(combine(op, dest[x], platform::colour_index(src[col])));
        }
    }
}
