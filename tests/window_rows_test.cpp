// The wide row writer against the plain one-pixel-at-a-time loop: every way
// of converting this machine has (portable, SSSE3, AVX-512), cached and
// streamed, at every scale, over widths that end inside a chunk, rows that
// start at every word alignment, all sixteen colours and indices with
// their high bits set, with and without an alpha channel. Nothing outside
// the rows' words may be touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/present/scaling.h"
#include "platform/present/window_rows.h"
#include "platform/screen/framebuffer.h"

namespace {

using platform::RowPath;
using platform::RowStores;

constexpr std::uint32_t kUntouched = 0xDEADBEEFu;

std::uint32_t plain_word(std::uint8_t index, std::uint32_t or_bits) {
    const platform::Rgb& c = platform::kPalette[platform::colour_index(index)];
    return (std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b) | or_bits;
}

// Indices that go through all sixteen colours in a different order on
// every row length, some with their high four bits set.
std::vector<std::uint8_t> indices_for(int count) {
    std::vector<std::uint8_t> in(std::size_t(count) + 1);
    for (int i = 0; i < count; ++i) in[std::size_t(i)] = std::uint8_t((i * 7 + count) % 16 | (i % 3 == 0 ? 0xA0 : 0));
    in[std::size_t(count)] = 0x0F;  // past the end: never shown
    return in;
}

struct Case {
    RowPath path;
    RowStores stores;
    int scale, count, offset;  // offset: words from a 64-byte boundary to the first row's start
    std::uint32_t or_bits;
};

std::string describe(const Case& c) {
    static const char* const kPaths[] = {"portable", "ssse3", "avx512"};
    return std::string(kPaths[int(c.path)]) + (c.stores == RowStores::streamed ? " streamed" : " cached") + ", scale " +
           std::to_string(c.scale) + ", " + std::to_string(c.count) + " indices, offset " + std::to_string(c.offset) +
           (c.or_bits != 0 ? ", alpha" : "");
}

// Writes the rows and checks every word of the buffer; returns the number
// of wrong words (the first few reported).
int check(const Case& c) {
    const std::vector<std::uint8_t> in = indices_for(c.count);
    const int row_words = c.count * c.scale;
    // Room between rows: rows on 64-byte boundaries (streamed where asked)
    // when the first is, or a pitch of no alignment at all.
    const std::ptrdiff_t pitch = c.offset % 2 == 0 ? (row_words + 15) / 16 * 16 + 16 : row_words + 21;
    std::vector<std::uint32_t> buffer(std::size_t(pitch) * std::size_t(c.scale) + 64 + 32, kUntouched);
    auto* base = buffer.data();
    while (reinterpret_cast<std::uintptr_t>(base) % 64 != 0) ++base;
    std::uint32_t* out = base + 16 + c.offset;
    {
        const platform::RowWriter writer(c.scale, c.or_bits, c.stores, c.path);
        writer.write(in.data(), c.count, out, pitch, c.scale);
    }
    int wrong = 0;
    for (std::size_t w = 0; w < buffer.size(); ++w) {
        const std::ptrdiff_t at = (buffer.data() + w) - out;
        const std::ptrdiff_t row = at >= 0 ? at / pitch : -1, x = at >= 0 ? at % pitch : -1;
        const bool shown = row >= 0 && row < c.scale && x < row_words;
        const std::uint32_t want = shown ? plain_word(in[std::size_t(x / c.scale)], c.or_bits) : kUntouched;
        if (buffer[w] != want && ++wrong <= 3)
            ADD_FAILURE() << describe(c) << ": word " << x << " of row " << row << " is " << std::hex << buffer[w]
                          << ", the plain loop gives " << want;
    }
    return wrong;
}

TEST(WindowRows, EveryWayOfWritingGivesThePlainLoopsWordsAndNothingElse) {
    int paths = 0;
    for (const RowPath path : {RowPath::portable, RowPath::ssse3, RowPath::avx512}) {
        if (!platform::row_path_available(path)) continue;
        ++paths;
        for (const RowStores stores : {RowStores::cached, RowStores::streamed})
            for (int scale = 1; scale <= platform::kMaxWindowScale; ++scale)
                for (const int count : {1, 2, 3, 15, 16, 17, 31, 33, 100, 637, 640})
                    for (int offset = 0; offset < 16; offset += (scale <= 4 ? 1 : 5))
                        for (const std::uint32_t or_bits : {0u, 0xFF000000u})
                            if (check({path, stores, scale, count, offset, or_bits}) != 0) return;
    }
    EXPECT_GE(paths, 1);
    // The path a present takes is one of those checked.
    EXPECT_TRUE(platform::row_path_available(platform::best_row_path()));
}

// A writer for a path the machine lacks, or for a scale past the widened
// tables, writes the portable way: the same words.
TEST(WindowRows, APathOrScaleBeyondTheMachinesWritesThePortableWay) {
    for (const RowPath path : {RowPath::ssse3, RowPath::avx512}) {
        EXPECT_EQ(check({path, RowStores::streamed, 3, 33, 1, 0}), 0);
        EXPECT_EQ(check({path, RowStores::cached, platform::kMaxWindowScale + 1, 17, 2, 0xFF000000u}), 0);
    }
}

}  // namespace
