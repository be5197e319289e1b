// The window's trace (VOVOREV_TRACE, --trace): one line a moment, "start",
// "input", "present", "wait", "waited", "quit", each with the microseconds
// of the monotonic clock, flushed as it is written so that a watcher reads
// it while the program runs. Every write is checked: the first error is
// said once on standard error, and the program runs on with the trace as
// far as it got.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

class WindowTrace {
public:
    WindowTrace() = default;
    WindowTrace(const WindowTrace&) = delete;
    WindowTrace& operator=(const WindowTrace&) = delete;
    ~WindowTrace() { close(); }

    // Starts the trace at `path` (empty: no trace).
    void open(const std::string& path);
    // One line: `what` and the clock's time now.
    void write(const char* what);
    void close();

private:
    void failed(int error);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool error_reported_ = false;
};

}  // namespace platform
