// The whole program under a script, in process: the bytes are parsed as a
// headless script (refused ones are dropped) and its steps are applied one
// per wait for input, as the headless host does; the run stops when the
// steps run out or the program ends. Whenever it rests in its main loop
// the shared state must hold (tests/program_invariants.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/graphics.h"
#include "platform/screen/framebuffer.h"
#include "platform/script/script.h"
#include "platform/seam/host.h"
#include "services/state.h"
#include "tests/program_invariants.h"

int program_main();

namespace {

struct ScriptOver {};

class ScriptHost : public platform::Host, public platform::script::Run {
public:
    std::vector<platform::script::Step> steps;
    std::size_t next = 0;

    bool open(std::string&) override { return true; }
    bool poll(bool waiting) override {
        if (!waiting) return false;
        check_rest();
        if (next == steps.size()) throw ScriptOver{};
        const platform::script::Step& step = steps[next++];
        for (const platform::script::Command& c : step.commands) c.apply(step.line, *this);
        return true;
    }
    // A failed expectation is no fault of the program's; no files from a
    // fuzz run.
    void fail(int, const std::string&) override {}
    bool writes_files() const override { return false; }
    // `quit` ends this input's run, not the fuzzer.
    void quit() override { throw ScriptOver{}; }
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
