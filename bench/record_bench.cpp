// What a recording costs the window at each step: the whole screen's hash
// (`screen HASH`), against the palette-to-RGB loop over the same pixels,
// the least every present does.
#include <benchmark/benchmark.h>

#include "bench/floors.h"
#include "bench/program_snapshot.h"
#include "bench/timing.h"
#include "platform/screen/screen_hash.h"

namespace bench {

namespace {

void nothing() {}

void BM_ScreenHash(benchmark::State& state) {
    start_program();  // the normal window
    time_each(state, Floor::convert, nothing, [] { benchmark::DoNotOptimize(platform::screen_hash()); });
}
BENCHMARK(BM_ScreenHash)->UseManualTime();

}  // namespace

}  // namespace bench
