// How every benchmark here is timed: each timed call on its own, with an
// untimed preparation before it (a snapshot put back, a button release
// queued), and its time reported as a ratio to one of two floors measured
// once at start-up in the same way.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

// What drawing and presenting are compared with.
enum class Floor {
    fill,     // one fill of the whole framebuffer
    convert,  // one plain palette-to-RGB conversion of the whole screen
};

// Mean seconds of one floor call, measured before any benchmark runs.
double floor_seconds(Floor floor);
void measure_floors();

// Adds the ratio of `seconds_per_iteration` to the floor as the counter
// `ratio_to_floor` and names the floor in the label.
void report_against(benchmark::State& state, Floor floor, double seconds_per_iteration);

inline double seconds_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Times `work` once per iteration, `prepare` before it untimed. The
// benchmark must be registered with UseManualTime().
template <typename Prepare, typename Work>
void time_each(benchmark::State& state, Floor floor, Prepare prepare, Work work) {
    double total = 0;
    for (auto _ : state) {
        prepare();
        benchmark::ClobberMemory();
        const Clock::time_point start = Clock::now();
        work();
        benchmark::ClobberMemory();
        const double took = seconds_between(start, Clock::now());
        state.SetIterationTime(took);
        total += took;
    }
    report_against(state, floor, total / double(state.iterations()));
}

// The same measurement outside the benchmark library: the mean of single
// timed calls over at least `min_seconds`, after a few untimed ones.
template <typename Prepare, typename Work>
double mean_seconds(Prepare prepare, Work work, double min_seconds) {
    for (int i = 0; i < 16; ++i) {
        prepare();
        work();
    }
    double total = 0;
    long calls = 0;
    while (total < min_seconds) {
        prepare();
        benchmark::ClobberMemory();
        const Clock::time_point start = Clock::now();
        work();
        benchmark::ClobberMemory();
        total += seconds_between(start, Clock::now());
        ++calls;
    }
    return total / double(calls);
}

}  // namespace bench
