// SIGTERM and SIGINT at set points of the start, where the program waits on
// something that never comes: its script from a writer that holds it open,
// the "Press any key to halt:" prompt (a pipe and a terminal), a Wayland
// socket nobody serves, standard error that nobody reads. Each ends with its
// documented status (0; 3 once a script has started) and leaves the
// terminal as it was. And what must not wait or die at all: a trace FIFO
// with no reader, standard error whose reader has gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/exec_words.h"
#include "tests/program_runner.h"

namespace {

using namespace testing_program;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A limit against a run that never ends, not a measurement.
constexpr auto kGuard = 10s;

// The built program started with its standard streams on the test's
// descriptors and `env` over this process's environment (an empty value
// removes a variable).
pid_t start(const std::map<std::string, std::string>& env, int in, int out, int err,
            const std::vector<std::string>& args = {}) {
    std::vector<std::string> vars = environment_with(env);
    const std::vector<char*> envp = exec_array(vars);
    std::vector<std::string> words = {VOVOREV_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    const std::vector<char*> argv = exec_array(words);
    const pid_t pid = fork();
    if (pid == 0) {
        // The signals as a shell would hand them on, whatever this test
        // process was given.
        for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGXFSZ}) signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// The exit status; 128 + N for a death by signal N; -1 when it did not end
// within the guard (it is killed then).
int wait_end(pid_t pid) {
    const auto give_up = Clock::now() + kGuard;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > give_up) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(2ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The system call the main thread is in ("" while it runs), so that a test
// signals only once the program waits where the test means it to.
std::string main_thread_syscall(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/syscall");
    std::string number;
    in >> number;
    return number;
}
bool await_syscall(pid_t pid, const std::vector<std::string>& any_of) {
    const auto give_up = Clock::now() + kGuard;
    while (Clock::now() < give_up) {
        const std::string now = main_thread_syscall(pid);
        for (const std::string& s : any_of)
            if (now == s) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}
// x86-64 numbers (and most others'): read, write, poll, openat, ppoll.
const std::vector<std::string> kReading = {"0"}, kWriting = {"1"}, kPolling = {"7", "271"};

class StartUpSignals : public ProgramRun {
protected:
    // No display of any kind: the window host takes its failure path.
    const std::map<std::string, std::string> no_display = {{"VOVOREV_SCRIPT", ""},     {"DISPLAY", ""},
                                                           {"WAYLAND_DISPLAY", ""},    {"XDG_RUNTIME_DIR", ""},
                                                           {"SDL_VIDEODRIVER", "x11"}, {"VOVOREV_TRACE", ""}};
    int null_in() const { return open("/dev/null", O_RDONLY | O_CLOEXEC); }
    int null_out() const { return open("/dev/null", O_WRONLY | O_CLOEXEC); }
};

// The failure path's prompt waits for a key: on a pipe that never brings
// one, and on a terminal (whose settings the prompt changes and the end must
// put back).
TEST_F(StartUpSignals, AtThePressAnyKeyPromptBothSignalsEndWithStatus0) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        for (const bool terminal : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(sig)) + (terminal ? ", a terminal" : ", a pipe"));
            int keys[2] = {-1, -1};
            if (terminal) {
                keys[1] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
                ASSERT_GE(keys[1], 0);
                ASSERT_EQ(grantpt(keys[1]), 0);
                ASSERT_EQ(unlockpt(keys[1]), 0);
                keys[0] = open(ptsname(keys[1]), O_RDWR | O_NOCTTY | O_CLOEXEC);
            } else {
                ASSERT_EQ(pipe2(keys, O_CLOEXEC), 0);
            }
            ASSERT_GE(keys[0], 0);
            termios before{};
            if (terminal) {
                ASSERT_EQ(tcgetattr(keys[0], &before), 0);
            }
            const int out = null_out();
            const pid_t pid = start(no_display, keys[0], out, out);
            ASSERT_TRUE(await_syscall(pid, kReading)) << "the prompt waits for its key";
            kill(pid, sig);
            EXPECT_EQ(wait_end(pid), 0);
            if (terminal) {
                termios after{};
                ASSERT_EQ(tcgetattr(keys[0], &after), 0);
                EXPECT_EQ(after.c_lflag & (ICANON | ECHO), before.c_lflag & (ICANON | ECHO)) << "the terminal put back";
            }
            close(keys[0]);
            close(keys[1]);
            close(out);
        }
}

// Blocked reading a script whose writer holds the FIFO open: no run has
// started, so the end is 0, and the recording asked for leaves the file
// at its name as it was, with no temporary file beside it. Once a run has started (here blocked writing
// its failures to a standard error nobody reads), a signal makes it 3, never
// the 0 of a run that did what its script asks.
TEST_F(StartUpSignals, ScriptedRunsEndWith0BeforeTheirRunAnd3AfterItStarted) {
    const fs::path fifo = dir_ / "script.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path recording = dir_ / "earlier.vsc";
    std::ofstream(recording) << "precious\n";
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const int in = null_in(), out = null_out();
        const pid_t pid =
            start({{"VOVOREV_SCRIPT", fifo.string()}, {"VOVOREV_RECORD", recording.string()}}, in, out, out);
        int writer = -1;
        for (const auto give_up = Clock::now() + kGuard; writer < 0 && Clock::now() < give_up;
             std::this_thread::sleep_for(2ms))
            writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // once the program reads
        ASSERT_GE(writer, 0);
        ASSERT_TRUE(await_syscall(pid, kReading)) << "the program waits for the script's end";
        kill(pid, sig);
        EXPECT_EQ(wait_end(pid), 0) << strsignal(sig);
        EXPECT_EQ(slurp(recording), "precious\n");
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_NE(e.path().filename().string().rfind(".vovorev-", 0), 0u) << e.path();
        close(writer);
        close(in);
        close(out);
    }

    std::string failing;
    for (int i = 0; i < 5000; ++i) failing += "expect 0 0 1\nexpect 0 0 2\n";
    std::ofstream(dir_ / "failing.script") << failing << "key alt+f4\n";
    int err[2];
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const int in = null_in(), out = null_out();
    const pid_t pid = start({{"VOVOREV_SCRIPT", (dir_ / "failing.script").string()}}, in, out, err[1]);
    ASSERT_TRUE(await_syscall(pid, kWriting)) << "the run waits for room on standard error";
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_end(pid), 3);
    for (int fd : {err[0], err[1], in, out}) close(fd);
}

// SDL's Wayland start waits for a compositor's answer that never comes (a
// socket that listens, where nobody accepts): the signal still ends it.
TEST_F(StartUpSignals, WhileTheDisplayNeverAnswersASignalEndsWithStatus0) {
    const fs::path runtime = dir_ / "runtime";
    fs::create_directory(runtime);
    const std::string socket_path = (runtime / "wayland-silent").string();
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    const fs::path trace = dir_ / "trace";
    const int in = null_in(), out = null_out();
    std::map<std::string, std::string> env = no_display;
    env["XDG_RUNTIME_DIR"] = runtime.string();
    env["WAYLAND_DISPLAY"] = "wayland-silent";
    env["SDL_VIDEODRIVER"] = "wayland";
    env["VOVOREV_TRACE"] = trace.string();
    const pid_t pid = start(env, in, out, out);
    ASSERT_TRUE(await_syscall(pid, kPolling)) << "SDL waits for the compositor";
    EXPECT_EQ(slurp(trace).substr(0, 6), "start ") << "the window host has started";
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_end(pid), 0);
    for (int fd : {listener, in, out}) close(fd);
}

// A trace FIFO that nobody reads would hold the start in open() for good:
// it is refused with its message, and the run goes on (here to the failure
// path, with no display).
TEST_F(StartUpSignals, ATraceFifoWithNoReaderIsRefusedWithoutWaiting) {
    const fs::path fifo = dir_ / "trace.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::map<std::string, std::string> env = no_display;
    env["VOVOREV_TRACE"] = fifo.string();
    const Outcome r = run(env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vovorev: cannot write the trace file " + fifo.string() + ": it is a FIFO that nobody reads\n");
}

// Standard error whose reader has gone: the messages are lost, the run is
// not; it ends with its own status (3 for the failed expectation), never by
// SIGPIPE.
TEST_F(StartUpSignals, AClosedStandardErrorIsNoSignalDeath) {
    std::ofstream(dir_ / "s.script") << "expect 0 0 1\nexpect 0 0 2\nkey alt+f4\n";
    int err[2];
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    close(err[0]);
    const int in = null_in(), out = null_out();
    const pid_t pid = start({{"VOVOREV_SCRIPT", (dir_ / "s.script").string()}}, in, out, err[1]);
    EXPECT_EQ(wait_end(pid), 3);
    for (int fd : {err[1], in, out}) close(fd);
}

}  // namespace
