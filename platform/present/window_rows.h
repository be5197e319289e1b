// Rows of palette indices written as window pixels at a whole scale, in wide
// chunks: sixteen indices at a time go through the palette, each widened
// `scale` times, and every chunk is stored straight into each of the
// `scale` window rows that show the screen row, nothing read back. With
// AVX-512 (not on Windows, see window_rows.cpp) the sixteen palette words
// are one register and a permute of it is sixteen window words; with SSSE3
// (any x86-64 of the last fifteen years) the palette is one 16-byte table
// per byte of its words, looked up by byte shuffles; elsewhere the portable
// conversion of platform/frame does the same pixels. A whole picture is written with streaming stores, which need
// not read the window's lines first and leave the caches alone, as a bare
// program's fill does; a few boxes go through the caches, where the next
// present compares with them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/screen/framebuffer.h"

namespace platform {

// How the window's words are stored.
enum class RowStores {
    cached,    // plain stores: a few boxes, compared with again soon
    streamed,  // a whole picture, past the caches
};

// Which conversion a writer uses: the best this machine has, or (for the
// tests, which hold each against the plain one-pixel-at-a-time loop) one
// asked for.
enum class RowPath { portable, ssse3, avx512 };
bool row_path_available(RowPath path);
RowPath best_row_path();

// Writes screen rows at one scale (1 <= scale) with `or_bits` added to every
// word (an alpha channel). Streamed stores are made visible to every reader
// by the time the writer is gone, before the pixels are handed on.
class RowWriter {
public:
    RowWriter(int scale, std::uint32_t or_bits, RowStores stores, RowPath path = best_row_path());
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;
    ~RowWriter();

    // `count` palette indices (only their low four bits count) as
    // 0x00RRGGBB words, each `scale` times across, into `rows` window rows,
    // the first at `out`, each `pitch` words after the last.
    void write(const std::uint8_t* indices, int count, std::uint32_t* out, std::ptrdiff_t pitch, int rows) const;

private:
    int scale_;
    std::uint32_t or_bits_;
    RowStores stores_;
    RowPath path_;
    // The palette's words with or_bits: whole, and byte by byte (byte b of
    // each colour's word, in memory order).
    alignas(64) std::array<std::uint32_t, kColourCount> words_{};
    alignas(16) std::array<std::array<std::uint8_t, kColourCount>, 4> bytes_{};
};

}  // namespace platform
