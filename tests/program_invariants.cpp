#include "tests/program_invariants.h"

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "services/state.h"

namespace testing_program {

namespace {
std::string value(const char* name, int v, int want) {
    return std::string(name) + " is " + std::to_string(v) + ", expected " + std::to_string(want);
}
}  // namespace

StateRect rect_of_state() {
    // Contradictory flags still give a rectangle, as the last one is the fallback; rest_problems
    // rules them out before it calls this.
    return max_status == 1   ? StateRect{1, 1, 638, 478}
           : hid_status == 1 ? StateRect{215, 450, 365, 470}
                             : StateRect{133, 115, 510, 339};
}

std::set<const void*> saved_area_blocks() {
    // A null pointer holds no block, and two pointers to the same block count once.
    std::set<const void*> owned;
    for (const void* p : {win_min, win_unu, menu_func})
        if (p != nullptr) owned.insert(p);
    return owned;
}

bool program_at_rest() {
    return activate == 0 && platform::mouse().buttons() == 0 && platform::keyboard().count() == 0;
}

std::string rest_problems() {
    // The sum alone is not enough: 2, -1 and 0 also add up to 1.
    if (min_status + max_status + hid_status != 1 || min_status < 0 || max_status < 0 || hid_status < 0)
        return "not exactly one window state: min " + std::to_string(min_status) + ", max " +
               std::to_string(max_status) + ", hid " + std::to_string(hid_status);
    const StateRect want = rect_of_state();
    if (minx != want.minx) return value("minx", minx, want.minx);
    if (miny != want.miny) return value("miny", miny, want.miny);
    if (maxx != want.maxx) return value("maxx", maxx, want.maxx);
    if (maxy != want.maxy) return value("maxy", maxy, want.maxy);
    if (menu_status != 0) return value("menu_status", menu_status, 0);
    if (can_exit != 0) return value("can_exit", can_exit, 0);
    if (tall != 255) return value("tall", tall, 255);
    return "";
}

}  // namespace testing_program
