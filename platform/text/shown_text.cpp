#include "platform/text/shown_text.h"

#include <algorithm>

namespace platform {

namespace {

void append_hex(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

bool continues(std::string_view text, std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
    if (i >= text.size()) return false;
    const auto c = static_cast<unsigned char>(text[i]);
    return c >= low && c <= high;
}

// The length of the printable UTF-8 character at `i` (2 to 4 bytes), or 0:
// a byte that begins none (a stray continuation byte such as a raw 0x9B, an
// 8-bit CSI to some terminals), an overlong or cut sequence, a surrogate,
// or a C1 control (U+0080..U+009F), which terminals that read UTF-8 take as
// controls as they do the 7-bit ones.
std::size_t character_length(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0xC2) return continues(text, i + 1, 0xA0, 0xBF) ? 2 : 0;
    if (c >= 0xC3 && c <= 0xDF) return continues(text, i + 1) ? 2 : 0;
    // The second byte's range: what rules out overlong forms, surrogates
    // and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    std::size_t length = 0;
    if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (!continues(text, i + 1, low, high)) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!continues(text, i + k)) return 0;
    return length;
}

}  // namespace

std::string shown_text(std::string_view text, std::size_t most, bool keep_non_ascii) {
    std::string out;
    const std::size_t n = std::min(text.size(), most);
    std::size_t i = 0;
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = keep_non_ascii && c >= 0x80 ? character_length(text, i) : 0;
        if (length == 0) {
            append_hex(out, c);
            ++i;
        } else if (i + length > n) {
            break;  // cut before the character, never inside it
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    if (i < text.size()) out += "...";
    return out;
}

}  // namespace platform
