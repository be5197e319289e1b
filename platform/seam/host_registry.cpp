// Which host is in charge, the input pacing that tells a waiting program from
// a busy one, and the one way to end the run from anywhere.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/screen/framebuffer.h"
#include "platform/seam/host.h"

namespace platform {

namespace {

constinit Host* g_host = nullptr;

// Input requests in a row with nothing drawn, and the screen generation
// seen at the last request.
constinit int g_idle_requests = 0;
constinit std::uint64_t g_seen_generation = 0;

constinit bool g_graphics_open = false;

constinit EndListener g_end_listener = nullptr;
constinit EndListener g_end_watcher = nullptr;

constinit HostMaker g_host_maker = nullptr;

}  // namespace

Host* current_host() { return g_host; }

void set_host(Host* host) { g_host = host; }

void set_host_maker(HostMaker maker) { g_host_maker = maker; }

HostMaker host_maker() { return g_host_maker; }

void note_graphics_open(bool open) { g_graphics_open = open; }

bool graphics_open() { return g_graphics_open; }

void note_input_request() {
    const std::uint64_t generation = screen().generation();
    if (generation != g_seen_generation) {
        // Something was drawn since the last request: a new row starts here.
        g_seen_generation = generation;
        g_idle_requests = 0;
    }
    if (g_idle_requests < INT_MAX) ++g_idle_requests;
}

bool program_is_waiting() { return g_idle_requests >= kIdleRequests; }

void restart_idle_count() {
    g_idle_requests = 0;
    g_seen_generation = screen().generation();
}

void set_end_listener(EndListener listener) { g_end_listener = listener; }

void set_end_watcher(EndListener watcher) { g_end_watcher = watcher; }

void end_program(int status) {
    if (EndListener listener = g_end_listener) {
        g_end_listener = nullptr;  // told once, even if it ends the run itself
        listener(status);
    }
    if (EndListener watcher = g_end_watcher) {
        g_end_watcher = nullptr;
        watcher(status);
    }
    // Once closed the host is out of charge, so that nothing reached from
    // exit() can call into it again.
    if (Host* host = g_host) {
        g_host = nullptr;
        host->close();
    }
    std::fflush(nullptr);
    std::exit(status);
}

}  // namespace platform
