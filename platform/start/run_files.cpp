#include <cstdio>
#include <string>

#include "platform/play/session_player.h"
#include "platform/record/session_recorder.h"
#include "platform/script/key_aliases.h"
#include "platform/script/script.h"
#include "platform/settings/exit_status.h"
#include "platform/settings/settings.h"
#include "platform/start/command_line.h"
#include "platform/system/output_file.h"
#include "platform/text/shown_text.h"

namespace platform {

namespace {

constexpr int kRefused = code(ExitStatus::refused);

// Cut short and cleaned, so that no path can forge a line of its own.
std::string shown_path(const std::string& path) { return shown_text(path, kShownPathBytes, true); }

// The key aliases in force for the run; a bad variable is said on one line
// and leaves none (the option's value was checked with the command line).
void apply_key_aliases() {
    const std::string aliases = setting_text(Setting::key_alias);
    if (aliases.empty()) return;
    if (std::string problem; !script::apply_key_aliases(aliases, problem))
        std::fprintf(stderr, "vovorev: VOVOREV_KEY_ALIAS: %s, not %s; no key aliases\n", problem.c_str(),
                     shown_text(aliases, kShownPathBytes, true).c_str());
}

// The files of a run in the order they are checked: the one input first,
// then each output against all before it.
struct RunFileRole {
    Setting setting;
    const char* role;
    bool output;
    // Only a regular file, or nothing yet, is written: the trace alone may
    // be a FIFO that a watcher reads (its host refuses one nobody reads).
    bool file_only;
};
constexpr RunFileRole kRunFiles[] = {
    {Setting::script, "the script", false, false},  {Setting::play, "the session played", false, false},
    {Setting::record, "the recording", true, true}, {Setting::video, "the video", true, true},
    {Setting::trace, "the trace", true, false},
};

// No output is the script or another output, whatever names they are given
// (./s.vsc, a link, a hard link): one of them would be destroyed.
bool outputs_are_apart() {
    for (const RunFileRole& f : kRunFiles) {
        const std::string path = setting_text(f.setting);
        if (path.empty()) continue;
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

// --play FILE: read and checked whole before the program starts, as a
// script is, so that a typing error never stops a playback half-way.
int read_session_to_play() {
    if (!setting_given(Setting::play)) return -1;
    if (setting_given(Setting::script)) {
        std::fprintf(stderr, "vovorev: a session is played (--play) in the window: not with --script\n");
        return kRefused;
    }
    std::string text, error;
    if (!script::read_file(setting_text(Setting::play), text, error) || !(error = script::mistake_in(text)).empty()) {
        std::fprintf(stderr, "play:%s\n", error.c_str());
        return kRefused;
    }
    play::set_session(std::move(text));
    return -1;
}

}  // namespace

int open_run_files() {
    apply_key_aliases();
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
    if (!outputs_are_apart()) return kRefused;
    if (const int refused = read_session_to_play(); refused >= 0) return refused;
    const std::string record = setting_text(Setting::record);
    if (record.empty()) return -1;
    std::string why;
    if (!record::start_file(record, why)) {
        std::fprintf(stderr, "vovorev: cannot write the recording %s: %s\n", shown_path(record).c_str(), why.c_str());
        return kRefused;
    }
    return -1;
}

}  // namespace platform
