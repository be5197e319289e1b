#include "platform/record/session_recorder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/devices/input.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/screen_hash.h"
#include "platform/script/script_words.h"
#include "platform/seam/host.h"

namespace platform::record {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kHeader =
    "# A session recorded by vovorev; replay it with: vovorev --script FILE\n"
    "# Each line: the time since the previous one, the screen seen, the input.\n";

class Recorder final : public input::Listener {
public:
    void begin(std::FILE* file) {
        file_ = file;
        memory_.clear();
        points_ = 0;
        pending_.clear();
        hashed_ = false;
        last_step_ = Clock::now();
        write(kHeader);
    }
    void end() {
        if (file_ != nullptr && std::fclose(file_) != 0) failed(errno);
        file_ = nullptr;
    }
    const std::string& memory() const { return memory_; }

    void point_begins() override { ++points_; }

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
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at_ - last_step_).count();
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

    // One whole line at a time, flushed: each line reaches the file as it
    // is written, so a killed program leaves a valid script. (Flushed here
    // rather than line-buffered: MSVCRT's _IOLBF buffers whole blocks.)
    void write(const std::string& text) {
        if (file_ == nullptr) {
            memory_ += text;
        } else if (std::fputs(text.c_str(), file_) < 0 || std::fflush(file_) != 0) {
            failed(errno);
        }
    }

    // The first write error is said once; the program runs on.
    void failed(int error) {
        if (error_reported_) return;
        error_reported_ = true;
        std::fprintf(stderr, "vovorev: cannot write the recording: %s\n", std::strerror(error));
    }

    std::FILE* file_ = nullptr;
    std::string memory_;
    long long points_ = 0;  // places the program could take input since the previous step
    std::string pending_;   // the current step's commands
    std::uint64_t hash_ = 0;
    std::uint64_t hashed_generation_ = 0;  // the screen's generation when hash_ was taken
    bool hashed_ = false;
    Clock::time_point at_{}, last_step_{};
    bool error_reported_ = false;
};

Recorder g_recorder;
bool g_recording = false;

void on_end(int status) {
    if (g_recording && status == 0) g_recorder.quit();
}

void listen() {
    g_recording = true;
    input::set_listener(&g_recorder);
    set_end_listener(on_end);
}

}  // namespace

bool start_file(const std::string& path, std::string& why) {
    stop();
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    g_recorder.begin(file);
    listen();
    return true;
}

void start_memory() {
    stop();
    g_recorder.begin(nullptr);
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

}  // namespace platform::record
