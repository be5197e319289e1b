#include "platform/screen/screen_hash.h"

#include "platform/screen/framebuffer.h"

namespace platform {

namespace {

constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kPrime = 0x100000001b3ull;
constexpr int kHashDigits = 16;

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// A replay checks the screen on every line of a recording, most often a
// screen nothing was drawn on since the last check: the hash is taken anew
// only when the screen's generation moved (it does on every write).
std::uint64_t screen_hash() {
    static std::uint64_t hashed_generation = 0, hash = 0;
    static bool hashed = false;
    const std::uint64_t generation = screen().generation();
    if (!hashed || generation != hashed_generation) {
        hash = screen_hash(screen());
        hashed_generation = generation;
        hashed = true;
    }
    return hash;
}

std::uint64_t screen_hash(const Framebuffer& pixels) {
    std::uint64_t hash = kOffsetBasis;
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint8_t* row = pixels.row(y);
        // XOR comes before the multiply, which wraps modulo 2^64; swapping them would no longer
        // match hashes already in scripts.
        for (int x = 0; x < kScreenWidth; ++x) hash = (hash ^ row[x]) * kPrime;
    }
    return hash;
}

std::string hash_text(std::uint64_t hash) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(kHashDigits, '0');
    // Fills from the right, lowest four bits first, so leading zeros stay: 0x2f gives fourteen
    // zeros, then 2f.
    for (int i = kHashDigits - 1; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kHex[hash & 15];
    return text;
}

bool read_hash_text(std::string_view text, std::uint64_t& out) {
    // Sixteen digits fill 64 bits exactly, so the shift below loses none.
    if (text.size() != kHashDigits) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        const int d = digit_value(c);
        if (d < 0) return false;
        value = value << 4 | static_cast<std::uint64_t>(d);
    }
    // Set only once every digit has passed; a failed read leaves the caller's value alone.
    out = value;
    return true;
}

}  // namespace platform
