// The whole program under a script, in process: the bytes are parsed as a
// headless script (refused ones are dropped) and its steps are applied one
// per wait for input, as the headless host does; the run stops when the
// steps run out or the program ends. Whenever it rests in its main loop
// the shared state must hold (tests/program_invariants.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/state.h"
#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/graphics.h"
#include "platform/hosts/headless/script.h"
#include "platform/seam/host.h"
#include "platform/screen/framebuffer.h"
#include "tests/program_invariants.h"

int program_main();

namespace {

struct ScriptOver {};

class ScriptHost : public platform::Host {
public:
    std::vector<platform::script::Step> steps;
    std::size_t next = 0;

    bool open(std::string&) override { return true; }
    void poll(bool waiting) override {
        if (!waiting) return;
        check_rest();
        if (next == steps.size()) throw ScriptOver{};
        for (const platform::script::Command& c : steps[next++].commands) apply(c);
        platform::restart_idle_count();
    }
    // delay() takes no time.

private:
    static void check_rest() {
        if (!testing_program::program_at_rest()) return;
        const std::string problem = testing_program::rest_problems();
        if (!problem.empty()) {
            std::fprintf(stderr, "at rest: %s\n", problem.c_str());
            std::abort();
        }
    }
    static void apply(const platform::script::Command& c) {
        using platform::script::Action;
        switch (c.action) {
            case Action::move: platform::mouse().host_move(c.x, c.y); break;
            case Action::button_down: platform::mouse().host_button(0, true); break;
            case Action::button_up: platform::mouse().host_button(0, false); break;
            case Action::key:
                if (!c.key_stores_nothing) platform::keyboard().push(c.key);
                break;
            case Action::snap: break;  // no files from a fuzz run
            case Action::expect: (void)platform::screen().at(c.x, c.y); break;
        }
    }
};

void free_saved_areas() {
    std::free(win_min);
    std::free(win_unu);
    std::free(menu_func);
    win_min = win_unu = menu_func = nullptr;
}

// The program's state as at a fresh start.
void fresh_start() {
    platform::mouse().host_button(0, false);
    platform::mouse().reset();
    platform::keyboard().clear();
    minx = miny = maxx = maxy = 0;
    min_status = max_status = hid_status = 0;
    activate = menu_status = exit_status = can_exit = 0;
    tall = 255;
    globax = globbx = globcx = globdx = mat = 0;
    free_saved_areas();
    imsize = 0;
    platform::restart_idle_count();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::script::Parsed parsed =
        platform::script::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok) return 0;
    static ScriptHost host;
    host.steps = std::move(parsed.steps);
    host.next = 0;
    platform::set_host(&host);
    fresh_start();
    try {
        program_main();
    } catch (const ScriptOver&) {
    }
    free_saved_areas();
    platform::set_host(nullptr);
    return 0;
}
