// Palette indices to window rows, sixteen at a time where the machine can.
#include "platform/present/window_rows.h"

#include <algorithm>
#include <cstring>

#include "platform/frame/frame_compose.h"
#include "platform/present/scaling.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VOVOREV_WIDE_ROWS 1
#define VOVOREV_SSSE3 __attribute__((target("ssse3")))
#define VOVOREV_AVX512 __attribute__((target("avx512f")))
#endif

namespace platform {

namespace {

constexpr int kChunk = 16;  // indices a register holds, and words a chunk of output makes

// For every scale, the byte shuffles that widen sixteen indices into
// `scale` registers of sixteen: register k, byte j takes index (16 k + j) / scale.
struct WidenTable {
    std::uint8_t at[kMaxWindowScale + 1][kMaxWindowScale][kChunk];
};
constexpr WidenTable make_widen_table() {
    WidenTable t{};
    for (int s = 1; s <= kMaxWindowScale; ++s)
        for (int k = 0; k < s; ++k)
            for (int j = 0; j < kChunk; ++j) t.at[s][k][j] = static_cast<std::uint8_t>((kChunk * k + j) / s);
    return t;
}
alignas(16) constexpr WidenTable kWiden = make_widen_table();

// Streaming stores need every row aligned to the store's width.
bool aligned_rows(const std::uint32_t* out, std::ptrdiff_t pitch, int rows, std::size_t bytes) {
    const auto pitch_bytes = static_cast<std::size_t>(pitch) * sizeof(std::uint32_t);
    return reinterpret_cast<std::uintptr_t>(out) % bytes == 0 && (rows == 1 || pitch_bytes % bytes == 0);
}

void write_portable(const std::uint8_t* indices, int count, int scale, std::uint32_t or_bits, std::uint32_t* out,
                    std::ptrdiff_t pitch, int rows) {
    indices_to_xrgb(indices, count, out, scale, or_bits);
    const std::size_t bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(count) * static_cast<std::size_t>(scale);
    for (int r = 1; r < rows; ++r) std::memcpy(out + r * pitch, out, bytes);
}

#if VOVOREV_WIDE_ROWS

// SSSE3: every x86-64 of the last fifteen years.
bool cpu_has_ssse3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
}

// AVX-512 where the processor and the system have it (the check includes
// the system's saving of the wide registers). Not on Windows: GCC keeps the
// stack there aligned to 16 bytes only, and may spill a 64-byte register to
// it with an aligned store (its bug 54412).
bool cpu_has_avx512() {
#if defined(_WIN32)
    return false;
#else
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
#endif
}

// Register k of the `scale` that sixteen indices widen into.
VOVOREV_SSSE3 inline __m128i widened(__m128i sixteen, int scale, int k) {
    if (scale == 1) return sixteen;
    return _mm_shuffle_epi8(sixteen, _mm_load_si128(reinterpret_cast<const __m128i*>(kWiden.at[scale][k])));
}

// ---- SSSE3: a 16-byte table per byte of the palette's words ----

struct ByteTables {
    __m128i byte[4];  // byte b of the word of each colour
};

VOVOREV_SSSE3 inline ByteTables load_tables(const std::array<std::array<std::uint8_t, kColourCount>, 4>& bytes) {
    ByteTables t;
    for (int b = 0; b < 4; ++b)
        t.byte[b] = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes[std::size_t(b)].data()));
    return t;
}

// Sixteen indices through the tables: four registers of words, pixels
// 0-3, 4-7, 8-11 and 12-15.
VOVOREV_SSSE3 inline void look_up(const ByteTables& t, __m128i indices, __m128i (&words)[4]) {
    const __m128i low = _mm_and_si128(indices, _mm_set1_epi8(kColourCount - 1));
    const __m128i b0 = _mm_shuffle_epi8(t.byte[0], low), b1 = _mm_shuffle_epi8(t.byte[1], low);
    const __m128i b2 = _mm_shuffle_epi8(t.byte[2], low), b3 = _mm_shuffle_epi8(t.byte[3], low);
    const __m128i low01 = _mm_unpacklo_epi8(b0, b1), high01 = _mm_unpackhi_epi8(b0, b1);
    const __m128i low23 = _mm_unpacklo_epi8(b2, b3), high23 = _mm_unpackhi_epi8(b2, b3);
    words[0] = _mm_unpacklo_epi16(low01, low23);
    words[1] = _mm_unpackhi_epi16(low01, low23);
    words[2] = _mm_unpacklo_epi16(high01, high23);
    words[3] = _mm_unpackhi_epi16(high01, high23);
}

// One chunk of sixteen words into each row.
template <bool Stream>
VOVOREV_SSSE3 inline void put_chunk(std::uint32_t* at, std::ptrdiff_t pitch, int rows, const __m128i (&chunk)[4]) {
    for (int r = 0; r < rows; ++r, at += pitch)
        for (int i = 0; i < 4; ++i) {
            if (Stream)
                _mm_stream_si128(reinterpret_cast<__m128i*>(at) + i, chunk[i]);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at) + i, chunk[i]);
        }
}

// The row's last indices, fewer than sixteen: plain stores, the last chunk
// only as far as the row goes.
VOVOREV_SSSE3 void row_end_ssse3(const ByteTables& t, const std::uint8_t* indices, int count, int scale,
                                 std::uint32_t* out, std::ptrdiff_t pitch, int rows) {
    alignas(16) std::uint8_t rest[kChunk] = {};
    std::memcpy(rest, indices, static_cast<std::size_t>(count));
    const __m128i sixteen = _mm_load_si128(reinterpret_cast<const __m128i*>(rest));
    for (int k = 0, left = count * scale; left > 0; ++k, out += kChunk, left -= kChunk) {
        __m128i words[4];
        look_up(t, widened(sixteen, scale, k), words);
        if (left >= kChunk) {
            put_chunk<false>(out, pitch, rows, words);
            continue;
        }
        alignas(16) std::uint32_t spill[kChunk];
        for (int i = 0; i < 4; ++i) _mm_store_si128(reinterpret_cast<__m128i*>(spill) + i, words[i]);
        std::uint32_t* row = out;
        for (int r = 0; r < rows; ++r, row += pitch) std::memcpy(row, spill, sizeof(std::uint32_t) * std::size_t(left));
    }
}

template <bool Stream>
VOVOREV_SSSE3 void rows_ssse3(const ByteTables& t, const std::uint8_t* indices, int count, int scale,
                              std::uint32_t* out, std::ptrdiff_t pitch, int rows) {
    int i = 0;
    __m128i words[4];
    if (scale == 1 && rows == 1) {
        for (; i + kChunk <= count; i += kChunk) {
            look_up(t, _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i)), words);
            put_chunk<Stream>(out + i, 0, 1, words);
        }
    } else {
        for (; i + kChunk <= count; i += kChunk) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
            std::uint32_t* at = out + std::ptrdiff_t(i) * scale;
            for (int k = 0; k < scale; ++k, at += kChunk) {
                look_up(t, widened(sixteen, scale, k), words);
                put_chunk<Stream>(at, pitch, rows, words);
            }
        }
    }
    if (i < count) row_end_ssse3(t, indices + i, count - i, scale, out + std::ptrdiff_t(i) * scale, pitch, rows);
}

// ---- AVX-512: the palette's sixteen words in one register ----

// Sixteen indices through the palette; the permute takes each index's low
// four bits, as colour_index does.
VOVOREV_AVX512 inline __m512i look_up_512(__m512i palette, __m128i indices) {
    constexpr __mmask16 kAll = 0xFFFF;
    return _mm512_maskz_permutexvar_epi32(kAll, _mm512_maskz_cvtepu8_epi32(kAll, indices), palette);
}

template <bool Stream>
VOVOREV_AVX512 inline void put_512(std::uint32_t* row, std::ptrdiff_t pitch, int rows, __m512i pixels) {
    for (int r = 0; r < rows; ++r, row += pitch) {
        if (Stream)
            _mm512_stream_si512(reinterpret_cast<__m512i*>(row), pixels);
        else
            _mm512_storeu_si512(row, pixels);
    }
}

// The row's last indices, fewer than sixteen: masked stores, the last one partial.
VOVOREV_AVX512 void row_end_512(__m512i palette, const std::uint8_t* indices, int count, int scale, std::uint32_t* out,
                                std::ptrdiff_t pitch, int rows) {
    alignas(16) std::uint8_t rest[kChunk] = {};
    std::memcpy(rest, indices, static_cast<std::size_t>(count));
    const __m128i sixteen = _mm_load_si128(reinterpret_cast<const __m128i*>(rest));
    for (int k = 0, left = count * scale; left > 0; ++k, out += kChunk, left -= kChunk) {
        const __m512i pixels = look_up_512(palette, widened(sixteen, scale, k));
        const auto part = static_cast<__mmask16>(left >= kChunk ? 0xFFFF : (1u << left) - 1);
        std::uint32_t* row = out;
        for (int r = 0; r < rows; ++r, row += pitch) _mm512_mask_storeu_epi32(row, part, pixels);
    }
}

template <bool Stream>
VOVOREV_AVX512 void rows_avx512(const std::uint32_t* words, const std::uint8_t* indices, int count, int scale,
                                std::uint32_t* out, std::ptrdiff_t pitch, int rows) {
    const __m512i palette = _mm512_load_si512(words);
    int i = 0;
    if (scale == 1 && rows == 1) {
        for (; i + kChunk <= count; i += kChunk)
            put_512<Stream>(out + i, 0, 1,
                            look_up_512(palette, _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i))));
    } else {
        for (; i + kChunk <= count; i += kChunk) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
            std::uint32_t* at = out + std::ptrdiff_t(i) * scale;
            for (int k = 0; k < scale; ++k, at += kChunk)
                put_512<Stream>(at, pitch, rows, look_up_512(palette, widened(sixteen, scale, k)));
        }
    }
    if (i < count) row_end_512(palette, indices + i, count - i, scale, out + std::ptrdiff_t(i) * scale, pitch, rows);
}

#endif  // VOVOREV_WIDE_ROWS

}  // namespace

bool row_path_available(RowPath path) {
#if VOVOREV_WIDE_ROWS
    static const bool ssse3 = cpu_has_ssse3(), avx512 = cpu_has_avx512();
    if (path == RowPath::avx512) return avx512;
    if (path == RowPath::ssse3) return ssse3;
#endif
    return path == RowPath::portable;
}

RowPath best_row_path() {
    for (const RowPath path : {RowPath::avx512, RowPath::ssse3})
        if (row_path_available(path)) return path;
    return RowPath::portable;
}

RowWriter::RowWriter(int scale, std::uint32_t or_bits, RowStores stores, RowPath path)
    : scale_(std::max(scale, 1)), or_bits_(or_bits), stores_(stores), path_(path) {
    if (!row_path_available(path_) || scale_ > kMaxWindowScale) path_ = RowPath::portable;
    for (std::size_t c = 0; c < words_.size(); ++c) {
        const Rgb& rgb = kPalette[c];
        words_[c] = (std::uint32_t(rgb.r) << 16 | std::uint32_t(rgb.g) << 8 | rgb.b) | or_bits;
        for (std::size_t b = 0; b < bytes_.size(); ++b) bytes_[b][c] = static_cast<std::uint8_t>(words_[c] >> (8 * b));
    }
}

RowWriter::~RowWriter() {
#if VOVOREV_WIDE_ROWS
    if (stores_ == RowStores::streamed && path_ != RowPath::portable) _mm_sfence();
#endif
}

void RowWriter::write(const std::uint8_t* indices, int count, std::uint32_t* out, std::ptrdiff_t pitch,
                      int rows) const {
    if (count <= 0 || rows <= 0) return;
#if VOVOREV_WIDE_ROWS
    const bool stream = stores_ == RowStores::streamed;
    const std::uint32_t* palette = words_.data();
    switch (path_) {
        case RowPath::avx512:
            if (!stream) return rows_avx512<false>(palette, indices, count, scale_, out, pitch, rows);
            if (aligned_rows(out, pitch, rows, 64))
                return rows_avx512<true>(palette, indices, count, scale_, out, pitch, rows);
            [[fallthrough]];  // SSSE3 comes with every AVX-512 machine
        case RowPath::ssse3:
            if (stream && aligned_rows(out, pitch, rows, 16))
                return rows_ssse3<true>(load_tables(bytes_), indices, count, scale_, out, pitch, rows);
            return rows_ssse3<false>(load_tables(bytes_), indices, count, scale_, out, pitch, rows);
        case RowPath::portable: break;
    }
#endif
    write_portable(indices, count, scale_, or_bits_, out, pitch, rows);
}

}  // namespace platform
