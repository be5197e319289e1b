#include "platform/record/session_recorder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/devices/input.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/screen_hash.h"
#include "platform/script/script_words.h"
#include "platform/seam/host.h"
#include "platform/system/output_file.h"
#include "platform/text/shown_text.h"

namespace platform::record {

namespace {

using Clock = std::chrono::steady_clock;

// A recording that cannot be written ends the run: the session would be
// lost without a word.
constexpr int kWriteFailed = 3;

#ifndef VOVOREV_VERSION
#define VOVOREV_VERSION "unknown"
#endif

// The header: what the session is, then what made it (the player reads
// these two lines back: platform/play/session_player.cpp).
constexpr const char* kHeader =
    "# A session recorded by vovorev; replay it with: vovorev --script FILE\n"
    "# Each line: the time since the previous one, the screen seen, the input.\n"
    "# recorded by: vovorev " VOVOREV_VERSION "\n";

class Recorder final : public input::Listener {
public:
    // Into the file `file` begun (in memory when nullptr).
    void begin(os::OutputFile* file, const std::string& path) {
        file_ = file;
        path_ = path;
        memory_.clear();
        points_ = 0;
        pending_.clear();
        hashed_ = false;
        origin_written_ = false;
        played_ = false;
        played_wait_ = 0;
        last_step_ = Clock::now();
        error_reported_ = false;
        began_ = file == nullptr;
        first_error_.clear();
        write(kHeader);
    }
    // The header alone was written: false, saying why, when that failed.
    // From then on a failed write ends the run.
    bool began(std::string& why) {
        why = first_error_;
        began_ = first_error_.empty();
        return began_;
    }
    // A file not yet in place is removed: the run never got so far as to
    // take input, and what was at the name stays as it was.
    void end() {
        if (file_ == nullptr) return;
        os::OutputFile* file = file_;
        file_ = nullptr;
        std::string why;
        if (!file->close(why)) failed(why);
    }
    const std::string& memory() const { return memory_; }

    void origin(const std::string& host, int scale, const std::string& layout) {
        if (origin_written_) return;
        origin_written_ = true;
        std::string where = "# recorded on: " + host;
        if (scale > 0) where += "; scale " + std::to_string(scale);
        if (!layout.empty()) where += "; keyboard " + layout;
        write(where + "\n");
    }

    // A played step that gives the program no input writes no line: its
    // time goes to the next line that is written.
    void played(long long wait_ms) {
        played_ = true;
        played_wait_ += wait_ms;
    }

    // The first place the program can take input: the run has really begun
    // (a display, a script that parsed), and the recording takes its name.
    void point_begins() override {
        ++points_;
        if (file_ == nullptr || file_->in_place()) return;
        std::string why;
        if (!file_->put_in_place(why)) failed(why);
    }

    void event(const input::Event& e, bool taken) override {
        if (!taken) return;  // a key combination that stores nothing is no input
        const std::string words = script::event_words(e);
        if (words.empty()) return;
        if (pending_.empty()) note_screen();
        pending_ += pending_.empty() ? words : "; " + words;
    }

    void point_ends() override {
        if (!pending_.empty()) write_step("");
    }

    // The run is ended from outside (the window closed): in the same step
    // as what came with it, so that the replay ends at the same place.
    void quit() {
        if (pending_.empty()) note_screen();
        write_step(pending_.empty() ? "quit" : "; quit");
        std::string why;
        if (file_ != nullptr && !file_->put_in_place(why)) failed(why);
        end();
    }

private:
    // What the user saw as the step's input came (the program draws nothing
    // while the input goes in), and when. The hash is taken anew only when
    // something was drawn since the last: moving the pointer draws nothing.
    void note_screen() {
        at_ = Clock::now();
        const std::uint64_t generation = screen().generation();
        if (hashed_ && generation == hashed_generation_) return;
        hash_ = screen_hash();
        hashed_generation_ = generation;
        hashed_ = true;
    }

    void write_step(const std::string& tail) {
        origin_written_ = true;  // the header is over
        const long long ms =
            played_ ? played_wait_ : std::chrono::duration_cast<std::chrono::milliseconds>(at_ - last_step_).count();
        played_ = false;
        played_wait_ = 0;
        // The place the input came at, counted from the step before: where
        // the replay gives it, busy or waiting. (Where the program waits it
        // goes round a loop of places; which of them the input met decides
        // how many places on the next input comes, so the count is always
        // written.)
        write(script::step_line(ms, hash_, points_, pending_ + tail));
        pending_.clear();
        points_ = 0;
        last_step_ = at_;
    }

    // One whole line with one write, straight into the file (no buffer
    // that a kill would lose, none that splits a long line in pieces).
    void write(const std::string& text) {
        std::string why;
        if (file_ == nullptr)
            memory_ += text;
        else if (!file_->write(text, why))
            failed(why);
    }

    // Said once, naming the file. Before the run starts, begin's caller
    // says it; once it runs, the run ends with kWriteFailed: whole lines up
    // to the failure stay (in place once the run had begun), and nothing
    // is appended after a line that was cut.
    void failed(const std::string& why) {
        if (error_reported_) return;
        error_reported_ = true;
        if (!began_) {
            first_error_ = why;
            return;
        }
        std::fprintf(stderr, "vovorev: cannot write the recording %s: %s\n",
                     shown_text(path_, kShownPathBytes, true).c_str(), why.c_str());
        end();
        end_program(kWriteFailed);
    }

    bool began_ = false;  // begin's caller has seen the header written
    os::OutputFile* file_ = nullptr;
    std::string path_;
    std::string first_error_;
    std::string memory_;
    long long points_ = 0;  // places the program could take input since the previous step
    std::string pending_;   // the current step's commands
    std::uint64_t hash_ = 0;
    std::uint64_t hashed_generation_ = 0;  // the screen's generation when hash_ was taken
    bool hashed_ = false;
    Clock::time_point at_{}, last_step_{};
    bool origin_written_ = false;
    bool played_ = false;        // the step being taken is a played one
    long long played_wait_ = 0;  // its `wait`, and that of played steps before it that wrote no line
    bool error_reported_ = false;
};

Recorder g_recorder;
os::OutputFile g_file;
bool g_recording = false;

// A run that ends other than by quitting (a failed start, a lost display)
// keeps what is in place, and leaves the name as it was if nothing is.
void on_end(int status) {
    if (g_recording && status == 0) g_recorder.quit();
}

void end_at_exit() { g_recorder.end(); }

void listen() {
    g_recording = true;
    input::set_listener(&g_recorder);
    set_end_listener(on_end);
}

}  // namespace

bool start_file(const std::string& path, std::string& why) {
    stop();
    if (!g_file.begin(path, why)) return false;
    g_recorder.begin(&g_file, path);
    if (!g_recorder.began(why)) {
        g_file.abandon();
        return false;
    }
    static const bool at_exit = std::atexit(end_at_exit) == 0;
    (void)at_exit;
    listen();
    return true;
}

void start_memory() {
    stop();
    g_recorder.begin(nullptr, "");
    listen();
}

const std::string& memory_text() { return g_recorder.memory(); }

void stop() {
    if (!g_recording) return;
    g_recording = false;
    input::set_listener(nullptr);
    set_end_listener(nullptr);
    g_recorder.end();
}

bool recording() { return g_recording; }

void note_origin(const std::string& host, int scale, const std::string& layout) {
    if (g_recording) g_recorder.origin(host, scale, layout);
}

void played_step(long long wait_ms) {
    if (g_recording) g_recorder.played(wait_ms);
}

}  // namespace platform::record
