#include "bench/program_snapshot.h"

#include <cstring>

#include "bench/bench_host.h"
#include "menu/menu.h"
#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "services/services.h"
#include "services/state.h"
#include "window/window.h"

namespace bench {

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;

// The program's plain variables. The saved-area pointers stay out: the
// routines free and replace those blocks, so an old pointer value put back
// would be a dangling one.
// clang-format off
std::int16_t* const kGlobals[] = {
    &minx,   &miny,      &maxx,        &maxy,        &min_status, &max_status,
    &hid_status, &activate, &menu_status, &tall,       &exit_status, &can_exit,
    &globax, &globbx,    &globcx,      &globdx,      &mat,
};
// clang-format on

}  // namespace

void ProgramSnapshot::capture() {
    pixels_.resize(std::size_t(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        std::memcpy(&pixels_[std::size_t(y) * kScreenWidth], platform::screen().row(y), kScreenWidth);
    graphics_ = platform::graphics_state();
    globals_.clear();
    for (std::int16_t* g : kGlobals) globals_.push_back(*g);
}

void ProgramSnapshot::restore() const {
    for (int y = 0; y < kScreenHeight; ++y)
        std::memcpy(platform::screen().row_for_writing(y, 0, kScreenWidth), &pixels_[std::size_t(y) * kScreenWidth],
                    kScreenWidth);
    platform::graphics_state() = graphics_;
    for (std::size_t i = 0; i < globals_.size(); ++i) *kGlobals[i] = globals_[i];
}

void start_program() {
    platform::set_host(&host());
    host().arm(0, 0);
    std::int16_t driver = 0, mode = 0;
    initgraph(&driver, &mode, "");
    platform::keyboard().clear();
    platform::mouse().host_button(0, false);
    reset_program_state();
    mouse_call(0, 0, 0, 0);
    mouse_call(1, 0, 0, 0);
    min_window();
    // Presses or releases left over from an earlier run must not count.
    platform::mouse().take_presses(0);
    platform::mouse().take_releases(0);
}

void place_pointer(int x, int y) {
    platform::mouse().host_move(x, y);
    globcx = static_cast<std::int16_t>(x);
    globdx = static_cast<std::int16_t>(y);
}

}  // namespace bench
