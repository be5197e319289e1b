// The PNG encoder behind png_file.cpp: the screen as a 640 x 480, 8-bit
// RGB PNG, written here rather than through a PNG library. A screen is
// large areas of one colour and rows that repeat the row above, which a
// deflate stream of fixed codes with matches at two distances only (the
// pixel before, the pixel above) packs into a few kilobytes, in one quick
// pass; and a run that takes no picture loads no library for it.
#include "platform/present/png_encode.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kRowBytes = 1 + kScreenWidth * 3;  // the filter byte, then R, G, B a pixel
constexpr int kPixelBytes = 3;
constexpr int kMaxMatch = 258;

// ---- checksums: CRC-32 of each chunk, Adler-32 of the image data ----------

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();

std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Adler-32 taken a whole image row at a time: a row of n bytes p[0..n)
// adds S = sum p[i] to a, and n a + sum (n - i) p[i] to b. A row like the
// one before adds what that one added, with nothing read again.
constexpr std::uint32_t kAdlerBase = 65521;

struct RowSums {
    std::uint64_t plain = 0, weighted = 0;
};

// The sums of image row y from its palette indices, a third of its bytes:
// the filter byte is 0, and pixel x's bytes r, g, b stand at 1 + 3x, 2 + 3x
// and 3 + 3x, so it adds r + g + b, and (n - 1 - 3x)(r + g + b) - g - 2b.
RowSums row_sums(int y) {
    struct Terms {
        std::uint32_t sum = 0, tail = 0;
    };
    static const std::array<Terms, kColourCount> terms = [] {
        std::array<Terms, kColourCount> t{};
        for (int i = 0; i < kColourCount; ++i) {
            const Rgb& c = kPalette[std::size_t(i)];
            t[std::size_t(i)] = {std::uint32_t(c.r + c.g + c.b), std::uint32_t(c.g + 2 * c.b)};
        }
        return t;
    }();
    const std::uint8_t* row = screen().row(y);
    std::uint32_t plain = 0, weighted = 0;  // below 640 * 765 and 1921 * 640 * 765
    for (int x = 0; x < kScreenWidth; ++x) {
        const Terms& t = terms[colour_index(row[x])];
        plain += t.sum;
        weighted += std::uint32_t(kRowBytes - 1 - 3 * x) * t.sum - t.tail;
    }
    return {plain, weighted};
}

struct Adler32 {
    std::uint64_t a = 1, b = 0;
    void add_row(const RowSums& row) {
        b = (b + kRowBytes * a + row.weighted) % kAdlerBase;
        a = (a + row.plain) % kAdlerBase;
    }
    std::uint32_t value() const { return std::uint32_t(b << 16 | a); }
};

// ---- deflate with the fixed codes ------------------------------------------

// Bits into bytes, least significant first, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    // count <= 32.
    void put(std::uint32_t bits, int count) {
        buffer_ |= std::uint64_t(bits) << filled_;
        filled_ += count;
        if (filled_ < 32) return;
        for (int i = 0; i < 4; ++i) out_.push_back(std::uint8_t(buffer_ >> (8 * i)));
        buffer_ >>= 32;
        filled_ -= 32;
    }
    void flush() {
        for (; filled_ > 0; filled_ -= 8, buffer_ >>= 8) out_.push_back(std::uint8_t(buffer_));
        buffer_ = 0;
        filled_ = 0;
    }

private:
    Bytes& out_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;
};

// A code of the fixed tables, its bits in the order they are written.
struct Code {
    std::uint32_t bits = 0;
    int count = 0;
};

// A Huffman code goes most significant bit first.
constexpr Code huffman(std::uint32_t code, int length) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
    return {reversed, length};
}

// A literal/length symbol in the fixed code.
constexpr Code symbol_code(int symbol) {
    if (symbol < 144) return huffman(std::uint32_t(0x30 + symbol), 8);
    if (symbol < 256) return huffman(std::uint32_t(0x190 + symbol - 144), 9);
    if (symbol < 280) return huffman(std::uint32_t(symbol - 256), 7);
    return huffman(std::uint32_t(0xC0 + symbol - 280), 8);
}

constexpr std::array<Code, 288> kSymbols = [] {
    std::array<Code, 288> t{};
    for (int s = 0; s < 288; ++s) t[std::size_t(s)] = symbol_code(s);
    return t;
}();

void put_symbol(BitWriter& w, int symbol) {
    w.put(kSymbols[std::size_t(symbol)].bits, kSymbols[std::size_t(symbol)].count);
}

constexpr std::uint16_t kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                           33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The last table entry whose base is at most `value`.
template <std::size_t N>
constexpr int code_for(const std::uint16_t (&base)[N], int value) {
    int i = int(N) - 1;
    while (base[i] > value) --i;
    return i;
}

// A whole match, its length's code and extra bits, then its distance's: at
// most 8 + 5 + 5 + 13 bits.
constexpr Code match_code(int length, int distance) {
    const int l = code_for(kLengthBase, length);
    const int d = code_for(kDistanceBase, distance);
    Code c = symbol_code(257 + l);
    const Code parts[] = {{std::uint32_t(length - kLengthBase[l]), kLengthExtra[l]},
                          huffman(std::uint32_t(d), 5),
                          {std::uint32_t(distance - kDistanceBase[d]), kDistanceExtra[d]}};
    for (const Code& part : parts) {
        c.bits |= part.bits << c.count;
        c.count += part.count;
    }
    return c;
}

// The two distances the writer uses, each with every match length.
template <int Distance>
constexpr std::array<Code, kMaxMatch + 1> kMatches = [] {
    std::array<Code, kMaxMatch + 1> t{};
    for (int n = 3; n <= kMaxMatch; ++n) t[std::size_t(n)] = match_code(n, Distance);
    return t;
}();

void put_match(BitWriter& w, int length, int distance) {
    const Code& c =
        distance == kPixelBytes ? kMatches<kPixelBytes>[std::size_t(length)] : kMatches<kRowBytes>[std::size_t(length)];
    w.put(c.bits, c.count);
}

// `pixels` whole pixels (3 bytes each) that repeat the bytes `distance`
// before them, as matches of at most 85 pixels: every match a whole number
// of pixels, so none is shorter than deflate's shortest.
void put_pixel_match(BitWriter& w, int pixels, int distance) {
    constexpr int kMostPixels = kMaxMatch / kPixelBytes;
    for (; pixels > 0; pixels -= kMostPixels) put_match(w, kPixelBytes * std::min(pixels, kMostPixels), distance);
}

// How many pixels from x on have the colour of those in `other` (same
// columns).
int same_run(const std::uint8_t* row, const std::uint8_t* other, int x) {
    int n = 0;
    while (x + n < kScreenWidth && colour_index(row[x + n]) == colour_index(other[x + n])) ++n;
    return n;
}

// How many pixels from x on have the colour of pixel x - 1.
int colour_run(const std::uint8_t* row, int x) {
    int n = 0;
    while (x + n < kScreenWidth && colour_index(row[x + n]) == colour_index(row[x - 1])) ++n;
    return n;
}

// Image row y, whose bytes `bytes` are written out: the filter byte, then
// each pixel either as its three bytes or inside a match with the pixels
// just before it (one colour's run) or above it, whichever reaches
// further; a row like the last (`as_above`) is one match with it. Runs are
// found on the palette indices, a third of the bytes.
void deflate_row(BitWriter& w, int y, const std::uint8_t* bytes, bool as_above) {
    const std::uint8_t* row = screen().row(y);
    const std::uint8_t* above = y > 0 ? screen().row(y - 1) : nullptr;
    put_symbol(w, bytes[0]);
    if (as_above) return put_pixel_match(w, kScreenWidth, kRowBytes);
    for (int x = 0; x < kScreenWidth;) {
        const int up = above != nullptr ? same_run(row, above, x) : 0;
        const int left = x > 0 ? colour_run(row, x) : 0;
        if (up == 0 && left == 0) {
            for (int k = 1; k <= kPixelBytes; ++k) put_symbol(w, bytes[kPixelBytes * x + k]);
            ++x;
            continue;
        }
        put_pixel_match(w, std::max(up, left), left >= up ? kPixelBytes : kRowBytes);
        x += std::max(up, left);
    }
}

// One screen row as the PNG holds it: filter 0 (none), then 8-bit RGB.
void image_row(int y, std::uint8_t* out) {
    const std::uint8_t* src = screen().row(y);
    out[0] = 0;
    for (int x = 0; x < kScreenWidth; ++x) {
        const Rgb& c = kPalette[colour_index(src[x])];
        out[1 + 3 * x] = c.r;
        out[2 + 3 * x] = c.g;
        out[3 + 3 * x] = c.b;
    }
}

// The image data as a zlib stream: one final block of fixed codes.
Bytes image_data() {
    Bytes out = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
    BitWriter w(out);
    w.put(1, 1);  // the final block
    w.put(1, 2);  // fixed codes
    std::uint8_t bytes[kRowBytes];
    Adler32 adler;
    RowSums sums;
    for (int y = 0; y < kScreenHeight; ++y) {
        const bool as_above = y > 0 && std::memcmp(screen().row(y), screen().row(y - 1), kScreenWidth) == 0;
        if (!as_above) {
            image_row(y, bytes);
            sums = row_sums(y);
        }
        adler.add_row(sums);
        deflate_row(w, y, bytes, as_above);
    }
    put_symbol(w, 256);  // end of block
    w.flush();
    const std::uint32_t sum = adler.value();
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(sum >> shift));
    return out;
}

// ---- the file -----------------------------------------------------------------

void put_u32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void put_chunk(Bytes& out, const char (&type)[5], const Bytes& data) {
    put_u32(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, crc32(&out[start], out.size() - start));
}

Bytes png_bytes() {
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put_u32(header, kScreenWidth);
    put_u32(header, kScreenHeight);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, not interlaced
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", image_data());
    put_chunk(file, "IEND", {});
    return file;
}

}  // namespace

bool write_screen_png_data(std::FILE* file, int& error) {
    const Bytes bytes = png_bytes();
    error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
    error = errno != 0 ? errno : EIO;
    return false;
}

}  // namespace platform
