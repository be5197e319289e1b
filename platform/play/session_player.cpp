#include "platform/play/session_player.h"

#include <string_view>

#include "platform/record/session_recorder.h"

#ifndef VOVOREV_VERSION
#define VOVOREV_VERSION "unknown"
#endif

namespace platform::play {

namespace {

bool is_screen(const script::Command& c) { return c.kind->name == "screen"; }

// The header's lines a recording writes (session_recorder.cpp).
constexpr std::string_view kVersionPrefix = "# recorded by: vovorev ";
constexpr std::string_view kWherePrefix = "# recorded on: ";

std::string_view trimmed_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

std::string g_session;
bool g_session_given = false;

}  // namespace

void set_session(std::string text) {
    g_session = std::move(text);
    g_session_given = true;
}

bool session_given() { return g_session_given; }

std::string take_session() {
    g_session_given = false;
    return std::move(g_session);
}

std::int64_t step_gap_ms(const script::Step& step) {
    if (step.wait_ms >= 0) return step.wait_ms;
    for (const script::Command& c : step.commands)
        if (c.kind->is_input) return kDefaultStepMs;
    return 0;
}

// Only the comment lines before the first step are the header: a comment
// further down says nothing of what made the session.
Origin session_origin(std::string_view text) {
    Origin origin;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = trimmed_end(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty()) continue;
        if (line[0] != '#') break;
        if (line.substr(0, kVersionPrefix.size()) == kVersionPrefix)
            origin.version = std::string(line.substr(kVersionPrefix.size()));
        if (line.substr(0, kWherePrefix.size()) == kWherePrefix)
            origin.where = std::string(line.substr(kWherePrefix.size()));
    }
    return origin;
}

SessionPlayer::SessionPlayer(std::string text, std::int64_t now_ms)
    : text_(std::move(text)), reader_(text_), last_step_ms_(now_ms), origin_(session_origin(text_)) {
    script::Reader count(text_);
    std::vector<script::Step> steps;
    while (count.next(steps))
        for (const script::Step& s : steps)
            for (const script::Command& c : s.commands) screens_total_ += is_screen(c) ? 1 : 0;
}

SessionPlayer::~SessionPlayer() = default;

const script::Step* SessionPlayer::peek_step() {
    if (line_next_ == line_steps_.size()) {
        line_next_ = 0;
        if (!reader_.next(line_steps_)) {
            line_steps_.clear();
            return nullptr;
        }
    }
    return &line_steps_[line_next_];
}

bool SessionPlayer::step_here(bool waiting, bool delay) {
    if (state_ != State::playing) return false;
    ++places_;
    const script::Step* next = peek_step();
    if (next == nullptr) {
        state_ = State::ended;
        return false;
    }
    // The headless host's rule: a step that names its place comes there,
    // busy or waiting; one that does not, where the program next waits.
    const bool here = next->after != 0 ? places_ >= next->after : waiting && !delay;
    if (here) gap_ms_ = step_gap_ms(*next);
    return here;
}

void SessionPlayer::apply_step(std::int64_t now_ms) {
    const script::Step step = *peek_step();
    ++line_next_;
    places_ = 0;
    last_step_ms_ = now_ms;
    last_line_ = step.line;
    // Recorded as played (under --record), so that a recording made while
    // playing replays whole: the played part with the session's own pace.
    record::played_step(gap_ms_);
    for (const script::Command& c : step.commands) {
        const int failures_before = failures_;
        c.apply(step.line, *this);
        if (is_screen(c) && failures_ == failures_before) ++screens_met_;
    }
}

void SessionPlayer::hand_over() {
    if (state_ == State::playing) state_ = State::handed_over;
}

void SessionPlayer::fail(int line, const std::string& what) {
    ++failures_;
    if (first_failure_line_ != 0) return;
    first_failure_line_ = line;
    first_failure_ = what;
}

std::string SessionPlayer::verdict() const {
    const std::string counted = std::to_string(screens_met_) + " of " + std::to_string(screens_total_) + " screens";
    std::string out;
    if (first_failure_line_ != 0)
        out = "the playback diverged at line " + std::to_string(first_failure_line_) + ": " + first_failure_ +
              " (verified: " + counted + ")";
    else
        out = "the playback verified: " + counted;
    if (state_ == State::handed_over)
        out += last_line_ == 0 ? "; the user took over before the session's first step"
                               : "; the user took over after line " + std::to_string(last_line_) + " of the session";
    if (!origin_.version.empty())
        out += "\nrecorded by vovorev " + origin_.version + (origin_.where.empty() ? "" : " on " + origin_.where) +
               "; this is vovorev " VOVOREV_VERSION;
    return out;
}

}  // namespace platform::play
