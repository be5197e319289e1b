// The conversion a host makes for each present: the screen through the
// palette into 0x00RRGGBB words, with the driver's arrow laid over the copy
// or without it, against the plain palette-to-RGB loop. And a window's
// present after a press: the whole frame, or only the boxes drawn since the
// last present (one button outline), against the same floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/floors.h"
#include "bench/program_snapshot.h"
#include "bench/timing.h"
#include "menu/menu.h"
#include "platform/devices/mouse_driver.h"
#include "platform/frame/frame_compose.h"
#include "platform/graphics.h"
#include "platform/present/present.h"
#include "platform/present/scaling.h"
#include "platform/screen/framebuffer.h"
#include "services/services.h"
#include "window/window.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace bench {

namespace {

// The window's pixels at scale 1, as a window host presents into them.
std::vector<std::uint32_t>& window_pixels() {
    static std::vector<std::uint32_t> pixels(std::size_t(platform::kScreenWidth) * platform::kScreenHeight);
    return pixels;
}

platform::WindowPixels window_view() {
    return {window_pixels().data(), platform::kScreenWidth, platform::kScreenWidth, platform::kScreenHeight, 0};
}

// The maximise button's outline, pushed in (dark top and left, light bottom
// and right) or raised: the drawing a press makes.
void draw_button_outline(bool pushed) {
    constexpr int left = 467, top = 117, right = 487, bottom = 133;
    setcolor(pushed ? 0 : 15);
    line(left, top, right, top);
    line(left, top, left, bottom);
    setcolor(pushed ? 15 : 0);
    line(left, bottom, right, bottom);
    line(right, top, right, bottom);
}

void BM_Present(benchmark::State& state, bool whole) {
    start_program();
    const platform::ScreenPlacement placement =
        platform::ScreenPlacement::fit(platform::kScreenWidth, platform::kScreenHeight);
    platform::present_all(window_view(), placement);
    platform::screen().take_dirty();
    bool pushed = false;
    std::size_t written = 0;
    time_each(
        state, Floor::convert,
        [&] {
            // A press or a release since the last present: the window shows
            // the other look.
            pushed = !pushed;
            draw_button_outline(pushed);
        },
        [&] {
            const platform::DirtyBoxes boxes = platform::screen().take_dirty();
            const platform::WrittenBoxes out = whole ? platform::present_all(window_view(), placement)
                                                     : platform::present_boxes(window_view(), placement, boxes);
            written += std::size_t(out.count);
            benchmark::DoNotOptimize(window_pixels()[0]);
        });
    if (written == 0) state.SkipWithError("the present wrote nothing");
}
BENCHMARK_CAPTURE(BM_Present, whole_frame, true)->UseManualTime();
BENCHMARK_CAPTURE(BM_Present, button_outline, false)->UseManualTime();

}  // namespace

}  // namespace bench

namespace bench {

namespace {

// What a bare program does for a full frame: SDL_FillRect of its 32-bit
// window surface, which on x86 stores 16 bytes at a time past the caches.
void bare_window_fill(std::uint32_t* p, std::size_t n, std::uint32_t colour) {
#if defined(__x86_64__)
    std::size_t i = 0;
    for (; i < n && reinterpret_cast<std::uintptr_t>(p + i) % 16 != 0; ++i) p[i] = colour;
    const __m128i words = _mm_set1_epi32(static_cast<int>(colour));
    for (; i + 4 <= n; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(p + i), words);
    for (; i < n; ++i) p[i] = colour;
    _mm_sfence();
#else
    std::fill(p, p + n, colour);
#endif
}

// A full repaint shown in windows of every size: the program has drawn the
// whole screen anew (normal window to maximised and back), and the window's
// present writes the picture at the window's scale, as the window host does
// for a screen drawn anew all over (present_picture). Against what a bare program does
// for a full frame of the same window: one fill of all its pixels as SDL
// fills (bare_window_fill), timed in the same iterations, one after the
// other, so that both meet the same load. The pixels start on a page, as a
// window surface's shared memory does.
void BM_FullRepaintPresent(benchmark::State& state, int window_w, int window_h) {
    start_program();
    ProgramSnapshot normal;
    normal.capture();
    max_window();
    ProgramSnapshot maximised;
    maximised.capture();
    const std::size_t count = std::size_t(window_w) * std::size_t(window_h), page_words = 1024;
    std::vector<std::uint32_t> storage(count + page_words);
    std::uint32_t* pixels = storage.data();
    while (reinterpret_cast<std::uintptr_t>(pixels) % (page_words * sizeof(std::uint32_t)) != 0) ++pixels;
    const platform::WindowPixels view{pixels, window_w, window_w, window_h, 0xFF000000u};
    const platform::ScreenPlacement placement = platform::ScreenPlacement::fit(window_w, window_h);
    platform::present_all(view, placement);
    bool maxed = false;
    double present_total = 0, fill_total = 0;
    std::uint32_t fill_colour = 0;
    for (auto _ : state) {
        maxed = !maxed;
        (maxed ? maximised : normal).restore();
        benchmark::ClobberMemory();
        Clock::time_point start = Clock::now();
        platform::present_picture(view, placement);
        benchmark::ClobberMemory();
        const double took = seconds_between(start, Clock::now());
        present_total += took;
        state.SetIterationTime(took);
        start = Clock::now();
        bare_window_fill(pixels, count, 0xFF000000u | ++fill_colour);
        benchmark::ClobberMemory();
        fill_total += seconds_between(start, Clock::now());
        platform::present_all(view, placement);  // the window shows the frame again
    }
    state.counters["ratio_to_floor"] = present_total / fill_total;
    state.SetLabel("vs bare window fill");
}
BENCHMARK_CAPTURE(BM_FullRepaintPresent, scale_1, 640, 480)->UseManualTime();
BENCHMARK_CAPTURE(BM_FullRepaintPresent, scale_2, 1280, 960)->UseManualTime();
BENCHMARK_CAPTURE(BM_FullRepaintPresent, scale_3, 1920, 1440)->UseManualTime();
BENCHMARK_CAPTURE(BM_FullRepaintPresent, screen_3840x2160, 3840, 2160)->UseManualTime();

}  // namespace

}  // namespace bench
