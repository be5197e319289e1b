// A session recorded as it is played, replayed headless by the built
// program to the very same screens. The player here is a host that hands
// input over wherever the window would: at a poll where the program waits,
// at a poll while it is busy, during a delay, several events at once. Each
// case where the replay, which applies a step only when the program waits,
// could disagree with the live run is played, recorded, replayed (status 0,
// every `screen` met), and shown to matter: the same recording without what
// the recorder wrote for it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <string>

#include "platform/devices/bios_keyboard.h"
#include "platform/devices/input.h"
#include "platform/devices/mouse_driver.h"
#include "platform/graphics.h"
#include "platform/record/session_recorder.h"
#include "platform/screen/framebuffer.h"
#include "platform/screen/screen_hash.h"
#include "platform/script/script.h"
#include "platform/script/script_words.h"
#include "platform/seam/host.h"
#include "services/state.h"
#include "tests/program_runner.h"

int program_main();

namespace {

using namespace platform;
using testing_program::Outcome;

struct Idle {};

// When the player's next input comes.
enum class When {
    waiting,  // at the n+1-th poll where the program waits for input (n let pass)
    place,    // at the n-th place of input since the previous input, busy or not
    delay,    // during the next delay of n milliseconds
};

struct Play {
    When when;
    long n;
    std::function<void()> give;
};

// Like the window: input goes in at any poll and during delays.
class PlayerHost final : public Host {
public:
    std::deque<Play> plays;

    bool poll(bool waiting) override {
        ++places_;
        return offer(waiting, 0);
    }
    void wait(unsigned milliseconds) override {
        ++places_;
        offer(false, milliseconds);
    }

private:
    bool offer(bool waiting, unsigned delay_ms) {
        if (plays.empty()) {
            if (waiting) throw Idle{};
            return false;
        }
        const Play& p = plays.front();
        const bool now = p.when == When::waiting ? waiting && waited_++ >= p.n
                         : p.when == When::place ? places_ >= p.n
                                                 : delay_ms == static_cast<unsigned>(p.n);
        if (!now) return false;
        waited_ = 0;
        const std::function<void()> give = p.give;
        plays.pop_front();
        places_ = 0;
        give();
        return true;
    }

    long places_ = 0;
    long waited_ = 0;  // waiting polls let pass
};

void at(int x, int y) { input::pointer(x, y); }
void down() { input::button(0, true); }
void up() { input::button(0, false); }
void press_key(Key k, unsigned mods = kNone) { input::key(k, mods); }

constexpr int kMinimiseX = 456, kMinimiseY = 125, kMaximiseX = 477;

class SessionRecording : public testing_program::ProgramRun {
protected:
    // Plays `plays` from the program's start to its end (Alt+F4 comes last
    // by itself) and returns the recording.
    std::string record(std::deque<Play> plays) {
        plays.push_back({When::waiting, 0, [] { press_key(Key::f4, kAlt); }});
        PlayerHost host;
        host.plays = std::move(plays);
        set_host(&host);
        mouse().host_button(0, false);
        mouse().reset();
        keyboard().clear();
        restart_idle_count();
        reset_program_state();
        record::start_memory();
        int status = -1;
        try {
            status = program_main();
        } catch (const Idle&) {
        }
        record::stop();
        set_host(nullptr);
        reset_program_state();
        EXPECT_EQ(status, 0) << "the played session did not end the program";
        EXPECT_TRUE(host.plays.empty()) << "the session was not played to its end";
        return record::memory_text();
    }

    Outcome replay(const std::string& script) {
        const std::filesystem::path file = dir_ / "session.vsc";
        std::ofstream(file, std::ios::binary) << script;
        return run({{"VOVOREV_SCRIPT", file.string()}});
    }
};

std::string without_after(const std::string& text) {
    return std::regex_replace(text, std::regex("after [0-9]+; "), "");
}

// Each case: what is played, what the recording must say for it, and how
// the recording is spoilt to show that what it says is needed.
struct Case {
    const char* name;
    std::deque<Play> plays;
    const char* needed;  // a regular expression the recording must match
    std::function<std::string(const std::string&)> spoilt;
};

// A key with several modifiers is written with the one the BIOS decides by
// (Alt, then Ctrl, then Shift), and every key with every combination reads
// back as the keystroke it made: what the replay gives the program.
TEST(RecordedKeyWords, SeveralModifiersAreWrittenAsTheBiosDecidesAndReadBackTheSame) {
    const struct {
        Key key;
        unsigned mods;
        const char* words;
    } examples[] = {
        {Key::f4, kCtrl | kAlt, "key alt+f4"},
        {Key::f4, kShift | kAlt, "key alt+f4"},
        {Key::f4, kShift | kCtrl, "key ctrl+f4"},
        {Key::x, kShift | kCtrl | kAlt, "key alt+x"},
        {Key::a, kShift | kCtrl, "key ctrl+a"},
        {Key::f1, kShift, "key shift+f1"},
        {Key::minus, kCtrl | kAlt, "key 130"},   // a key with no name: its Alt keystroke's scan code
        {Key::minus, kShift | kCtrl, "key 12"},  // and its Ctrl one's
        {Key::digit_1, kNone, "key 2"},          // "key 1" would be Esc's scan code
        {Key::digit_1, kShift | kCtrl | kAlt, "key alt+1"},
    };
    for (const auto& e : examples)
        EXPECT_EQ(script::event_words(input::Event::key_down(e.key, e.mods)), e.words) << e.words;

    for (int k = 0; k < kKeyCount; ++k) {
        for (unsigned mods = 0; mods <= (kShift | kCtrl | kAlt); ++mods) {
            const Key key = static_cast<Key>(k);
            Keystroke made{};
            // What the BIOS stores nothing for is no input, and never recorded.
            if (!bios_keystroke(key, mods, made)) continue;
            const std::string words = script::event_words(input::Event::key_down(key, mods));
            const script::Parsed read = script::parse(words + "\n");
            ASSERT_TRUE(read.ok) << words << ": " << read.error;
            ASSERT_EQ(read.steps.size(), 1u) << words;
            const input::Event& back = read.steps[0].commands.at(0).event;
            Keystroke replayed{};
            if (back.kind == input::Kind::scan_code) {
                replayed = {back.scan, 0};
            } else {
                ASSERT_TRUE(bios_keystroke(back.key, back.mods, replayed)) << words;
            }
            // The scan code is what the program reads; a named key gives the
            // character code back too.
            EXPECT_EQ(replayed.scan, made.scan) << words << " for key " << k << " mods " << mods;
            if (back.kind == input::Kind::key) {
                EXPECT_EQ(replayed.chr, made.chr) << words;
            }
        }
    }
}

TEST_F(SessionRecording, EachCaseWhereTheReplayCouldDisagreeReplaysExactly) {
    // clang-format off
    const Case cases[] = {
        // The release comes at the very next poll, before the program has
        // drawn the pushed-in button: a replay that waited would show it.
        {"release at the next poll",
         {{When::waiting, 0, [] { at(kMinimiseX, kMinimiseY); }}, {When::waiting, 0, down}, {When::place, 1, up}},
         "\nwait [0-9]+; screen [0-9a-f]{16}; after 1; up\n",
         without_after},
        // The press at the waiting main loop's other request (its key
        // check, not its mouse request), the release at the next place:
        // the live program had not yet seen the press there. Given at the
        // first place the program waits, the press would meet the other
        // request, and the release a program that had drawn the icon
        // pushed in: where in its loop the waiting program took input
        // counts too.
        {"press at the other request of the waiting loop",
         {{When::waiting, 0, [] { at(143, 125); }}, {When::waiting, 1, down}, {When::place, 1, up}},
         "; down\nwait [0-9]+; screen [0-9a-f]{16}; after 1; up\n",
         [](const std::string& text) { return std::regex_replace(text, std::regex("after [0-9]+; down"), "down"); }},
        // Esc during the notice's half second: the live program takes it
        // after the notice, in the menu; a replay that waited would see the
        // notice gone already.
        {"key during the notice's delay",
         {{When::waiting, 0, [] { press_key(Key::f1, kAlt); }},
          {When::waiting, 0, [] { press_key(Key::m); }},
          {When::delay, 500, [] { press_key(Key::esc); }}},
         "after [0-9]+; key esc\n",
         without_after},
        // The release during the held button's release checks (each a
        // delay of 100 ms and a poll): it goes in at that check.
        {"release during the held button's checks",
         {{When::waiting, 0, [] { at(kMaximiseX, kMinimiseY); }},
          {When::waiting, 0, down},
          {When::delay, 100, [] {}},
          {When::delay, 100, up}},
         "after [0-9]+; up\n",
         nullptr},
        // Press, release and a move away in one poll: the caption buttons
        // read the pointer again after the press, so the move made in the
        // same poll decides (nothing). Apart, the minimise button would act.
        {"a burst of events in one poll",
         {{When::waiting, 0, [] { at(kMinimiseX, kMinimiseY); }},
          {When::waiting, 0,
           [] {
               down();
               up();
               at(300, 300);
           }}},
         "; down; up; move 300 300\n",
         [](const std::string& text) { return std::regex_replace(text, std::regex("; (down|up|move)"), "\n$1"); }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string recording = record(c.plays);
        EXPECT_TRUE(std::regex_search(recording, std::regex(c.needed))) << recording;
        const Outcome replayed = replay(recording);
        EXPECT_EQ(replayed.status, 0) << recording << replayed.err;
        EXPECT_EQ(replayed.err, "");
        if (!c.spoilt) continue;
        const Outcome spoilt = replay(c.spoilt(recording));
        EXPECT_EQ(spoilt.status, 3) << "the case did not need what the recorder wrote:\n" << recording;
        EXPECT_NE(spoilt.err.find(": screen is "), std::string::npos) << spoilt.err;
    }
}

// A recording names the line whose screen differs: one pixel of the screen
// changes the hash, and the replay fails on that line with status 3.
TEST_F(SessionRecording, ChangedPixelFailsOnItsLine) {
    std::string changed;
    const std::string recording =
        record({{When::waiting, 0, [] { at(100, 100); }}, {When::waiting, 0, [&changed] {
                                                               // The screen the Alt+F4 line will name, one pixel
                                                               // changed.
                                                               auto copy = std::make_unique<Framebuffer>(screen());
                                                               copy->plot(320, 300, copy->at(320, 300) ^ 1);
                                                               changed = hash_text(screen_hash(*copy));
                                                           }}});
    std::smatch last;
    ASSERT_TRUE(std::regex_search(recording, last, std::regex("screen ([0-9a-f]{16}); after [0-9]+; key alt\\+f4\n$")))
        << recording;
    ASSERT_NE(changed, last[1].str());
    int lines = 0;
    for (const char ch : recording) lines += ch == '\n';
    const Outcome replayed = replay(
        std::regex_replace(recording, std::regex(last[1].str() + "(; after [0-9]+; key alt\\+f4\n)$"), changed + "$1"));
    EXPECT_EQ(replayed.status, 3);
    EXPECT_EQ(replayed.err,
              "script:" + std::to_string(lines) + ": screen is " + last[1].str() + ", expected " + changed + "\n");
}

// A scripted run recorded (--script with --record) replays to its very
// screens: random scripts over every state, the menus, the notice and the
// held buttons, the recording written to its file as the run goes.
TEST_F(SessionRecording, RecordedScriptedRunsReplayExactly) {
    const char* const keys[] = {"alt+f1", "esc", "m", "s", "n", "x", "r", "up", "space"};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::string script;
        for (int i = 0; i < 150; ++i) {
            switch (pick(4)) {
                case 0: script += "key " + std::string(keys[pick(std::size(keys))]) + "\n"; break;
                case 1: script += pick(2) ? "down\n" : "up\n"; break;
                default:  // mostly about the window's controls
                    script += "move " + std::to_string(pick(2) ? 100 + pick(420) : pick(640)) + " " +
                              std::to_string(pick(2) ? 100 + pick(260) : pick(480)) + "\n";
            }
        }
        script += "up\nkey alt+f4\n";
        const std::filesystem::path played = dir_ / "played.vsc", recording = dir_ / "recorded.vsc";
        std::ofstream(played, std::ios::binary) << script;
        const Outcome original = run({{"VOVOREV_SCRIPT", played.string()}, {"VOVOREV_RECORD", recording.string()}});
        const std::string text = testing_program::slurp(recording);
        const Outcome replayed = replay(text);
        // The program's own end, whatever the played script left unused.
        EXPECT_EQ(replayed.status, 0) << original.err << replayed.err;
        EXPECT_EQ(replayed.err, "");
        EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 20) << text;
    }
}

// A session recorded in the real window (Xvfb, xdotool: the menu from its
// icon, its items lit, Move with Esc during the notice, Maximise held and
// released, Alt+F4) replays to every screen it saw, on Linux as on Windows.
// A change to what the program draws changes these screens: record it anew
// with vovorev --record tests/sessions/x-window-session.vsc.
TEST_F(SessionRecording, SessionRecordedInTheWindowReplays) {
    const std::string session = testing_program::slurp(VOVOREV_SOURCE_DIR "/tests/sessions/x-window-session.vsc");
    ASSERT_NE(session.find("; key esc\n"), std::string::npos) << session;
    const Outcome replayed = replay(session);
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
}

}  // namespace

namespace {

// Key aliases apply where input enters the program: Ctrl+1 standing for
// Alt+F1 opens the system menu, the recording stores Alt+F1 (the program's
// own key), and it replays with no alias given. A bad alias is refused on
// the command line (status 2) and warned of in the variable.
TEST_F(SessionRecording, KeyAliasesAreRecordedAsTheProgramsOwnKeys) {
    const std::filesystem::path played = dir_ / "played.vsc", recording = dir_ / "recorded.vsc";
    std::ofstream(played, std::ios::binary) << "key ctrl+1\nexpect 134 156 15\nkey esc\nkey ctrl+2\n";
    const Outcome original = run({{"VOVOREV_SCRIPT", played.string()}, {"VOVOREV_RECORD", recording.string()}}, "",
                                 {"--key-alias", "ctrl+1=alt+f1", "--key-alias=Ctrl+2=Alt+F4"});
    EXPECT_EQ(original.status, 0) << original.err;
    const std::string text = testing_program::slurp(recording);
    EXPECT_NE(text.find("key alt+f1"), std::string::npos) << text;
    EXPECT_NE(text.find("key alt+f4"), std::string::npos) << text;
    EXPECT_EQ(text.find("ctrl+"), std::string::npos) << text;
    const Outcome replayed = replay(text);
    EXPECT_EQ(replayed.status, 0) << replayed.err;

    const Outcome variable =
        run({{"VOVOREV_SCRIPT", played.string()}, {"VOVOREV_KEY_ALIAS", "ctrl+1=alt+f1,ctrl+2=alt+f4"}});
    EXPECT_EQ(variable.status, 0) << variable.err;
    const Outcome refused = run({{"VOVOREV_SCRIPT", played.string()}}, "", {"--key-alias", "ctrl+1"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--key-alias"), std::string::npos) << refused.err;
    const Outcome warned = run({{"VOVOREV_SCRIPT", played.string()}, {"VOVOREV_KEY_ALIAS", "ctrl+1=nokey"}});
    EXPECT_EQ(warned.status, 3) << "no alias: the menu does not open";
    EXPECT_NE(warned.err.find("vovorev: VOVOREV_KEY_ALIAS: "), std::string::npos) << warned.err;
}

}  // namespace
