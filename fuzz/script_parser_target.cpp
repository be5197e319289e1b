// The script parser with any bytes: it must give steps or one message,
// never crash, and what it says must hold.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/script/script.h"
#include "platform/text/shown_text.h"

namespace {
void must(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::script::Parsed p = platform::script::parse(text);
    if (!p.ok) {
        // "LINE: what", one line of printable text, a line that exists.
        must(p.steps.empty() && p.error_line >= 1);
        must(p.error.rfind(std::to_string(p.error_line) + ": ", 0) == 0);
        for (char c : p.error) must(c >= 0x20 && c < 0x7F);
        must(p.error.size() < 400);
        return 0;
    }
    int line = 0;
    for (const platform::script::Step& s : p.steps) {
        must(s.line >= line && !s.commands.empty());
        line = s.line;
        for (const platform::script::Command& c : s.commands) {
            must(c.x >= 0 && c.x < 640 && c.y >= 0 && c.y < 480 && c.colour < 16);
            must(c.event.x >= 0 && c.event.x < 640 && c.event.y >= 0 && c.event.y < 480);
            must(c.file.find('\0') == std::string::npos);
        }
    }
    const std::string shown = platform::shown_text(text, 32, false);
    must(shown.size() <= 32 * 4 + 3);
    return 0;
}
