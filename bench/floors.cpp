// The floors, measured once at start-up and also run as benchmarks of
// their own, whose ratio to the start-up figure shows the noise of the run.
#include "bench/floors.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/timing.h"
#include "platform/screen/framebuffer.h"

namespace bench {

namespace {

// Both stay 0 until measure_floors() has run. report_against() divides by them, so the measuring
// has to come first.
double g_floor_seconds[2] = {0, 0};
std::uint8_t g_fill_colour = 1;

void nothing() {}

void convert_once() {
    palette_to_rgb(frame_buffer());
    // Keeps the compiler from dropping a conversion whose result nothing reads.
    benchmark::DoNotOptimize(frame_buffer()[0]);
}

void BM_Floor_FillScreen(benchmark::State& state) { time_each(state, Floor::fill, nothing, fill_screen_once); }
void BM_Floor_PaletteToRgb(benchmark::State& state) { time_each(state, Floor::convert, nothing, convert_once); }

BENCHMARK(BM_Floor_FillScreen)->UseManualTime();
BENCHMARK(BM_Floor_PaletteToRgb)->UseManualTime();

}  // namespace

void fill_screen_once() {
    // Alternating colours, so no fill ever writes what is already there.
    g_fill_colour = g_fill_colour == 1 ? 2 : 1;
    platform::screen().fill(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1, g_fill_colour);
}

void palette_to_rgb(std::uint32_t* out) {
    std::uint32_t lookup[16];
    for (int i = 0; i < 16; ++i) {
        const platform::Rgb& c = platform::kPalette[std::size_t(i)];
        // Red goes in the high byte: r 1, g 2, b 3 pack to 0x010203. Packing the 16 colours first
        // leaves one table read per pixel.
        lookup[i] = std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
    }
    const platform::Framebuffer& fb = platform::screen();
    for (int y = 0; y < platform::kScreenHeight; ++y) {
        const std::uint8_t* src = fb.row(y);
        std::uint32_t* dest = out + std::ptrdiff_t(y) * platform::kScreenWidth;
        // The mask keeps the index inside the 16 entries whatever the byte holds: 18 reads entry
        // 2.
        for (int x = 0; x < platform::kScreenWidth; ++x) dest[x] = lookup[src[x] & 15];
    }
}

std::uint32_t* frame_buffer() {
    // Allocated at the first call and then kept, so later conversions pay for no allocation; every
    // caller gets the same buffer.
    static std::vector<std::uint32_t> frame(std::size_t(platform::kScreenWidth) * platform::kScreenHeight);
    return frame.data();
}

double floor_seconds(Floor floor) { return g_floor_seconds[int(floor)]; }

void measure_floors() {
    g_floor_seconds[int(Floor::fill)] = mean_seconds(nothing, fill_screen_once, 0.5);
    g_floor_seconds[int(Floor::convert)] = mean_seconds(nothing, convert_once, 0.5);
}

void report_against(benchmark::State& state, Floor floor, double seconds_per_iteration) {
    // An iteration of 30 us against a floor of 10 us gives 3. SummaryReporter looks the counter up
    // by this exact name and skips runs without it; it also cuts the leading "vs " from the label.
    state.counters["ratio_to_floor"] = seconds_per_iteration / floor_seconds(floor);
    state.SetLabel(floor == Floor::fill ? "vs screen fill" : "vs palette-to-RGB");
}

}  // namespace bench
