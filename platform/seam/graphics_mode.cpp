// Starting and ending graphics, and the result codes with their messages.
#include <cstdint>
#include <string>

#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/graphics_state.h"
#include "platform/screen/stroked_font.h"
#include "platform/seam/host.h"

using platform::graphics_state;

namespace {

// The driver number and mode that detection reports: VGA, 640 x 480 x 16.
constexpr std::int16_t kVgaDriver = 9;
constexpr std::int16_t kVgaHighMode = 2;

struct ModeState {
    std::string display_why;  // why the last start failed
    // Kept here because grapherrormsg returns a pointer into it; the next call rewrites the text,
    // so a caller that needs it longer must copy it.
    std::string message;      // the text grapherrormsg hands out
};

ModeState& mode_state() {
    static ModeState m;
    return m;
}

}  // namespace

void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* path) {
    ModeState& m = mode_state();
    platform::stroked_font_set_search_folder(path != nullptr ? path : "");

    if (platform::current_host() == nullptr)
        if (const platform::HostMaker make = platform::host_maker()) platform::set_host(make());
    platform::Host* host = platform::current_host();
    std::string why;
    bool opened = false;
    if (host == nullptr) {
        why = "this build has no display host";
    } else {
        opened = host->open(why);
        if (!opened && why.empty()) why = "the host gave no reason";
    }
    platform::note_graphics_open(opened);
    if (!opened) {
        m.display_why = why;
        graphics_state().last_result = grNoDisplay;
        if (graphdriver != nullptr) *graphdriver = grNoDisplay;
        return;
    }

    platform::screen().clear(0);
    platform::reset_drawing_state();
    graphics_state().last_result = grOk;
    if (graphdriver != nullptr) *graphdriver = kVgaDriver;
    if (graphmode != nullptr) *graphmode = kVgaHighMode;
}

// Reading the code clears it: after settextstyle with font 5 the first call gives grInvalidFont,
// the next grOk.
std::int16_t graphresult() {
    const std::int16_t result = graphics_state().last_result;
    graphics_state().last_result = grOk;
    return result;
}

const char* grapherrormsg(std::int16_t errorcode) {
    ModeState& m = mode_state();
    switch (errorcode) {
        case grOk: m.message = "No error"; break;
        case grNoDisplay:
            m.message = "No display could be opened";
            if (!m.display_why.empty()) m.message += ": " + m.display_why;
            break;
        case grInvalidFont: m.message = "Invalid or missing font file (the bitmap font is used)"; break;
        default: m.message = "Unknown graphics error " + std::to_string(errorcode); break;
    }
    return m.message.c_str();
}

void closegraph() {
    // Graphics is up only after a host in charge opened; that host closes.
    if (!platform::graphics_open()) return;
    // Cleared before the host closes, so a closegraph reached from within close() returns at once.
    platform::note_graphics_open(false);
    if (platform::Host* host = platform::current_host()) host->close();
}
