// The window where things go wrong around it: X screens of every common
// depth, a main thread that cannot read its events, a trace file that
// cannot be written.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/x_fixture.h"

using namespace xsession;
using namespace xsession::places;
using namespace std::chrono_literals;

namespace {

// ---- X screens of depth 8, 15, 16, 24 and 30 --------------------------------
//
// The screen is read back as the X server stores it (GetImage, raw pixel
// values), and each table pixel must hold exactly the value the window's
// visual stores for its palette colour: each channel the nearest level of
// its mask (see RawPicture::stored). On 8-bit (3-3-2) and 15/16-bit screens
// that is the palette only approximately, but exactly what the visual can
// hold; at 24 and 30 bits it is the palette itself. Comparing RGB through
// xwd and ImageMagick instead would test their reading of odd depths.

class XDepths : public XFixture<::testing::TestWithParam<int>> {
protected:
    int screen_depth() const override { return GetParam(); }

    std::vector<std::string> raw_problems(const RawPicture& p, const testing_program::PixelCheck* rows,
                                          std::size_t n) const {
        std::vector<std::string> problems;
        if (p.width == 0) return {"no picture"};
        for (std::size_t i = 0; i < n; ++i) {
            const auto& row = rows[i];
            const std::uint32_t want = p.stored(palette_rgb(row.colour));
            if (row.x >= p.width || row.y >= p.height) {
                problems.push_back(std::string(row.what) + ": outside the window");
            } else if (p.at(row.x, row.y) != want) {
                std::ostringstream m;
                m << "(" << row.x << ", " << row.y << ") " << row.what << ": stored " << std::hex
                  << p.at(row.x, row.y) << ", expected " << want << " for colour " << std::dec << row.colour;
                problems.push_back(m.str());
            }
        }
        return problems;
    }

    template <std::size_t N>
    void expect_raw(const testing_program::PixelCheck (&rows)[N], const std::string& what) {
        const auto give_up = Clock::now() + kGuard;
        std::vector<std::string> problems;
        RawPicture p;
        for (;;) {
            p = raw_picture(x, program->window());
            problems = raw_problems(p, rows, N);
            if (problems.empty() || Clock::now() > give_up) break;
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_TRUE(problems.empty()) << "depth " << GetParam() << ", " << what << ":\n" << joined(problems);
        // VOVOREV_X_PICTURES=DIR keeps each picture, its values spread to RGB.
        if (const char* dir = std::getenv("VOVOREV_X_PICTURES"); dir != nullptr && *dir != '\0' && p.width > 0)
            p.write_ppm(std::filesystem::path(dir) / ("depth-" + std::to_string(GetParam()) + "-" + what + ".ppm"));
    }
};

TEST_P(XDepths, TheWindowShowsTheScreenInTheVisualsOwnColours) {
    start_program(1);
    expect_raw(testing_program::kNormalPixels, "normal");
    click(kNormalMaximise.x, kNormalMaximise.y);
    expect_raw(testing_program::kMaximisedPixels, "maximised");
    EXPECT_EQ(program->errors(), "") << "no present failed";
    kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->wait_exit(kGuard), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, XDepths, ::testing::Values(8, 15, 16, 24, 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Depth" + std::to_string(info.param);
                         });

// ---- a main thread that never reads its events --------------------------------

using XQuit = XWindow;

// The system call the process's main thread is in ("" when it runs).
std::string main_thread_syscall(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/syscall");
    std::string number;
    in >> number;
    return number;
}

// SIGTERM reaches the program as a quit event, which only a main thread
// that reads events sees. Here the main thread is blocked for good in a
// write(): the trace goes to a FIFO whose reader (this test) never reads,
// and the pointer moves until the pipe is full. The program must still end,
// with status 0, from the signal side. (Before the grace exit this run
// ended only by SIGKILL.) What it shows: a main thread blocked in any
// system call cannot make the window unkillable. It does not time the end.
TEST_F(XQuit, SigtermEndsTheProgramWhileItsMainThreadIsBlocked) {
    char folder[] = "/tmp/vovorev-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/trace";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Open for reading first, so that the program's open for writing does
    // not wait; then the smallest pipe, so that it fills soon.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096);

    start_program(1, {{"VOVOREV_TRACE", fifo}});
    constexpr const char* kWrite = "1";  // x86-64 and most: write(2)
    const auto give_up = Clock::now() + kGuard;
    while (main_thread_syscall(program->pid()) != kWrite && Clock::now() < give_up) {
        std::vector<std::string> moves;
        for (int i = 0; i < 100; ++i) {
            for (const char* word : {"mousemove", "--window", program->window().c_str()}) moves.push_back(word);
            moves.push_back(std::to_string(100 + i % 2));
            moves.push_back(std::to_string(100 + i % 2));
        }
        program->xdotool(moves);
    }
    ASSERT_EQ(main_thread_syscall(program->pid()), kWrite) << "the main thread is blocked writing the trace";
    // Blocked for good, not caught in passing: nobody reads the pipe, and it
    // has no room left for a trace line (a word and a time stamp, far less
    // than 64 bytes), which a pipe takes whole or not at all.
    int queued = 0;
    ASSERT_EQ(ioctl(reader, FIONREAD, &queued), 0);
    EXPECT_LT(fcntl(reader, F_GETPIPE_SZ) - queued, 64) << "the trace's pipe is full";

    kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->wait_exit(kGuard), 0);
    close(reader);
    unlink(fifo.c_str());
    rmdir(folder);
}

// A trace that cannot be written is said once; the program runs on and
// ends as usual.
TEST_F(XQuit, TraceWriteErrorsAreReportedOnce) {
    start_program(1, {{"VOVOREV_TRACE", "/dev/full"}});
    expect_screen(testing_program::kNormalPixels, "the normal state");
    for (int i = 0; i < 50; ++i) move(100 + i % 2, 100);
    key("alt+F4");
    EXPECT_EQ(program->wait_exit(kGuard), 0);
    EXPECT_EQ(program->errors(), "vovorev: cannot write the trace file /dev/full: No space left on device\n");
}

// The window's settings with values that are empty, negative, not numbers,
// huge or very long: the window opens all the same, says what it does with
// a bad value in one short line (or nothing), and Alt+F4 ends it with 0.
TEST_F(XQuit, BadWindowSettingsGiveTheirMessageAndTheWindowRuns) {
    const std::string long_digits(100000, '9'), long_text(100000, 'x');
    auto scale_warning = [](const std::string& shown) {
        return "vovorev: VOVOREV_SCALE=\"" + shown + "\" is not a whole number from 1 to 16; using ";
    };
    struct Case {
        const char* name;
        std::string value;
        std::string err_start;  // "" : nothing on standard error
    };
    const Case cases[] = {
        {"VOVOREV_SCALE", "0", scale_warning("0")},
        {"VOVOREV_SCALE", "-2", scale_warning("-2")},
        {"VOVOREV_SCALE", "abc", scale_warning("abc")},
        {"VOVOREV_SCALE", long_digits, scale_warning(std::string(32, '9') + "...")},
        {"VOVOREV_SCALE", long_text, scale_warning(std::string(32, 'x') + "...")},
        {"VOVOREV_BUSY_POLL", "-5", ""},
        {"VOVOREV_BUSY_POLL", "abc", ""},
        {"VOVOREV_BUSY_POLL", long_text, ""},
        {"VOVOREV_TRACE", "/no/such/folder/trace",
         "vovorev: cannot write the trace file /no/such/folder/trace: No such file or directory\n"},
        {"VOVOREV_TRACE", "/tmp/" + long_text,
         "vovorev: cannot write the trace file /tmp/" + std::string(251, 'x') + "...: File name too long\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value.substr(0, 20));
        start_program(0, {{c.name, c.value}});
        if (HasFatalFailure()) return;
        key("alt+F4");
        EXPECT_EQ(program->wait_exit(kGuard), 0);
        const std::string err = program->errors();
        if (c.err_start.empty()) EXPECT_EQ(err, "");
        else EXPECT_EQ(err.substr(0, c.err_start.size()), c.err_start) << err.substr(0, 300);
        EXPECT_LT(err.size(), 400u);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.err_start.empty() ? 0 : 1) << err.substr(0, 300);
    }
}

}  // namespace
