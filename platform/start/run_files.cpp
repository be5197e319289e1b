#include <cstdio>
#include <string>

#include "platform/record/session_recorder.h"
#include "platform/seam/run_settings.h"
#include "platform/start/command_line.h"

namespace platform {

namespace {

constexpr int kRefused = 2;

bool given(const char* setting) { return setting != nullptr && *setting != '\0'; }

std::string shown_path(const std::string& path) { return path.size() > 256 ? path.substr(0, 256) + "..." : path; }

}  // namespace

int open_run_files() {
    if (given(run_setting("VOVOREV_VIDEO")) && !given(run_setting("VOVOREV_SCRIPT"))) {
        std::fprintf(stderr, "vovorev: a video (--video) is made of a scripted run: give --script too\n");
        return kRefused;
    }
    const char* record = run_setting("VOVOREV_RECORD");
    if (!given(record)) return -1;
    std::string why;
    if (!record::start_file(record, why)) {
        std::fprintf(stderr, "vovorev: cannot write the recording %s: %s\n", shown_path(record).c_str(), why.c_str());
        return kRefused;
    }
    return -1;
}

}  // namespace platform
