// The conversion a host makes for each present: the screen through the
// palette into 0x00RRGGBB words, with the driver's arrow laid over the copy
// or without it, against the plain palette-to-RGB loop.
#include <benchmark/benchmark.h>

#include "bench/floors.h"
#include "bench/program_snapshot.h"
#include "bench/timing.h"
#include "platform/frame/frame_compose.h"
#include "platform/screen/framebuffer.h"
#include "platform/devices/mouse_driver.h"

namespace bench {

namespace {

void nothing() {}

void BM_ComposeFrame(benchmark::State& state, bool with_pointer) {
    // The normal window with the pointer shown in the middle of the screen.
    start_program();
    if (!platform::mouse().visible()) {
        state.SkipWithError("the pointer is not shown after start-up");
        return;
    }
    time_each(state, Floor::convert, nothing, [=] {
        platform::compose_xrgb(frame_buffer(), platform::kScreenWidth, with_pointer);
        benchmark::DoNotOptimize(frame_buffer()[0]);
    });
}
BENCHMARK_CAPTURE(BM_ComposeFrame, with_arrow, true)->UseManualTime();
BENCHMARK_CAPTURE(BM_ComposeFrame, without_arrow, false)->UseManualTime();

}  // namespace

}  // namespace bench
