// Font 1: the Hershey Roman Triplex glyphs of rowmant.jhf, read at run time
// and drawn as one-pixel lines.
//
// The file format: one record per glyph, ASCII 32..127 in order. A record
// is a five-character glyph number, a three-character vertex count, then
// that many pairs of characters, each character a coordinate offset from
// 'R'. The first pair is the glyph's left and right bound; " R" lifts the
// pen. Records longer than a line go on over the next lines.
//
// The file is checked as a whole before any of it is used: a record with a
// bad header, a count that runs past the end, a character outside the
// coordinate range, or fewer than 96 records rejects the file, and text in
// font 1 is then drawn in the bitmap font at its normal size.
#include "platform/screen/stroked_font.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/screen/bitmap_font.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"
#include "platform/system/system.h"

namespace platform {

namespace {

constexpr const char* kFontFile = "rowmant.jhf";
constexpr int kGlyphCount = 96;  // ASCII 32..127
constexpr int kFirstCode = 32;
constexpr std::size_t kMaxFileBytes = 1 << 20;  // the real file is about 10 KB
// Coordinates are characters '!'..'~' less 'R'; a space is only valid as
// the first half of a pen-up pair.
constexpr int kLowestChar = '!';
constexpr int kHighestChar = '~';

// Design size: at user size 1/1 a Hershey unit is 9/10 of a pixel, and the
// cell top (the y given to outtextxy) is the cap line, Hershey y = -12.
constexpr int kScaleNum = 9;
constexpr int kScaleDen = 10;
constexpr int kCapLine = -12;

struct Vertex {
    std::int8_t x, y;
    bool pen_up;
};

struct Glyph {
    int left = 0, right = 0;
    std::size_t first = 0, count = 0;  // into Font::vertices
};

struct Font {
    Glyph glyphs[kGlyphCount];
    std::vector<Vertex> vertices;
};

enum class Load { not_tried, loaded, failed };

struct FontCache {
    Load state = Load::not_tried;
    Font font;
    std::string search_folder;  // from initgraph; "" is the current directory
    std::string only_file;      // tests: load exactly this file
    std::string_view built_in;  // the text to use when no file is found
};

FontCache& cache() {
    static FontCache c;
    return c;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// A right-aligned decimal field: spaces, then at least one digit.
bool number_field(const std::string& s, std::size_t from, std::size_t width, int& value) {
    std::size_t i = from;
    while (i < from + width && s[i] == ' ') ++i;
    if (i == from + width) return false;
    value = 0;
    for (; i < from + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

bool coordinate(char c, std::int8_t& v) {
    const int u = static_cast<unsigned char>(c);
    if (u < kLowestChar || u > kHighestChar) return false;
    v = static_cast<std::int8_t>(u - 'R');
    return true;
}

bool parse_font(std::string_view text, Font& font) {
    const std::vector<std::string> lines = split_lines(text);
    font.vertices.clear();
    std::size_t next = 0;
    for (int g = 0; g < kGlyphCount; ++g) {
        while (next < lines.size() && blank(lines[next])) ++next;
        if (next == lines.size()) return false;  // truncated
        const std::string& head = lines[next++];
        int number = 0, count = 0;
        if (head.size() < 8 || !number_field(head, 0, 5, number) || !number_field(head, 5, 3, count)) return false;
        if (count < 1) return false;  // not even the bounds
        // The three-digit field keeps this at most 1998 characters.
        const std::size_t wanted = 2 * static_cast<std::size_t>(count);
        std::string data = head.substr(8);
        while (data.size() < wanted) {
            if (next == lines.size()) return false;
            data += lines[next++];
        }
        if (!blank(data.substr(wanted))) return false;

        Glyph& glyph = font.glyphs[g];
        std::int8_t left, right;
        if (!coordinate(data[0], left) || !coordinate(data[1], right) || left > right) return false;
        glyph.left = left;
        glyph.right = right;
        glyph.first = font.vertices.size();
        for (std::size_t i = 2; i < wanted; i += 2) {
            if (data[i] == ' ' && data[i + 1] == 'R') {
                font.vertices.push_back({0, 0, true});
                continue;
            }
            std::int8_t x, y;
            if (!coordinate(data[i], x) || !coordinate(data[i + 1], y)) return false;
            font.vertices.push_back({x, y, false});
        }
        glyph.count = font.vertices.size() - glyph.first;
    }
    return true;
}

bool load_from(const std::string& path, Font& font) {
    std::string text;
    return os::read_regular_file(path, kMaxFileBytes, text) && parse_font(text, font);
}

std::string in_folder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == os::kPathSeparator) return folder + name;
    return folder + os::kPathSeparator + name;
}

// The places to look, in the order stroked_font.h gives.
std::vector<std::string> candidates() {
    std::vector<std::string> paths{in_folder(cache().search_folder, kFontFile)};
    const std::string exe = os::executable_folder();
    if (!exe.empty()) paths.push_back(in_folder(exe, kFontFile));
#ifdef VOVOREV_DATA_FONT_DIR
    const std::string data = VOVOREV_DATA_FONT_DIR;
    if (!data.empty() && data.front() == '/')
        paths.push_back(in_folder(data, kFontFile));
    else if (!exe.empty())
        paths.push_back(in_folder(in_folder(exe, data), kFontFile));
#endif
#ifdef VOVOREV_SYSTEM_FONT_DIR
    paths.push_back(in_folder(VOVOREV_SYSTEM_FONT_DIR, kFontFile));
#endif
    return paths;
}

bool try_load() {
    FontCache& c = cache();
    if (!c.only_file.empty()) return load_from(c.only_file, c.font);
    for (const std::string& path : candidates())
        if (load_from(path, c.font)) return true;
    return !c.built_in.empty() && parse_font(c.built_in, c.font);
}

// round(num / den) with halves away from zero; den > 0. Wide enough for
// any product of an int scale and a text's length in glyph units: only
// magnifications and texts far beyond any screen need it.
__int128 rounded_div_wide(__int128 num, __int128 den) {
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

int clamp_to_int(__int128 v) { return static_cast<int>(std::clamp<__int128>(v, INT_MIN, INT_MAX)); }

}  // namespace

bool stroked_font_ready() {
    FontCache& c = cache();
    if (c.state == Load::not_tried) c.state = try_load() ? Load::loaded : Load::failed;
    return c.state == Load::loaded;
}

void stroked_font_reset_for_tests(const std::string& file) {
    FontCache& c = cache();
    c.state = Load::not_tried;
    c.only_file = file;
    c.font.vertices.clear();
}

bool stroked_font_load_from_bytes(std::string_view bytes) {
    FontCache& c = cache();
    const bool ok = bytes.size() <= kMaxFileBytes && parse_font(bytes, c.font);
    c.state = ok ? Load::loaded : Load::failed;
    if (!ok) c.font.vertices.clear();
    return ok;
}

void stroked_font_set_built_in(std::string_view text) {
    FontCache& c = cache();
    c.built_in = text;
    if (c.state == Load::failed) c.state = Load::not_tried;
}

void stroked_font_set_search_folder(const std::string& folder) {
    FontCache& c = cache();
    if (folder == c.search_folder) return;
    c.search_folder = folder;
    if (c.state == Load::failed) c.state = Load::not_tried;
}

int stroked_coordinate(int origin, std::int64_t units, int mul, int div) {
    // In 64 bits whenever the doubled product fits, as it does for every
    // text on a screen: a division a vertex in hardware, not in software.
    const std::int64_t den = std::int64_t(kScaleDen) * div;
    std::int64_t num = 0, twice = 0;
    if (!__builtin_mul_overflow(units, std::int64_t(kScaleNum) * mul, &num) &&
        !__builtin_mul_overflow(num, 2, &twice) && twice < INT64_MAX - den && twice > -(INT64_MAX - den)) {
        const std::int64_t q = twice >= 0 ? (twice + den) / (2 * den) : -((-twice + den) / (2 * den));
        // |q| < 2^62, so the sum cannot overflow.
        return static_cast<int>(std::clamp<std::int64_t>(origin + q, INT_MIN, INT_MAX));
    }
    return clamp_to_int(origin + rounded_div_wide(__int128(units) * kScaleNum * mul, __int128(den)));
}

namespace {

// One axis of one text's vertices: the same units always land on the same
// pixel, and a text's glyphs use few distinct units, so each is worked out
// (a division) once and looked up after.
class AxisMemo {
public:
    AxisMemo(int origin, int mul, int div) : origin_(origin), mul_(mul), div_(div) {}
    int operator()(std::int64_t units) {
        Slot& slot = slots_[static_cast<std::size_t>(units) & (kSlots - 1)];
        if (!slot.known || slot.units != units) slot = {units, stroked_coordinate(origin_, units, mul_, div_), true};
        return slot.value;
    }

private:
    static constexpr std::size_t kSlots = 128;
    struct Slot {
        std::int64_t units = 0;
        int value = 0;
        bool known = false;
    };
    int origin_, mul_, div_;
    std::array<Slot, kSlots> slots_{};
};

}  // namespace

int stroked_text(int x, int y, const char* text, int mx, int dx, int my, int dy, int colour) {
    if (text == nullptr) return 0;
    const std::uint8_t ink = colour_index(colour);
    if (!stroked_font_ready()) return bitmap_text(x, y, text, ink);
    if (dx <= 0 || dy <= 0) mx = dx = my = dy = 1;

    const Font& font = cache().font;
    AxisMemo px(x, mx, dx), y_from_cap(y, my, dy);
    auto py = [&](int hy) { return y_from_cap(hy - kCapLine); };

    // Hershey units from x to the current glyph's left bound: a glyph is
    // under 100 units wide, so no text that fits in memory overflows it.
    std::int64_t pen = 0;
    Framebuffer::Plotter pixels(screen());  // one changed box for the whole text
    for (const char* p = text; *p != '\0'; ++p) {
        const int code = static_cast<unsigned char>(*p);
        if (code < kFirstCode || code >= kFirstCode + kGlyphCount) continue;
        const Glyph& glyph = font.glyphs[code - kFirstCode];
        // A stroke is the run of vertices between pen-ups; a stroke of one
        // vertex is a dot.
        int stroke = 0;
        int last_x = 0, last_y = 0;
        for (std::size_t i = 0; i <= glyph.count; ++i) {
            const bool end = i == glyph.count || font.vertices[glyph.first + i].pen_up;
            if (end) {
                if (stroke == 1) draw_line(pixels, last_x, last_y, last_x, last_y, ink);
                stroke = 0;
                continue;
            }
            const Vertex& v = font.vertices[glyph.first + i];
            const int vx = px(pen + v.x - glyph.left);
            const int vy = py(v.y);
            if (stroke > 0) draw_line(pixels, last_x, last_y, vx, vy, ink);
            ++stroke;
            last_x = vx;
            last_y = vy;
        }
        pen += glyph.right - glyph.left;
    }
    return stroked_coordinate(0, pen, mx, dx);
}

}  // namespace platform
