// What the user waits for when the picture changes: the repaint of each
// window state, opening the system menu, and lighting or un-lighting one of
// its items. Each timed call starts from the same screen, graphics settings
// and program variables.
#include <benchmark/benchmark.h>

#include "bench/bench_host.h"
#include "bench/program_snapshot.h"
#include "bench/timing.h"
#include "menu/menu.h"
#include "menu/menu_items.h"
#include "platform/devices/mouse_driver.h"
#include "services/services.h"
#include "services/state.h"
#include "window/window.h"

namespace bench {

namespace {

using Routine = void (*)();

// A window repaint over the normal window as the program shows it first.
void BM_Repaint(benchmark::State& state, Routine repaint) {
    start_program();
    ProgramSnapshot before;
    before.capture();
    time_each(
        state, Floor::fill, [&] { before.restore(); }, repaint);
}
BENCHMARK_CAPTURE(BM_Repaint, normal, min_window)->UseManualTime();
BENCHMARK_CAPTURE(BM_Repaint, maximised, max_window)->UseManualTime();
BENCHMARK_CAPTURE(BM_Repaint, minimised, hid_window)->UseManualTime();

// A press on the icon with its release already counted, so the pushed-in
// icon's wait ends at its first request (request 1, mouse function 6; its
// 100 ms pause passes on the host's virtual clock). Request 2 is the menu
// loop's first: the menu is open and painted there, and the run stops.
constexpr long kMenuLoopFirstRequest = 2;

void queue_click() {
    platform::mouse().take_presses(0);
    platform::mouse().take_releases(0);
    platform::mouse().host_button(0, true);
    platform::mouse().host_button(0, false);
}

// Runs pop_menu up to the menu loop; returns when that request came.
Clock::time_point open_menu() {
    queue_click();
    host().arm(0, kMenuLoopFirstRequest);
    try {
        pop_menu();
    } catch (const RunStopped&) {
        return host().stopped_at();
    }
    return Clock::time_point{};  // the loop was never reached
}

// The release was taken by the icon's wait and the press not yet by the loop.
bool stopped_at_menu_loop() {
    return activate == 1 && platform::mouse().take_releases(0).count == 0 &&
           platform::mouse().take_presses(0).count == 1;
}

void BM_OpenMenu(benchmark::State& state, Routine window_state) {
    start_program();
    window_state();
    ProgramSnapshot before;
    before.capture();
    open_menu();
    if (!stopped_at_menu_loop()) {
        state.SkipWithError("opening the menu did not stop at the menu loop's first request");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        before.restore();
        benchmark::ClobberMemory();
        const Clock::time_point start = Clock::now();
        const Clock::time_point stop = open_menu();
        const double took = seconds_between(start, stop);
        state.SetIterationTime(took);
        total += took;
    }
    report_against(state, Floor::fill, total / double(state.iterations()));
}
BENCHMARK_CAPTURE(BM_OpenMenu, normal, min_window)->UseManualTime();
BENCHMARK_CAPTURE(BM_OpenMenu, maximised, max_window)->UseManualTime();
BENCHMARK_CAPTURE(BM_OpenMenu, minimised, hid_window)->UseManualTime();

// The normal window's menu open and nothing lit, the pointer off the panel.
void open_normal_menu() {
    start_program();
    place_pointer(320, 240);
    open_menu();
    platform::mouse().take_presses(0);
    menu_status = 0;
}

void point_into_row(int k) {
    const MenuItem& item = kMenuItems[k - 1];
    place_pointer(minx + (item.row_left + item.row_right) / 2, miny + (item.row_top + item.row_bottom) / 2);
}

// One call of the highlight with the pointer in item k's row, none lit.
void BM_LightItem(benchmark::State& state) {
    const int k = int(state.range(0));
    open_normal_menu();
    point_into_row(k);
    ProgramSnapshot before;
    before.capture();
    high_light();
    if (menu_status != k) {
        state.SkipWithError("the highlight did not light the item");
        return;
    }
    time_each(
        state, Floor::fill, [&] { before.restore(); }, high_light);
}
BENCHMARK(BM_LightItem)->Arg(1)->Arg(6)->UseManualTime();

// One call of the highlight with item k lit and the pointer gone from it.
void BM_UnlightItem(benchmark::State& state) {
    const int k = int(state.range(0));
    open_normal_menu();
    point_into_row(k);
    high_light();
    place_pointer(320, 240);
    ProgramSnapshot before;
    before.capture();
    high_light();
    if (menu_status != 0) {
        state.SkipWithError("the highlight did not un-light the item");
        return;
    }
    time_each(
        state, Floor::fill, [&] { before.restore(); }, high_light);
}
BENCHMARK(BM_UnlightItem)->Arg(1)->Arg(6)->UseManualTime();

}  // namespace

}  // namespace bench
