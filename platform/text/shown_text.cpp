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

// The lead byte of a UTF-8 C1 control (C2 80..C2 9F): terminals that read
// UTF-8 take those as controls as they do the 7-bit ones.
bool starts_c1_control(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

}  // namespace

std::string shown_text(std::string_view text, std::size_t most, bool keep_non_ascii) {
    std::string out;
    const std::size_t n = std::min(text.size(), most);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (keep_non_ascii && starts_c1_control(text, i)) {
            append_hex(out, c);
            if (++i < n) append_hex(out, static_cast<unsigned char>(text[i]));
        } else if ((c >= 0x20 && c < 0x7F) || (keep_non_ascii && c >= 0x80)) {
            out += static_cast<char>(c);
        } else {
            append_hex(out, c);
        }
    }
    if (text.size() > n) out += "...";
    return out;
}

}  // namespace platform
