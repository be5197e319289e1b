// The pictures of a scripted run: its own clock, and each frame it
// presents (the screen with the driver's arrow) as an animated GIF
// (`--video FILE.gif`). docs/script-format.md describes the timing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame/frame_changes.h"
#include "platform/present/gif_file.h"
#include "platform/screen/pixel_box.h"

namespace platform {

// How long a step shows when its line gives no `wait`, and the run's last
// frame at least: long enough to see what a click did.
constexpr std::int64_t kDefaultStepMs = 300;

// The longest and the largest video a run makes: far beyond any session
// worth watching, and short of filling a disk, whatever a small script
// asks (a still screen costs some 25 bytes per 655 s, a GIF frame's most).
// A run that would pass them makes no video and fails as for a write.
constexpr std::int64_t kLongestVideoMs = std::int64_t(10) * 3600 * 1000;
constexpr std::uint64_t kLargestVideoBytes = std::uint64_t(1) << 30;

// The run's clock, in milliseconds. Delays move it on, but only a delay
// after something was drawn: one in a loop that only polls (a held button
// waiting for its release) is time the user takes, which the next step's
// `wait` gives. A step comes `wait` after the step before it (the
// default for an input step without one), or later when the program's
// delays took longer.
class RunClock {
public:
    std::int64_t now() const { return now_; }
    // An input place of the program: tells whether it drew since the last.
    bool drew_since_last_place();
    void delay(unsigned milliseconds, bool drew) {
        if (drew) now_ += milliseconds;
    }
    // A step is applied; returns its time. `at_least`: where the clock is.
    std::int64_t step(std::int64_t wait_ms, bool has_input, std::int64_t at_least);
    void set(std::int64_t ms) { now_ = ms; }

private:
    std::int64_t now_ = 0, last_step_ = 0;
    std::uint64_t seen_generation_ = 0;
};

class RunVideo {
public:
    // Each frame enlarged `scale` times.
    bool open(const std::string& path, int scale, std::string& why);
    bool is_open() const { return gif_.is_open(); }
    // The frame the program shows at `ms` on the run's clock, if it changed.
    bool present(std::int64_t ms, std::string& why);
    // The run is over at `ms`: the last frame and the file's end.
    bool finish(std::int64_t ms, std::string& why);
    // No more frames, and no file (it could not be written whole): what was
    // at the path stays as it was.
    void stop();

private:
    bool emit(std::int64_t end_ms, std::string& why);

    GifVideo gif_;
    ShownFrame shown_;
    std::vector<std::uint8_t> pending_, now_;  // the frame not yet written, and the one composed last
    PixelBox since_pending_;                   // where now_ may differ from pending_
    PixelBox since_written_;                   // where pending_ may differ from the frame written last
    std::int64_t pending_start_ = -1;
    std::int64_t written_cs_ = 0;  // where the written frames end, in centiseconds
};

}  // namespace platform
