// One idle pass of the main loop and of the open menu's loop: the pointer
// resting where it hits nothing, no key, no press. Neither loop returns by
// itself, so each batch runs a loop for an exact number of passes: the host
// counts the input requests, which are the same in every idle pass, starts
// its stopwatch at the first request of the first pass and stops the run at
// the first request after the last one.
#include "bench/loop_bench.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_host.h"
#include "bench/program_snapshot.h"
#include "bench/timing.h"
#include "menu/menu.h"
#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "services/services.h"
#include "services/state.h"
#include "window/window.h"

int program_main();

namespace bench {

namespace {

// Main loop, no press counted: mouse function 5 and kbhit. Menu loop,
// pointer off the panel: function 3, the highlight's closing function 3,
// function 5 and kbhit.
constexpr long kMainLoopRequests = 2;
constexpr long kMenuLoopRequests = 4;
constexpr long kPassesPerBatch = 2000;

constexpr platform::Keystroke kAltF4{107, 0};
constexpr platform::Keystroke kEsc{1, 27};

// The program from exec on: start-up, then the main loop. Its pointer rests
// where the mouse reset puts it, the middle of the screen, which is inside
// the normal window but on neither the icon nor the caption buttons.
void run_main() { program_main(); }

// The normal window's menu opened by a click on the icon, then left at the
// loop's first request with the press it counted taken away.
void open_menu_idle() {
    start_program();
    place_pointer(320, 240);
    platform::mouse().host_button(0, true);
    platform::mouse().host_button(0, false);
    host().arm(0, 2);
    try {
        pop_menu();
    } catch (const RunStopped&) {
    }
    platform::mouse().take_presses(0);
}

void nothing() {}

// Runs `passes` idle passes of `loop` and returns their seconds.
double time_passes(void (*loop)(), long requests_per_pass, long passes) {
    host().arm(1, requests_per_pass * passes + 1);
    try {
        loop();
    } catch (const RunStopped&) {
        return host().seconds();
    }
    return 0;  // the loop ended by itself: not an idle pass
}

template <void (*Loop)(), void (*Prepare)()>
void BM_IdlePass(benchmark::State& state, long requests_per_pass) {
    Prepare();
    double total = 0;
    while (state.KeepRunningBatch(kPassesPerBatch)) {
        const double took = time_passes(Loop, requests_per_pass, kPassesPerBatch);
        if (took == 0) {
            state.SkipWithError("the loop ended during idle passes");
            break;
        }
        state.SetIterationTime(took);
        total += took;
    }
    report_against(state, Floor::fill, total / double(state.iterations()));
}

void BM_MainLoopIdlePass(benchmark::State& state) { BM_IdlePass<run_main, nothing>(state, kMainLoopRequests); }
void BM_MenuLoopIdlePass(benchmark::State& state) {
    BM_IdlePass<pop_menu_option, open_menu_idle>(state, kMenuLoopRequests);
}
BENCHMARK(BM_MainLoopIdlePass)->UseManualTime();
BENCHMARK(BM_MenuLoopIdlePass)->UseManualTime();

// A key put in at any of the last `requests_per_pass` requests of pass
// `passes` must end the loop exactly at that pass's last request (kbhit):
// then every idle pass makes that many requests with kbhit last, and the
// first request is the first pass's.
bool passes_are(const char* what, void (*prepare)(), void (*loop)(), long requests_per_pass, platform::Keystroke key) {
    constexpr long kPasses = 10;
    const long last = requests_per_pass * kPasses;
    for (long early = 0; early < requests_per_pass; ++early) {
        prepare();
        platform::keyboard().clear();
        host().arm(0, last + 2 * requests_per_pass);
        host().key_at(last - early, key);
        bool ended = true;
        try {
            loop();
        } catch (const RunStopped&) {
            ended = false;
        }
        if (!ended || host().polls() != last) {
            std::fprintf(stderr,
                         "%s: a key at request %ld %s at request %ld; expected %ld requests per pass, "
                         "kbhit last\n",
                         what, last - early, ended ? "ended the loop" : "did not end the loop", host().polls(),
                         requests_per_pass);
            return false;
        }
    }
    return true;
}

void start_main() { platform::set_host(&host()); }

}  // namespace

bool loop_passes_are_as_timed() {
    return passes_are("main loop", start_main, run_main, kMainLoopRequests, kAltF4) &&
           passes_are("menu loop", open_menu_idle, pop_menu_option, kMenuLoopRequests, kEsc);
}

}  // namespace bench
