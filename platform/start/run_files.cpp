#include <cstdio>
#include <string>

#include "platform/record/session_recorder.h"
#include "platform/seam/run_settings.h"
#include "platform/seam/shown_text.h"
#include "platform/start/command_line.h"

namespace platform {

namespace {

constexpr int kRefused = 2;

bool given(const char* setting) { return setting != nullptr && *setting != '\0'; }

// Cut short and cleaned, so that no path can forge a line of its own.
std::string shown_path(const std::string& path) { return shown_text(path, kShownPathBytes, true); }

}  // namespace

int open_run_files() {
    if (given(run_setting("VOVOREV_VIDEO")) && !given(run_setting("VOVOREV_SCRIPT"))) {
        std::fprintf(stderr, "vovorev: a video (--video) is made of a scripted run: give --script too\n");
        return kRefused;
    }
    if (given(run_setting("VOVOREV_FAILURES")) && !given(run_setting("VOVOREV_SCRIPT"))) {
        std::fprintf(stderr,
                     "vovorev: the pictures of failed checks (--failures) are of a scripted run: give "
                     "--script too\n");
        return kRefused;
    }
    const char* record = run_setting("VOVOREV_RECORD");
    if (!given(record)) return -1;
    // Opening the recording empties it: the script it would replay first
    // would be gone before it is read.
    if (const char* script = run_setting("VOVOREV_SCRIPT"); given(script) && std::string(script) == record) {
        std::fprintf(stderr, "vovorev: the recording %s is the script itself\n", shown_path(record).c_str());
        return kRefused;
    }
    std::string why;
    if (!record::start_file(record, why)) {
        std::fprintf(stderr, "vovorev: cannot write the recording %s: %s\n", shown_path(record).c_str(), why.c_str());
        return kRefused;
    }
    return -1;
}

}  // namespace platform
