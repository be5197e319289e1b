// One picture of the screen as `snap` writes it (a PNG file beside its
// place, renamed over it), against the least any PNG of that screen costs
// from libpng: the same RGB rows stored without compression into memory.
// Each iteration times one of each, one after the other, so that both meet
// the same load; the ratio is the picture's time to the floor's.
#include <benchmark/benchmark.h>

#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/program_snapshot.h"
#include "bench/timing.h"
#include "menu/menu.h"
#include "platform/present/png_file.h"
#include "platform/screen/framebuffer.h"
#include "services/services.h"
#include "window/window.h"

namespace bench {

namespace {

void append_to(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<png_byte>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void flush_nothing(png_structp) {}

// The screen's RGB rows through libpng at compression level 0: no search
// for repeats, only the checksums and the copying every PNG needs.
void store_uncompressed(const std::vector<png_byte>& rgb, std::vector<png_byte>& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return;
    }
    png_set_write_fn(png, &out, append_to, flush_nothing);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 0);
    png_set_IHDR(png, info, platform::kScreenWidth, platform::kScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < platform::kScreenHeight; ++y)
        png_write_row(png, &rgb[std::size_t(y) * platform::kScreenWidth * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

std::vector<png_byte> screen_rgb() {
    std::vector<png_byte> rgb;
    for (int y = 0; y < platform::kScreenHeight; ++y)
        for (int x = 0; x < platform::kScreenWidth; ++x) {
            const platform::Rgb& c = platform::kPalette[platform::screen().at(x, y)];
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    return rgb;
}

void BM_ScreenPicture(benchmark::State& state) {
    start_program();
    min_window();  // the normal window, as a session's first picture shows it
    const std::string path = (std::filesystem::temp_directory_path() / "vovorev-bench-picture.png").string();
    const std::vector<png_byte> rgb = screen_rgb();
    std::vector<png_byte> stored;
    double picture_total = 0, floor_total = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::string why;
        if (!platform::write_screen_png(path, why)) {
            state.SkipWithError(why.c_str());
            break;
        }
        const double took = seconds_between(start, Clock::now());
        state.SetIterationTime(took);
        picture_total += took;
        start = Clock::now();
        store_uncompressed(rgb, stored);
        benchmark::DoNotOptimize(stored.data());
        floor_total += seconds_between(start, Clock::now());
    }
    std::filesystem::remove(path);
    if (floor_total > 0) state.counters["ratio_to_floor"] = picture_total / floor_total;
    state.SetLabel("vs libpng stored");
}
BENCHMARK(BM_ScreenPicture)->UseManualTime();

}  // namespace

}  // namespace bench
