#include <cstdio>
#include <string>

#include "platform/record/session_recorder.h"
#include "platform/settings/exit_status.h"
#include "platform/settings/settings.h"
#include "platform/start/command_line.h"
#include "platform/text/shown_text.h"

namespace platform {

namespace {

constexpr int kRefused = code(ExitStatus::refused);

// Cut short and cleaned, so that no path can forge a line of its own.
std::string shown_path(const std::string& path) { return shown_text(path, kShownPathBytes, true); }

}  // namespace

int open_run_files() {
    if (setting_given(Setting::video) && !setting_given(Setting::script)) {
        std::fprintf(stderr, "vovorev: a video (--video) is made of a scripted run: give --script too\n");
        return kRefused;
    }
    if (setting_given(Setting::failures) && !setting_given(Setting::script)) {
        std::fprintf(stderr,
                     "vovorev: the pictures of failed checks (--failures) are of a scripted run: give "
                     "--script too\n");
        return kRefused;
    }
    const std::string record = setting_text(Setting::record);
    if (record.empty()) return -1;
    // Opening the recording empties it: the script it would replay first
    // would be gone before it is read.
    if (setting_text(Setting::script) == record) {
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
