// The headless host: no window, the framebuffer is the screen, delay takes
// no time, and input comes from a script, one step each time the program
// waits for input. Exact and deterministic, so that a run can be replayed
// and checked pixel by pixel.
//
// Implements: open and close, poll (a script step once the program waits,
// or at the place `after` names), wait (no time passes but the run's
// clock), the run's video (run_video.h). Has no pointer to move on a reset
// (the driver's position is the only one) and shows nothing: `snap` writes
// the screen as a PNG.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/hosts/headless/run_video.h"
#include "platform/present/png_file.h"
#include "platform/screen/framebuffer.h"
#include "platform/script/script.h"
#include "platform/seam/host.h"
#include "platform/settings/exit_status.h"
#include "platform/settings/settings.h"
#include "platform/system/system.h"
#include "platform/text/shown_text.h"

namespace platform {

namespace {

constexpr int kScriptRefused = code(ExitStatus::refused);
constexpr int kScriptFailed = code(ExitStatus::script_failed);

class HeadlessHost : public Host, public script::Run {
public:
    // `text` is a script that parsed: its lines are read again one by one
    // as the program takes them.
    explicit HeadlessHost(std::string text) : text_(std::move(text)), reader_(text_) {}

    bool open(std::string&) override {
        if (!opened_) {
            opened_ = true;
            std::atexit(check_at_exit);
            // A run stopped by a signal did not do what its script asks:
            // never the status of a run that passed.
            os::set_quit_status(kScriptFailed);
        }
        closed_ = false;
        return true;
    }

    // The program has ended (closegraph). What it left of the script is
    // judged once, when the process exits.
    void close() override { closed_ = true; }

    // Each input request is a place where input can come: the next step
    // comes at the first one where the program waits, or at the one its
    // `after` names.
    bool poll(bool waiting) override {
        if (closed_) return false;
        ++places_;
        clock_.drew_since_last_place();
        present();
        const script::Step* upcoming = peek_step();
        const bool paced = upcoming != nullptr && upcoming->after != 0;
        if (paced ? places_ < upcoming->after : !waiting) return false;
        if (upcoming == nullptr) {
            std::fputs("script ended while the program was running\n", stderr);
            end_program(kScriptFailed);
        }
        apply_next(clock_.now());
        return true;
    }

    // delay() takes no time here but on the run's clock; input comes
    // during one only when a step's `after` names it.
    void wait(unsigned milliseconds) override {
        if (closed_) return;
        ++places_;
        const bool drew = clock_.drew_since_last_place();
        present();
        const std::int64_t start = clock_.now();
        const script::Step* upcoming = peek_step();
        const bool due = upcoming != nullptr && upcoming->after != 0 && places_ >= upcoming->after;
        if (due) apply_next(start);
        clock_.set(start);
        clock_.delay(milliseconds, drew);
        if (due) clock_.set(std::max(clock_.now(), stepped_at_));
    }

    void fail(int line, const std::string& what) override {
        const std::string message = "script:" + std::to_string(line) + ": " + what + "\n";
        std::fwrite(message.data(), 1, message.size(), stderr);
        failed_ = true;
    }

    // --failures DIR: the screen as the check saw it (as `snap` writes it)
    // goes to DIR/line-K.png, named in the message; one picture a line.
    void mismatch(int line, const std::string& what) override {
        if (failures_.empty() || line == last_failure_picture_) return fail(line, what);
        last_failure_picture_ = line;
        const std::string picture = failures_ + os::kPathSeparator + "line-" + std::to_string(line) + ".png";
        std::string why;
        const bool kept = os::make_folder(failures_, why) && write_screen_png(picture, why);
        const std::string shown = shown_text(picture, kShownPathBytes, true);
        fail(line, what + (kept ? "; the screen seen is " + shown : ""));
        if (!kept) fail(line, "cannot write " + shown + ": " + why);
    }

    void keep_failures_in(const std::string& folder) { failures_ = folder; }

    // --video FILE: made as the run goes. A file that cannot be written
    // fails the run as a snap's does, and the run goes on.
    void start_video(const std::string& path, int scale) {
        video_path_ = path;
        std::string why;
        if (!video_.open(path, scale, why)) video_failed(why);
    }

    static HeadlessHost* instance;

private:
    // The next step (there is one): it stays where it is until the next
    // line is read, after this.
    void apply_next(std::int64_t at_least) {
        const script::Step& step = *next_step();
        ++next_;
        last_line_ = step.line;
        places_ = 0;
        bool input = false;
        for (const script::Command& c : step.commands) input |= c.kind->is_input;
        stepped_at_ = clock_.step(step.wait_ms, input, at_least);
        for (const script::Command& c : step.commands) c.apply(step.line, *this);
        present();  // the pointer may have moved
    }

    void present() {
        std::string why;
        if (video_.is_open() && !video_.present(clock_.now(), why)) video_failed(why);
    }

    // Said once: the video stops there.
    void video_failed(const std::string& why) {
        fail(0, "cannot write " + shown_text(video_path_, kShownPathBytes, true) + ": " + why);
        video_.stop();
    }

    // The one end check of a scripted run, however the program ended
    // (returning from main, Alt+F4, closing): lines it never took and failed
    // expectations turn its status into 3.
    static void check_at_exit() {
        HeadlessHost* host = instance;
        if (host == nullptr || host->checked_) return;
        host->checked_ = true;
        std::string why;
        if (!host->video_.finish(host->clock_.now(), why)) host->video_failed(why);
        if (host->report_faults()) {
            std::fflush(nullptr);
            std::_Exit(kScriptFailed);
        }
    }

    // A line the program took part of is used: a click whose press ended
    // the program leaves its release behind, and that is no fault.
    bool report_faults() {
        const script::Step* unused = peek_step();
        while (unused != nullptr && next_ > 0 && unused->line == last_line_) {
            ++pending_next_;
            unused = peek_step();
        }
        if (unused != nullptr) {
            std::fprintf(stderr, "script:%d: the program ended before this line was used\n", unused->line);
            return true;
        }
        return failed_;
    }

    // The step after the last one applied, the script's next line read when
    // the current line's steps are used up; nullptr at the end.
    const script::Step* peek_step() {
        if (pending_next_ == pending_.size()) {
            pending_next_ = 0;
            if (!reader_.next(pending_)) return nullptr;
        }
        return &pending_[pending_next_];
    }
    const script::Step* next_step() {
        const script::Step* step = peek_step();
        if (step != nullptr) ++pending_next_;
        return step;
    }

    std::string text_;
    script::Reader reader_;
    std::vector<script::Step> pending_;  // the steps of the line being applied
    std::size_t pending_next_ = 0;
    std::size_t next_ = 0;  // steps applied
    int last_line_ = 0;
    std::uint64_t places_ = 0;  // input requests and delays since the last step
    RunClock clock_;
    std::int64_t stepped_at_ = 0;
    RunVideo video_;
    std::string video_path_;
    std::string failures_;  // --failures DIR
    int last_failure_picture_ = 0;
    bool failed_ = false;
    bool opened_ = false;
    bool closed_ = false;
    bool checked_ = false;
};

HeadlessHost* HeadlessHost::instance = nullptr;

[[noreturn]] void refuse(const std::string& what) {
    // Written whole: a message is text, but written by length all the same.
    const std::string line = "script:" + what + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(nullptr);
    std::exit(kScriptRefused);
}

std::string read_script(const std::string& file) {
    std::string text, error;
    if (!script::read_file(file, text, error)) refuse(error);
    return text;
}

// The video's enlargement: the window's scale when one is given (the
// command line has checked an option's value; a variable that is no scale
// is warned of, and the video keeps the screen's size).
int video_scale() {
    const std::string asked = setting_text(Setting::scale);
    if (asked.empty()) return 1;
    if (const std::optional<int> scale = number_value(setting_row(Setting::scale), asked)) return *scale;
    warn_bad_variable(Setting::scale, asked, "1, the screen's own size");
    return 1;
}

}  // namespace

Host* make_headless_host(const std::string& script_path) {
    // One scripted run a process: initgraph asks for the host once.
    if (HeadlessHost::instance != nullptr) return HeadlessHost::instance;
    // Read and checked whole before the program draws anything, so that a
    // typing error never stops a run half-way.
    // The check reads every line and keeps nothing; the run reads them again.
    std::string text = read_script(script_path);
    if (const std::string mistake = script::mistake_in(text); !mistake.empty()) refuse(mistake);
    HeadlessHost::instance = new HeadlessHost(std::move(text));
    if (const std::string video = setting_text(Setting::video); !video.empty())
        HeadlessHost::instance->start_video(video, video_scale());
    if (const std::string folder = setting_text(Setting::failures); !folder.empty())
        HeadlessHost::instance->keep_failures_in(folder);
    return HeadlessHost::instance;
}

}  // namespace platform
