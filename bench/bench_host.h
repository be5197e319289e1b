// The benchmarks' own host: no display, a virtual clock for delay, and a
// poll() that can start and stop a stopwatch at chosen input requests and
// end the program's run there. Counting input requests is how the loop
// benchmarks run an exact number of passes of a loop that never returns by
// itself: every pass of a given loop makes the same number of requests.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/devices/bios_keyboard.h"
#include "platform/seam/host.h"

namespace bench {

// Thrown from poll() at the request the run was armed to stop at.
struct RunStopped {};

class BenchHost : public platform::Host {
public:
    using Clock = std::chrono::steady_clock;

    bool poll(bool waiting) override;

    // Counts requests anew. The stopwatch starts at request `start_at` and
    // stops at request `stop_at`, which throws RunStopped; 0 means never.
    void arm(long start_at, long stop_at);
    // Puts `k` into the BIOS keyboard buffer at request `at` (0: never),
    // before the request reads the devices.
    void key_at(long at, platform::Keystroke k);

    long polls() const { return polls_; }
    // When the stop request came.
    Clock::time_point stopped_at() const { return stopped_; }
    // Seconds between the start and the stop request.
    double seconds() const { return std::chrono::duration<double>(stopped_ - started_).count(); }

private:
    long polls_ = 0;
    long start_at_ = 0, stop_at_ = 0, key_at_ = 0;
    platform::Keystroke key_{};
    Clock::time_point started_{}, stopped_{};
};

BenchHost& host();

}  // namespace bench
