#include "platform/hosts/window/window_trace.h"

#include <cerrno>
#include <cstring>

#include "platform/system/system.h"
#include "platform/text/shown_text.h"

namespace platform {

void WindowTrace::open(const std::string& path) {
    close();
    path_ = path;
    error_reported_ = false;
    if (path.empty()) return;
    int error = 0;
    file_ = os::open_line_file(path, error);
    if (file_ == nullptr) failed(error);
}

void WindowTrace::write(const char* what) {
    if (file_ == nullptr) return;
    if (std::fprintf(file_, "%s %lld\n", what, static_cast<long long>(os::monotonic_us())) < 0 ||
        std::fflush(file_) != 0)
        failed(errno);
}

void WindowTrace::close() {
    if (file_ == nullptr) return;
    if (std::fclose(file_) != 0) failed(errno);
    file_ = nullptr;
}

void WindowTrace::failed(int error) {
    if (error_reported_) return;
    error_reported_ = true;
    const std::string shown = shown_text(path_, kShownPathBytes, true);
    const char* why = error == ENXIO ? "it is a FIFO that nobody reads" : std::strerror(error);
    std::fprintf(stderr, "vovorev: cannot write the trace file %s: %s\n", shown.c_str(), why);
}

}  // namespace platform
