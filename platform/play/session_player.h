// Plays a recorded session (docs/script-format.md) in a host with a real
// clock, then hands over to the user. The steps come at the very places a
// headless replay gives them (a step with `after N` at the program's N-th
// place of input since the step before, one without at the first input
// request where the program waits), so the screens are exactly the
// headless ones; and at the recorded pace: a step is due `wait`
// milliseconds after the step before (an input step without `wait` 300 ms
// after it, one that only looks at once), or when its place comes if that
// is later. The host holds the program at the place until the step is due,
// showing frames and taking events meanwhile.
//
// `screen`, `expect` and `snap` are applied as in a replay; a check that
// fails does not stop the playback, and the verdict names the first one.
// The user's input stops it at once: the host calls hand_over() and gives
// the program its input live from then on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/script/script.h"

namespace platform::play {

// How long after the step before a step is due when its line gives no
// `wait`: an input step the time to see what the one before did, a step
// that only looks at once (the headless run's clock gives steps the same).
constexpr std::int64_t kDefaultStepMs = 300;
std::int64_t step_gap_ms(const script::Step& step);

// What a session's header says made it (empty when it does not say).
struct Origin {
    std::string version;  // "1.0.0"
    std::string where;    // "x11; scale 2; keyboard qwertyuiop"
};
Origin session_origin(std::string_view text);

// The session --play names, read and checked before the program starts
// (platform/start/run_files.cpp), for the window to play once it opens.
void set_session(std::string text);
bool session_given();
// Takes it (once): the text of a script that parses.
std::string take_session();

class SessionPlayer final : public script::Run {
public:
    // `text` is a script that parsed whole; `now_ms` is the host's clock at
    // the start of the playback, from which the first step's `wait` counts.
    SessionPlayer(std::string text, std::int64_t now_ms);
    // Out of line, as is everything of the class: the window module takes
    // the player from the executable, which exports its functions only.
    ~SessionPlayer() override;
    SessionPlayer(const SessionPlayer&) = delete;
    SessionPlayer& operator=(const SessionPlayer&) = delete;

    // Steps are left and the user has not taken over.
    bool playing() const { return state_ == State::playing; }
    // The program is at a place of input: an input request (`waiting` as
    // the core says) or a delay. Counts it and says whether the next step
    // is given here. At the first place after the last step the playback
    // is over (playing() turns false).
    bool step_here(bool waiting, bool delay);
    // When the step step_here() named is due, on the host's clock.
    std::int64_t due_ms() const { return last_step_ms_ + gap_ms_; }
    // Applies that step at `now_ms`, the host's clock.
    void apply_step(std::int64_t now_ms);
    // The user's input: the playback stops before the next step.
    void hand_over();
    // Once the playback is over or stopped: one line or two saying how it
    // went ("verified: N of N screens", the first line that diverged, where
    // the user took over, and what recorded the session when it says so).
    std::string verdict() const;

    void fail(int line, const std::string& what) override;

private:
    enum class State { playing, ended, handed_over };

    const script::Step* peek_step();

    std::string text_;
    script::Reader reader_;
    std::vector<script::Step> line_steps_;
    std::size_t line_next_ = 0;
    State state_ = State::playing;
    std::uint64_t places_ = 0;  // places of input since the previous step
    std::int64_t last_step_ms_ = 0, gap_ms_ = 0;
    int screens_met_ = 0, screens_total_ = 0;
    int failures_ = 0;
    int last_line_ = 0;
    int first_failure_line_ = 0;
    std::string first_failure_;
    Origin origin_;
};

}  // namespace platform::play
