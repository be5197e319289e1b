// The window where things go wrong around it: X screens of every common
// depth, a main thread that cannot read its events, a trace file that
// cannot be written, readers that go away, a display that never answers or
// goes away, names planted where Print Screen writes, a full disk.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/settings/settings.h"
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
                m << "(" << row.x << ", " << row.y << ") " << row.what << ": stored " << std::hex << p.at(row.x, row.y)
                  << ", expected " << want << " for colour " << std::dec << row.colour;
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

// A FIFO for the program's trace in a folder of its own, opened for reading
// first (so that the program's open for writing does not wait) and never
// read; removed with its folder at the end.
struct TraceFifo {
    TraceFifo() {
        if (mkdtemp(folder) == nullptr) return;
        path = std::string(folder) + "/trace";
        if (mkfifo(path.c_str(), 0600) == 0) reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    TraceFifo(const TraceFifo&) = delete;
    TraceFifo& operator=(const TraceFifo&) = delete;
    ~TraceFifo() {
        close_reader();
        if (!path.empty()) unlink(path.c_str());
        rmdir(folder);
    }
    void close_reader() {
        if (reader >= 0) close(reader);
        reader = -1;
    }
    char folder[32] = "/tmp/vovorev-fifo-XXXXXX";
    std::string path;
    int reader = -1;
};

// SIGTERM reaches the program as a quit event, which only a main thread
// that reads events sees. Here the main thread is blocked for good in a
// write(): the trace goes to a FIFO whose reader (this test) never reads,
// and the pointer moves until the pipe is full. The program must still end,
// with status 0, from the signal side. (Before the grace exit this run
// ended only by SIGKILL.) What it shows: a main thread blocked in any
// system call cannot make the window unkillable. It does not time the end.
TEST_F(XQuit, SigtermEndsTheProgramWhileItsMainThreadIsBlocked) {
    TraceFifo trace;
    ASSERT_GE(trace.reader, 0) << "a trace FIFO in a folder of its own";
    const std::string& fifo = trace.path;
    const int reader = trace.reader;
    // The smallest pipe, so that it fills soon.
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
}

// A trace that cannot be written is said once; the program runs on and
// ends as usual.
TEST_F(XQuit, TraceWriteErrorsAreReportedOnce) {
    start_program(1, {{"VOVOREV_TRACE", "/dev/full"}});
    expect_screen(testing_program::kNormalPixels, "the normal state");
    for (int i = 0; i < 50; ++i) move(100 + i % 2, 100);
    EXPECT_EQ(end_with_alt_f4(), 0);
    EXPECT_EQ(program->errors(), "vovorev: cannot write the trace file /dev/full: No space left on device\n");
}

// The window's settings with values that are empty, negative, not numbers,
// huge or very long: the window opens all the same, says what it does with
// a bad value in one short line (or nothing), and Alt+F4 ends it with 0.
// Every variable the settings table warns of has its cases here.
TEST_F(XQuit, BadWindowSettingsGiveTheirMessageAndTheWindowRuns) {
    const std::string long_digits(100000, '9'), long_text(100000, 'x');
    auto scale_warning = [](const std::string& shown) {
        return "vovorev: VOVOREV_SCALE=\"" + shown + "\" is not a whole number from 1 to 16; using ";
    };
    auto switch_warning = [](const char* name, const std::string& shown, const char* fallback) {
        return std::string("vovorev: ") + name + "=\"" + shown + "\" is not 0 or 1; using the default (" + fallback +
               ")\n";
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
        {"VOVOREV_BUSY_POLL", "-5", switch_warning("VOVOREV_BUSY_POLL", "-5", "sleep while idle")},
        {"VOVOREV_BUSY_POLL", "abc", switch_warning("VOVOREV_BUSY_POLL", "abc", "sleep while idle")},
        {"VOVOREV_BUSY_POLL", long_text,
         switch_warning("VOVOREV_BUSY_POLL", std::string(32, 'x') + "...", "sleep while idle")},
        {"VOVOREV_BUSY_POLL", "0", ""},
        {"VOVOREV_FULLSCREEN", "yes", switch_warning("VOVOREV_FULLSCREEN", "yes", "a window")},
        {"VOVOREV_FULLSCREEN", "0", ""},
        {"VOVOREV_ANNOUNCE", "on", switch_warning("VOVOREV_ANNOUNCE", "on", "unset, nothing said")},
        {"VOVOREV_KEY_ALIAS", "ctrl+1", "vovorev: VOVOREV_KEY_ALIAS: "},
        {"VOVOREV_TRACE", "/no/such/folder/trace",
         "vovorev: cannot write the trace file /no/such/folder/trace: No such file or directory\n"},
        {"VOVOREV_TRACE", "/tmp/" + long_text,
         "vovorev: cannot write the trace file /tmp/" + std::string(251, 'x') + "...: File name too long\n"},
    };
    for (const platform::SettingRow& row : platform::setting_table()) {
        const bool has_case = std::any_of(std::begin(cases), std::end(cases),
                                          [&](const Case& c) { return std::string(c.name) == row.variable; });
        EXPECT_EQ(has_case, row.on_bad == platform::BadVariable::warn) << row.variable;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value.substr(0, 20));
        start_program(0, {{c.name, c.value}});
        if (HasFatalFailure()) return;
        EXPECT_EQ(end_with_alt_f4(), 0);
        const std::string err = program->errors();
        if (c.err_start.empty())
            EXPECT_EQ(err, "");
        else
            EXPECT_EQ(err.substr(0, c.err_start.size()), c.err_start) << err.substr(0, 300);
        EXPECT_LT(err.size(), 400u);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.err_start.empty() ? 0 : 1) << err.substr(0, 300);
    }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Each local-time stamp Print Screen could name a picture by from now on
// for `seconds` seconds.
std::vector<std::string> coming_stamps(int seconds) {
    std::vector<std::string> stamps;
    const std::time_t now = std::time(nullptr);
    for (int i = -1; i <= seconds; ++i) {
        const std::time_t t = now + i;
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[64];
        std::strftime(stamp, sizeof stamp, "vovorev-%Y%m%d-%H%M%S", &local);
        stamps.emplace_back(stamp);
    }
    return stamps;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The paths of the "screen saved as" lines so far.
std::vector<std::string> saved_pictures(const XProgram& program, std::size_t at_least) {
    const std::regex saved("vovorev: screen saved as ([^\n]+)\n");
    std::vector<std::string> paths;
    for (const auto give_up = Clock::now() + kGuard; paths.size() < at_least && Clock::now() < give_up;
         std::this_thread::sleep_for(20ms)) {
        paths.clear();
        const std::string err = program.errors();
        for (auto it = std::sregex_iterator(err.begin(), err.end(), saved); it != std::sregex_iterator(); ++it)
            paths.push_back((*it)[1].str());
    }
    return paths;
}

}  // namespace

// Links planted at every name Print Screen could take in the next seconds,
// as anyone could plant them in a shared folder (/tmp): links to nowhere
// (a create through them would make a file elsewhere), and at -3 a file of
// someone else's. Print Screen takes the first name with nothing there at
// all (-4), follows and replaces nothing, and leaves no other file.
TEST_F(XWindow, PrintScreenNeverFollowsOrReplacesWhatIsAtItsNames) {
    start_program(1);
    if (HasFatalFailure()) return;
    char outside_pattern[] = "/tmp/vovorev-outside-XXXXXX";
    ASSERT_NE(mkdtemp(outside_pattern), nullptr);
    const fs::path outside = outside_pattern, folder = program->folder();
    std::vector<std::string> planted;
    for (const std::string& stamp : coming_stamps(20)) {
        for (const char* suffix : {"", "-2"}) {
            const std::string name = stamp + suffix + ".png";
            ASSERT_EQ(symlink((outside / name).c_str(), (folder / name).c_str()), 0);
            planted.push_back(name);
        }
        std::ofstream(folder / (stamp + "-3.png")) << "someone else's";
        planted.push_back(stamp + "-3.png");
    }
    expect_screen(testing_program::kNormalPixels, "the normal state");
    key("Print");
    const std::vector<std::string> saved = saved_pictures(*program, 1);
    ASSERT_EQ(saved.size(), 1u) << program->errors();
    const fs::path picture = saved[0];
    EXPECT_EQ(picture.parent_path(), folder);
    EXPECT_TRUE(std::regex_match(picture.filename().string(), std::regex("vovorev-[0-9]{8}-[0-9]{6}-4\\.png")))
        << picture;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(picture)));
    std::ifstream in(picture, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_TRUE(fs::is_empty(outside)) << "nothing made through a link";
    for (const std::string& name : planted) {
        if (name.find("-3.png") != std::string::npos) {
            std::ifstream kept(folder / name);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's") << name;
        } else {
            EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
        }
    }
    std::vector<std::string> expected = planted;
    expected.insert(expected.end(), {picture.filename().string(), "stderr", "stdout"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(folder), expected) << "no other file left in the folder";
    EXPECT_EQ(end_with_alt_f4(), 0);
    fs::remove_all(outside);
}

// A disk that is full (a file size limit the program starts with): each
// Print Screen says once why it could not save, and leaves no file at all.
TEST_F(XWindow, PrintScreenOnAFullDiskLeavesNothingAndSaysWhyEachTime) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    start_program(1, {{"VOVOREV_TRACE", ""}});  // no trace: it would not fit either
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    if (HasFatalFailure()) return;
    expect_screen(testing_program::kNormalPixels, "the normal state");
    const std::string line =
        "vovorev: the screen could not be saved in " + program->folder().string() + ": File too large\n";
    key("Print");
    key("Print");
    for (const auto give_up = Clock::now() + kGuard; program->errors() != line + line && Clock::now() < give_up;)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(program->errors(), line + line);
    EXPECT_EQ(names_in(program->folder()), (std::vector<std::string>{"stderr", "stdout"}));
    EXPECT_EQ(end_with_alt_f4(), 0);
}

// Write errors are errors, never a signal death: a trace FIFO whose reader
// has gone (reported once, the window runs on), and a standard error whose
// reader has gone when Print Screen says where it saved.
TEST_F(XQuit, AReaderThatHasGoneIsNoSignalDeath) {
    TraceFifo trace;
    ASSERT_GE(trace.reader, 0) << "a trace FIFO in a folder of its own";
    const std::string& fifo = trace.path;
    start_program(1, {{"VOVOREV_TRACE", fifo}});
    if (HasFatalFailure()) return;
    expect_screen(testing_program::kNormalPixels, "the normal state");
    trace.close_reader();
    for (int i = 0; i < 20; ++i) move(100 + i % 2, 100);
    expect_screen(testing_program::kNormalPixels, "the window still runs");
    EXPECT_EQ(end_with_alt_f4(), 0);
    EXPECT_EQ(program->errors(), "vovorev: cannot write the trace file " + fifo + ": Broken pipe\n");

    stderr_reader_gone = true;
    start_program(1);
    if (HasFatalFailure()) return;
    expect_screen(testing_program::kNormalPixels, "the normal state");
    key("Print");
    bool saved = false;
    for (const auto give_up = Clock::now() + kGuard; !saved && Clock::now() < give_up;
         std::this_thread::sleep_for(20ms))
        for (const std::string& name : names_in(program->folder())) saved |= name.rfind("vovorev-", 0) == 0;
    EXPECT_TRUE(saved) << "the picture is saved";
    expect_screen(testing_program::kNormalPixels, "the window still runs after saying where");
    EXPECT_EQ(end_with_alt_f4(), 0);
}

// An X server that never answers (stopped): SDL waits in its start for good,
// and SIGTERM still ends the run with status 0.
TEST_F(XQuit, SigtermWhileTheDisplayNeverAnswersEndsWithStatus0) {
    ASSERT_EQ(kill(x.pid(), SIGSTOP), 0);
    const std::string trace = ::testing::TempDir() + "vovorev-stopped-" + std::to_string(getpid()) + ".trace";
    program = std::make_unique<XProgram>(x);
    ASSERT_TRUE(program->launch({{"VOVOREV_TRACE", trace}}));
    const auto give_up = Clock::now() + kGuard;
    while (main_thread_syscall(program->pid()) != "7" && main_thread_syscall(program->pid()) != "271" &&
           Clock::now() < give_up)
        std::this_thread::sleep_for(2ms);
    std::ifstream in(trace);
    std::string first;
    in >> first;
    EXPECT_EQ(first, "start") << "the window host has started and waits for the display";
    kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->wait_exit(kGuard), 0);
    kill(x.pid(), SIGCONT);
    std::remove(trace.c_str());
}

// The X server goes away under the window: one line, and the status of a
// display that is not there (1), the same as on Wayland.
TEST_F(XQuit, ALostDisplayEndsWithStatus1AndSaysSo) {
    start_program(1);
    if (HasFatalFailure()) return;
    expect_screen(testing_program::kNormalPixels, "the normal state");
    x.end();
    EXPECT_EQ(program->wait_exit(kGuard), 1);
    EXPECT_EQ(program->errors(), "vovorev: the connection to the display was lost\n");
}
