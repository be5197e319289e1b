#include <cstdio>
#include <string>

#include "platform/record/session_recorder.h"
#include "platform/seam/run_settings.h"
#include "platform/seam/shown_text.h"
#include "platform/start/command_line.h"
#include "platform/system/output_file.h"

namespace platform {

namespace {

constexpr int kRefused = 2;

bool given(const char* setting) { return setting != nullptr && *setting != '\0'; }

// Cut short and cleaned, so that no path can forge a line of its own.
std::string shown_path(const std::string& path) { return shown_text(path, kShownPathBytes, true); }

// The files of a run in the order they are checked: the one input first,
// then each output against all before it.
struct RunFileRole {
    const char* setting;
    const char* role;
    bool output;
    // Only a regular file, or nothing yet, is written: the trace alone may
    // be a FIFO that a watcher reads (its host refuses one nobody reads).
    bool file_only;
};
constexpr RunFileRole kRunFiles[] = {
    {"VOVOREV_SCRIPT", "the script", false, false},
    {"VOVOREV_RECORD", "the recording", true, true},
    {"VOVOREV_VIDEO", "the video", true, true},
    {"VOVOREV_TRACE", "the trace", true, false},
};

// No output is the script or another output, whatever names they are given
// (./s.vsc, a link, a hard link): one of them would be destroyed.
bool outputs_are_apart() {
    for (const RunFileRole& f : kRunFiles) {
        const char* path = run_setting(f.setting);
        if (!given(path)) continue;
        os::RunFile other;
        if (f.output && os::run_file_at(path, other)) {
            std::fprintf(stderr, "vovorev: %s %s is %s %s\n", f.role, shown_path(path).c_str(), other.role.c_str(),
                         shown_path(other.path).c_str());
            return false;
        }
        if (f.file_only && os::file_kind(path) == os::FileKind::other) {
            std::fprintf(stderr, "vovorev: cannot write %s %s: it exists and is not a regular file\n", f.role,
                         shown_path(path).c_str());
            return false;
        }
        os::note_run_file(f.role, path);
    }
    return true;
}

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
    if (!outputs_are_apart()) return kRefused;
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
