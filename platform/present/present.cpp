// Composing the screen into a window's pixels, whole or box by box.
#include "platform/present/present.h"

#include <algorithm>
#include <optional>

#include "platform/frame/frame_compose.h"
#include "platform/present/window_rows.h"

namespace platform {

namespace {

constexpr std::uint32_t kColourBits = 0x00FFFFFF;

std::uint32_t* window_row(const WindowPixels& w, int wy) {
    return w.pixels + static_cast<std::ptrdiff_t>(wy) * w.pitch;
}

// Writes the composed palette indices[0 .. end - first) of screen row y,
// columns first .. end - 1, at a whole scale: converted and widened in wide
// chunks, each stored into all the scale window rows that show the row.
void write_scaled(const RowWriter& writer, const WindowPixels& w, const ScreenPlacement& p, int scale, int y, int first,
                  int end, const std::uint8_t* indices) {
    std::uint32_t* out = window_row(w, p.y + y * scale) + p.x + first * scale;
    writer.write(indices, end - first, out, w.pitch, scale);
}

// One box at a whole scale: composed a row at a time, compared with what the
// window shows, written where it differs. Returns the screen pixels written.
PixelBox present_box_scaled(const WindowPixels& w, const ScreenPlacement& p, int scale, const PixelBox& box) {
    std::uint8_t arrow_line[kScreenWidth];
    std::uint32_t line[kScreenWidth];
    PixelBox written;
    const int width = box.right - box.left;
    std::optional<RowWriter> writer;  // made when a row at a scale above 1 differs
    for (int y = box.top; y < box.bottom; ++y) {
        const std::uint8_t* indices = composed_indices(y, true, arrow_line) + box.left;
        indices_to_xrgb(indices, width, line, 1, 0);
        const std::uint32_t* shown = window_row(w, p.y + y * scale) + p.x + box.left * scale;
        int first = 0;
        while (first < width && (shown[first * scale] & kColourBits) == line[first]) ++first;
        if (first == width) continue;
        int end = width;
        while ((shown[(end - 1) * scale] & kColourBits) == line[end - 1]) --end;
        if (scale == 1) {
            // The row is converted already: copied, with the extra bits.
            std::uint32_t* out = window_row(w, p.y + y) + p.x + box.left;
            for (int x = first; x < end; ++x) out[x] = line[x] | w.or_bits;
        } else {
            if (!writer) writer.emplace(scale, w.or_bits, RowStores::cached);
            write_scaled(*writer, w, p, scale, y, box.left + first, box.left + end, indices + first);
        }
        written = box_union(written, {box.left + first, y, box.left + end, y + 1});
    }
    return written;
}

// A shrunk picture: each window pixel that shows part of the box gets the
// screen pixel it shows (the rule of ScreenPlacement), written without a
// compare. Returns the box.
PixelBox present_box_shrunk(const WindowPixels& w, const ScreenPlacement& p, const PixelBox& box) {
    const PixelBox out = p.window_box(box);
    std::uint32_t line[kScreenWidth];
    for (int wy = out.top; wy < out.bottom; ++wy) {
        compose_xrgb_row(line, p.screen_row(wy), 0, kScreenWidth, true);
        std::uint32_t* row = window_row(w, wy);
        for (int wx = out.left; wx < out.right; ++wx) row[wx] = line[p.screen_column(wx)] | w.or_bits;
    }
    return box;
}

PixelBox clip_to_screen(const PixelBox& b) {
    return {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, kScreenWidth),
            std::min(b.bottom, kScreenHeight)};
}

}  // namespace

WrittenBoxes present_picture(const WindowPixels& w, const ScreenPlacement& p) {
    const int scale = p.scale();
    const PixelBox screen_box{0, 0, kScreenWidth, kScreenHeight};
    if (scale >= 1) {
        // Nothing to compare: each row composed and widened straight into
        // the window, past the caches, as nothing here reads it back.
        const RowWriter writer(scale, w.or_bits, RowStores::streamed);
        std::uint8_t arrow_line[kScreenWidth];
        for (int y = 0; y < kScreenHeight; ++y)
            write_scaled(writer, w, p, scale, y, 0, kScreenWidth, composed_indices(y, true, arrow_line));
    } else {
        present_box_shrunk(w, p, screen_box);
    }
    WrittenBoxes result;
    result.boxes[0] = p.window_box(screen_box);
    result.count = 1;
    return result;
}

WrittenBoxes present_all(const WindowPixels& w, const ScreenPlacement& p) {
    // The bars: rows above and below the picture, columns left and right.
    for (int wy = 0; wy < w.height; ++wy) {
        std::uint32_t* row = window_row(w, wy);
        if (wy < p.y || wy >= p.y + p.h) {
            std::fill(row, row + w.width, w.or_bits);
        } else {
            std::fill(row, row + std::max(p.x, 0), w.or_bits);
            std::fill(row + std::min(p.x + p.w, w.width), row + w.width, w.or_bits);
        }
    }
    present_picture(w, p);
    WrittenBoxes result;
    result.boxes[0] = {0, 0, w.width, w.height};
    result.count = 1;
    return result;
}

WrittenBoxes present_boxes(const WindowPixels& w, const ScreenPlacement& p, const DirtyBoxes& boxes) {
    WrittenBoxes result;
    const int scale = p.scale();
    for (const PixelBox& asked : boxes) {
        const PixelBox box = clip_to_screen(asked);
        if (box.empty()) continue;
        const PixelBox written = scale >= 1 ? present_box_scaled(w, p, scale, box) : present_box_shrunk(w, p, box);
        if (written.empty()) continue;
        const PixelBox out = p.window_box(written);
        if (!out.empty() && result.count < static_cast<int>(result.boxes.size())) result.boxes[result.count++] = out;
    }
    return result;
}

bool covers_screen(const DirtyBoxes& boxes) {
    for (const PixelBox& b : boxes)
        if (b.left <= 0 && b.top <= 0 && b.right >= kScreenWidth && b.bottom >= kScreenHeight) return true;
    return false;
}

}  // namespace platform
