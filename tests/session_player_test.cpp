// The session player over a host with a clock of its own: a recorded
// session is played at its places and its pace to the very screens the
// headless replay gives, its checks make the verdict, the user's input
// stops it, and a recording made meanwhile starts with the session as it
// was played. Then the program carries on live.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/input.h"
#include "platform/devices/key_press.h"
#include "platform/devices/mouse_driver.h"
#include "platform/play/session_player.h"
#include "platform/record/session_recorder.h"
#include "platform/screen/screen_hash.h"
#include "platform/script/script.h"
#include "platform/seam/host.h"
#include "services/state.h"
#include "tests/program_runner.h"

int program_main();

namespace {

using namespace platform;

struct Idle {};

// Like the window loop with a session to play: at each place of input the
// player says whether its next step is given there; the clock then moves
// on to the step's due time (the window would show frames and take events
// meanwhile) and the step goes in. Delays take their time on the clock.
// Once the playback is over, `live` gives the user's input where the
// program waits.
class PlayingHost final : public Host {
public:
    explicit PlayingHost(const std::string& session) : player(session, 0) {}

    bool poll(bool waiting) override {
        if (offer(waiting, false)) return true;
        if (player.playing() || !waiting) return false;
        if (live.empty()) throw Idle{};
        const std::function<void()> give = live.front();
        live.pop_front();
        give();
        return true;
    }
    void wait(unsigned milliseconds) override {
        offer(false, true);
        clock_ms += milliseconds;
    }

    play::SessionPlayer player;
    std::int64_t clock_ms = 0;
    std::vector<std::int64_t> applied_at;  // the clock at each step
    std::vector<std::uint64_t> seen;       // the screen just before each step
    int take_over_after = -1;              // steps after which the user's input comes
    std::deque<std::function<void()>> live;

private:
    bool offer(bool waiting, bool delay) {
        if (!player.playing()) return false;
        if (static_cast<int>(applied_at.size()) == take_over_after) {
            player.hand_over();
            return false;
        }
        if (!player.step_here(waiting, delay)) return false;
        clock_ms = std::max(clock_ms, player.due_ms());
        applied_at.push_back(clock_ms);
        seen.push_back(screen_hash());
        player.apply_step(clock_ms);
        return true;
    }
};

std::string session_text() {
    std::ifstream in(VOVOREV_SOURCE_DIR "/tests/sessions/x-window-session.vsc", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The session without its last line (Alt+F4), which leaves the program
// running on the maximised window's screen.
std::string without_last_line(const std::string& text) {
    const std::size_t end = text.rfind('\n', text.size() - 2);
    return text.substr(0, end + 1);
}

constexpr std::uint64_t kMaximisedScreen = 0xd69cac63bcbdabd0;  // the session's last `screen`

class SessionPlaying : public testing_program::ProgramRun {
protected:
    // Plays `session` with the program from its start; the live input
    // after it ends with Alt+F4. Returns the program's status.
    int play(PlayingHost& host, bool record_it = false) {
        set_host(&host);
        mouse().host_button(0, false);
        mouse().reset();
        keyboard().clear();
        restart_idle_count();
        reset_program_state();
        if (record_it) record::start_memory();
        int status = -1;
        try {
            status = program_main();
        } catch (const Idle&) {
        }
        if (record_it) record::stop();
        set_host(nullptr);
        reset_program_state();
        return status;
    }
};

TEST_F(SessionPlaying, PlaysAtTheRecordedPaceToTheHeadlessScreensThenTheUserCarriesOn) {
    PlayingHost host(without_last_line(session_text()));
    std::uint64_t after_playback = 0;
    host.live = {[&] {
        after_playback = screen_hash();
        input::key(Key::f4, kAlt);
    }};
    EXPECT_EQ(play(host), 0) << "the live Alt+F4 did not end the program";
    EXPECT_EQ(after_playback, kMaximisedScreen);
    EXPECT_EQ(host.player.verdict(), "the playback verified: 7 of 7 screens");
    // Each step `wait` after the one before: the session's own pace (the
    // program's delays between its steps are all shorter than that).
    const std::int64_t waits[] = {1511, 707, 406, 407, 124, 817, 706};
    ASSERT_EQ(host.applied_at.size(), std::size(waits));
    std::int64_t at = 0;
    for (std::size_t i = 0; i < std::size(waits); ++i) {
        at += waits[i];
        EXPECT_EQ(host.applied_at[i], at) << "step " << i + 1;
    }
}

TEST_F(SessionPlaying, AChangedScreenIsNamedInTheVerdictAndThePlaybackGoesOn) {
    const std::string changed =
        std::regex_replace(without_last_line(session_text()), std::regex("d14853d8e63c17da"), "0000000000000001");
    PlayingHost host(changed);
    host.live = {[] { input::key(Key::f4, kAlt); }};
    EXPECT_EQ(play(host), 0);
    EXPECT_EQ(host.applied_at.size(), 7u);
    EXPECT_EQ(host.player.verdict(),
              "the playback diverged at line 7: screen is d14853d8e63c17da, expected 0000000000000001 "
              "(verified: 6 of 7 screens)");
}

TEST_F(SessionPlaying, TheUsersInputStopsThePlaybackAndTheProgramTakesItLive) {
    PlayingHost host(session_text());
    host.take_over_after = 3;  // the system menu is open, pointer on its second row
    std::uint64_t at_take_over = 0;
    host.live = {[&] {
                     at_take_over = screen_hash();
                     input::key(Key::esc, kNone);  // closes the menu
                 },
                 [] { input::key(Key::f4, kAlt); }};
    EXPECT_EQ(play(host), 0);
    EXPECT_EQ(host.applied_at.size(), 3u);
    EXPECT_EQ(at_take_over, 0xc76b21004e8ee679u) << "not the screen the session's fourth step saw";
    EXPECT_EQ(host.player.verdict(),
              "the playback verified: 3 of 8 screens; the user took over after line 5 of the session");
}

TEST_F(SessionPlaying, TheHeaderSaysWhatRecordedTheSession) {
    const std::string headed = "# recorded by: vovorev 0.0.1\n# recorded on: x11; scale 2; keyboard azertyuiop\n" +
                               without_last_line(session_text()) + "# recorded by: vovorev 9\n";
    PlayingHost host(headed);
    host.live = {[] { input::key(Key::f4, kAlt); }};
    EXPECT_EQ(play(host), 0);
    EXPECT_EQ(host.player.verdict(),
              "the playback verified: 7 of 7 screens\nrecorded by vovorev 0.0.1 on x11; scale 2; keyboard "
              "azertyuiop; this is vovorev " VOVOREV_VERSION);
    EXPECT_EQ(play::session_origin("move 1 1\n# recorded by: vovorev 2\n").version, "")
        << "a comment after the first step is no header";
}

std::vector<std::string> step_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

// Recorded while played: the played steps as they were recorded, with
// their `wait` (this host's clock is not the recorder's, so a measured one
// would differ), then the live step; and that replays whole.
TEST_F(SessionPlaying, ARecordingMadeWhilePlayingStartsWithTheSessionAsPlayedAndReplaysWhole) {
    const std::string session = without_last_line(session_text());
    PlayingHost host(session);
    host.live = {[] { input::key(Key::f4, kAlt); }};
    ASSERT_EQ(play(host, true), 0);
    const std::string& recording = record::memory_text();
    std::vector<std::string> played = step_lines(session), recorded = step_lines(recording);
    ASSERT_EQ(recorded.size(), played.size() + 1) << recording;
    for (std::size_t i = 0; i < played.size(); ++i) EXPECT_EQ(recorded[i], played[i]) << "line " << i + 1;
    EXPECT_TRUE(std::regex_match(recorded.back(), std::regex("wait [0-9]+; screen d69cac63bcbdabd0; after [0-9]+; "
                                                             "key alt\\+f4")))
        << recorded.back();
    EXPECT_NE(recording.find("# recorded by: vovorev " VOVOREV_VERSION "\n"), std::string::npos) << recording;

    const std::filesystem::path file = dir_ / "recorded.vsc";
    std::ofstream(file, std::ios::binary) << recording;
    const testing_program::Outcome replay = run({{"VOVOREV_SCRIPT", file.string()}});
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err, "");
}

// A session to play is read and checked whole before anything starts, as
// a script is; each refusal on one line, status 2, no window opened, and
// the session left as it was.
TEST_F(SessionPlaying, ASessionThatCannotBePlayedIsRefusedBeforeTheProgramStarts) {
    std::ofstream(dir_ / "bad.vsc", std::ios::binary) << "key esc\nwait 5; jump\n";
    std::ofstream(dir_ / "good.vsc", std::ios::binary) << "key alt+f4\n";
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--play", "bad.vsc"}, "play:2: unknown command 'jump'\n"},
        {{"--play", "missing.vsc"}, "play:0: cannot read missing.vsc: No such file or directory\n"},
        {{"--play", "good.vsc", "--script", "good.vsc"},
         "vovorev: a session is played (--play) in the window: not with --script\n"},
        {{"--play", "good.vsc", "--record", "good.vsc"},
         "vovorev: the recording good.vsc is the session played good.vsc\n"},
    };
    for (const auto& c : cases) {
        const testing_program::Outcome refused = run({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "", c.args);
        EXPECT_EQ(refused.status, 2) << c.err;
        EXPECT_EQ(refused.err, c.err);
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(testing_program::slurp(dir_ / "good.vsc"), "key alt+f4\n");
}

TEST(StepGaps, AWaitGivesTheGapElseAnInputStepWaitsTheDefaultAndALookNothing) {
    const struct {
        const char* line;
        std::int64_t gap;
    } cases[] = {
        {"wait 40; key esc", 40},       {"wait 0; move 1 1", 0}, {"key esc", play::kDefaultStepMs},
        {"screen 0000000000000000", 0}, {"wait 25", 25},
    };
    for (const auto& c : cases) {
        const script::Parsed p = script::parse(std::string(c.line) + "\n");
        ASSERT_TRUE(p.ok) << c.line;
        EXPECT_EQ(play::step_gap_ms(p.steps.at(0)), c.gap) << c.line;
    }
}

// What the layouts' top letter rows give the program, as a session's
// header names the layout.
TEST(LayoutTopRow, NamesWhatTheProgramGetsFromEachKey) {
    const struct {
        std::array<char32_t, 10> keys;
        const char* named;
    } layouts[] = {
        {{U'q', U'w', U'e', U'r', U't', U'y', U'u', U'i', U'o', U'p'}, "qwertyuiop"},
        {{U'a', U'z', U'e', U'r', U't', U'y', U'u', U'i', U'o', U'p'}, "azertyuiop"},
        {{U'q', U'w', U'e', U'r', U't', U'z', U'u', U'i', U'o', U'p'}, "qwertzuiop"},
        {{U'\'', U',', U'.', U'p', U'y', U'f', U'g', U'c', U'r', U'l'}, "',.pyfgcrl"},
        {{U'й', U'ц', U'у', U'к', U'е', U'н', U'г', U'ш', U'щ', U'з'}, "qwertyuiop"},
        {{0, 0, U'\x01', U'r', U't', U'y', U'u', U'i', U'o', U'p'}, "qw?rtyuiop"},
    };
    for (const auto& l : layouts) EXPECT_EQ(layout_top_row(l.keys), l.named);
}

}  // namespace
