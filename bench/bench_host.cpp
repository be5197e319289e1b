#include "bench/bench_host.h"

#include "platform/devices/bios_keyboard.h"

namespace bench {

bool BenchHost::poll(bool /*waiting*/) {
    // Never blocks: what is measured is the program's own work per request.
    ++polls_;
    if (polls_ == start_at_) started_ = Clock::now();
    if (polls_ == key_at_) platform::keyboard().push(key_);
    if (polls_ == stop_at_) {
        stopped_ = Clock::now();
        throw RunStopped{};
    }
    return false;
}

void BenchHost::arm(long start_at, long stop_at) {
    polls_ = 0;
    start_at_ = start_at;
    stop_at_ = stop_at;
    key_at_ = 0;
}

void BenchHost::key_at(long at, platform::Keystroke k) {
    key_at_ = at;
    key_ = k;
}

BenchHost& host() {
    static BenchHost the_host;
    return the_host;
}

}  // namespace bench

namespace {
// initgraph asks for the default host when none is in charge; in the
// benchmark binary that is always the benchmark host.
const bool g_registered = (platform::set_host_maker([]() -> platform::Host* { return &bench::host(); }), true);
}  // namespace
