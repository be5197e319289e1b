// The headless host: no window, the framebuffer is the screen, delay steps a
// virtual clock at once, and input comes from a script, one step each time
// the program waits for input. Exact and deterministic, so that a run can be
// replayed and checked pixel by pixel.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bios_keyboard.h"
#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/mouse_driver.h"
#include "platform/png_file.h"
#include "platform/script.h"

namespace platform {

namespace {

using script::Action;

constexpr int kScriptRefused = 2;
constexpr int kScriptFailed = 3;

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(std::vector<script::Step> steps) : steps_(std::move(steps)) {}

    bool open(std::string&) override {
        if (!exit_check_registered_) {
            exit_check_registered_ = true;
            std::atexit(check_at_exit);
        }
        open_ = true;
        closed_ = false;
        return true;
    }

    // The program has ended (closegraph). Whatever of the script it did not
    // take, and any failed expectation, decide the run's status instead.
    void close() override {
        if (closed_) return;
        closed_ = true;
        if (report_faults()) end_program(kScriptFailed);
    }

    void poll(bool waiting) override {
        if (!waiting || closed_) return;
        if (next_ == steps_.size()) {
            std::fputs("script ended while the program was running\n", stderr);
            end_program(kScriptFailed);
        }
        apply(steps_[next_++]);
        restart_idle_count();
    }

    void wait(unsigned milliseconds) override { clock_ms_ += milliseconds; }
    std::uint64_t now_ms() override { return clock_ms_; }

    // Also reached from exit() when the program ends without closegraph.
    bool report_faults() {
        if (next_ < steps_.size()) {
            std::fprintf(stderr, "script:%d: the program ended before this line was used\n", steps_[next_].line);
            return true;
        }
        return failed_;
    }

    static HeadlessHost* instance;

private:
    static void check_at_exit() {
        HeadlessHost* host = instance;
        if (host == nullptr || !host->open_ || host->closed_) return;
        host->closed_ = true;
        if (host->report_faults()) {
            std::fflush(nullptr);
            std::_Exit(kScriptFailed);
        }
    }

    void apply(const script::Step& step) {
        for (const script::Command& c : step.commands) apply(c, step.line);
    }

    void apply(const script::Command& c, int line) {
        switch (c.action) {
            case Action::move:
                mouse().host_move(c.x, c.y);
                break;
            case Action::button_down:
                mouse().host_button(0, true);
                break;
            case Action::button_up:
                mouse().host_button(0, false);
                break;
            case Action::key:
                // A full buffer drops the key, as the BIOS does.
                if (!c.key_stores_nothing) keyboard().push(c.key);
                break;
            case Action::snap: {
                std::string why;
                if (!write_screen_png(c.file, why)) {
                    std::fprintf(stderr, "script:%d: cannot write %s: %s\n", line, c.file.c_str(), why.c_str());
                    failed_ = true;
                }
                break;
            }
            case Action::expect: {
                const int actual = screen().at(c.x, c.y);
                if (actual != c.colour) {
                    std::fprintf(stderr, "script:%d: pixel (%d, %d) is %d, expected %d\n", line, c.x, c.y, actual,
                                 c.colour);
                    failed_ = true;
                }
                break;
            }
        }
    }

    std::vector<script::Step> steps_;
    std::size_t next_ = 0;
    bool failed_ = false;
    bool open_ = false;
    bool closed_ = false;
    bool exit_check_registered_ = false;
    std::uint64_t clock_ms_ = 0;
};

HeadlessHost* HeadlessHost::instance = nullptr;

[[noreturn]] void refuse(const std::string& what) {
    std::fprintf(stderr, "script:%s\n", what.c_str());
    std::fflush(nullptr);
    std::exit(kScriptRefused);
}

std::string read_script(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) refuse("0: cannot read " + path + ": " + std::strerror(errno));
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    const int error = errno;
    std::fclose(f);
    if (failed) refuse("0: cannot read " + path + ": " + std::strerror(error));
    return text;
}

}  // namespace

Host* make_headless_host(const std::string& script_path) {
    // The script is read once: the check before the program starts and the
    // host that initgraph opens are the same.
    static std::string made_for;
    if (HeadlessHost::instance != nullptr && made_for == script_path) return HeadlessHost::instance;
    script::Parsed parsed = script::parse(read_script(script_path));
    if (!parsed.ok) refuse(parsed.error);
    made_for = script_path;
    HeadlessHost::instance = new HeadlessHost(std::move(parsed.steps));
    return HeadlessHost::instance;
}

}  // namespace platform
