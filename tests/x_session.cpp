#include "tests/x_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/screen/framebuffer.h"
#include "tests/exec_words.h"

namespace xsession {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::PixelCheck;

namespace {

// await_window finds the program's window by this text, so it has to stay in step with the title
// the program gives its window.
constexpr const char* kWindowTitle = "TALVERNIQUADORE";

// The descriptors a child gets as 0, 1, 2 (-1: /dev/null), and one more
// passed on as `extra_as` when `extra` is not -1.
struct ChildFds {
    // spawn closes none of these in the parent. Whoever opened a descriptor closes its own copy
    // after the fork.
    int in = -1, out = -1, err = -1;
    int extra = -1, extra_as = -1;
};

// fork + exec; the child's other descriptors are all close-on-exec (every
// pipe here is made with O_CLOEXEC).
pid_t spawn(const std::vector<std::string>& argv, const Env& env, const ChildFds& fds, const fs::path& cwd = {}) {
    // Both arrays are built before the fork, so the child has no need to allocate for them. exec
    // takes char* while argv is const, hence the copy.
    std::vector<std::string> vars = testing_program::environment_with(env);
    std::vector<char*> envp = testing_program::exec_array(vars);
    std::vector<std::string> argv_copy = argv;
    std::vector<char*> args = testing_program::exec_array(argv_copy);
    args.push_back(nullptr);
    const pid_t pid = fork();
    // The parent leaves here, with -1 too when the fork failed; end_child and wait_program_exit
    // take such a pid as no child at all.
    if (pid != 0) return pid;
    // Should the test itself be killed, nothing it started outlives it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A broken pipe as a shell hands it on, whatever this test was given.
    signal(SIGPIPE, SIG_DFL);
    // A child that cannot start is seen only by its exit status: 126 when the folder cannot be
    // entered, 127 when the exec fails. _exit leaves the stdio buffers and exit handlers copied
    // from the test alone.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_RDWR);
    // A descriptor made by dup2 is not close-on-exec, so these copies stay open in the new program
    // while the pipe ends they came from close.
    if (fds.extra >= 0) dup2(fds.extra, fds.extra_as);
    dup2(fds.in >= 0 ? fds.in : null, 0);
    dup2(fds.out >= 0 ? fds.out : null, 1);
    dup2(fds.err >= 0 ? fds.err : null, 2);
    execvpe(args[0], args.data(), envp.data());
    std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
    _exit(127);
}

// Ends a child for good: `sig` first, SIGKILL when it does not go.
void end_child(pid_t& pid, int sig) {
    // The guard matters: kill would take 0 as the test's own process group and -1 as every process
    // it may signal. It also makes a second call harmless.
    if (pid <= 0) return;
    kill(pid, sig);
    const auto give_up = Clock::now() + 3s;
    int status = 0;
    // WNOHANG gives 0 while the child runs. Its pid (now reaped) or -1 (no such child) both end
    // the loop.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > give_up) {
            // SIGKILL cannot be caught or ignored, so the wait after it may block.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(2ms);
    }
    // The caller's own variable is cleared, since the system may give the number to another
    // process once the child is reaped.
    pid = -1;
}

// Reads one line (without its newline) from `fd`, waiting up to `limit`.
bool read_line(int fd, std::string& line, std::chrono::milliseconds limit) {
    // After a false return, `line` holds what came before the time ran out or the pipe closed;
    // CloseRequest puts that into its messages.
    line.clear();
    const auto give_up = Clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // Neither a timeout nor a signal that interrupts poll ends the wait here: the check at the
        // top of the loop decides.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char c = 0;
        // One byte at a time, so that whatever follows the newline stays in the pipe for the next
        // call. At the end of the pipe read gives 0, which counts as failure.
        if (read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line += c;
    }
}

// "KEY=value" lines of xdotool's --shell output.
std::map<std::string, std::string> shell_values(const std::string& text) {
    // The first '=' splits a line, so a value may hold more of them: "X=143" gives values["X"] =
    // "143". Lines without one are skipped, and a repeated key keeps its last value.
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// Starts the program in `dir` with `base` and then `env` over it, its
// output and errors into dir/stdout and dir/stderr.
pid_t spawn_program(const fs::path& dir, const std::vector<std::string>& argv, Env base, const Env& env,
                    bool err_to_gone_reader = false) {
    // `base` is a copy, so the caller's defaults stay as they were while a test's own settings win
    // over them.
    for (const auto& [name, value] : env) base[name] = value;
    ChildFds child;
    child.out = open((dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int gone[2] = {-1, -1};
    // Writing to a pipe whose reader is gone raises SIGPIPE, or fails with EPIPE where that signal
    // is ignored. No dir/stderr is made in this case, so errors() then gives an empty text.
    if (err_to_gone_reader && pipe2(gone, O_CLOEXEC) == 0) {
        close(gone[0]);  // the reader is gone before the program writes
        child.err = gone[1];
    } else {
        child.err = open((dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    const pid_t pid = spawn(argv, base, child, dir);
    close(child.out);
    close(child.err);
    return pid;
}

// The program's exit status once it has ended (`ended`, if given, is when it
// was seen to), or -1 when it was killed after `limit` or died by a signal.
int wait_program_exit(pid_t& pid, std::chrono::milliseconds limit, Clock::time_point* ended) {
    // A program that was waited for before has pid -1 by now, so asking again gives -1 and not the
    // earlier status.
    if (pid <= 0) return -1;
    const auto give_up = Clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > give_up) {
            end_child(pid, SIGKILL);
            return -1;
        }
        std::this_thread::sleep_for(1ms);
    }
    // Taken right after the wait sees the end, so it lags the true end by about one sleep of the
    // loop. It is set for a death by signal too, but not when the limit ran out.
    if (ended != nullptr) *ended = Clock::now();
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// -1 stands for a missing key. A value that is not a number comes out as 0, as atoi has it.
int number(const std::map<std::string, std::string>& values, const char* key) {
    const auto it = values.find(key);
    return it == values.end() ? -1 : std::atoi(it->second.c_str());
}

// Reads a binary PPM as convert writes it. `p` is filled only after the header and the length have
// passed their checks, so a false return leaves it as it was.
bool parse_ppm(const std::string& data, Picture& p) {
    std::size_t at = 0;
    // The next word of the header: white space and '#' comments up to their line's end are skipped
    // first. At the end of the data it gives an empty word, which none of the header checks
    // accepts.
    const auto word = [&]() {
        for (;;) {
            while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
            if (at < data.size() && data[at] == '#') {
                while (at < data.size() && data[at] != '\n') ++at;
                continue;
            }
            break;
        }
        const std::size_t begin = at;
        while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
        return data.substr(begin, at - begin);
    };
    if (word() != "P6") return false;
    // The two declarations are evaluated in order, so the width is read first, as the format has
    // it.
    const int w = std::atoi(word().c_str()), h = std::atoi(word().c_str());
    // A maximum of 255 means one byte a sample, which the length below counts on.
    if (word() != "255" || w <= 0 || h <= 0) return false;
    // It has to be exactly one: a first sample such as 0x20 or 0x0A looks like white space, and
    // skipping with word() would swallow it and shift every colour.
    ++at;  // the one whitespace byte before the samples
    const std::size_t bytes = static_cast<std::size_t>(w) * h * 3;
    if (data.size() - at < bytes) return false;
    p.width = w;
    p.height = h;
    p.rgb.assign(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + bytes));
    return true;
}

// Six digits with leading zeros, so that 0x0000AA reads #0000AA in a message.
std::string hex(std::uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return text;
}

}  // namespace

// ---- pictures ---------------------------------------------------------------

std::uint32_t Picture::at(int x, int y) const {
    // Rows lie one after another without padding, three bytes a pixel: in a picture 4 wide, (1, 2)
    // starts at byte (2 * 4 + 1) * 3 = 27. Nothing is checked here, so callers ask contains()
    // first or keep to places known to be inside.
    const std::uint8_t* px = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return (std::uint32_t(px[0]) << 16) | (std::uint32_t(px[1]) << 8) | px[2];
}

// Writes the layout parse_ppm reads: the size, 255, one newline, then the samples as they are in
// memory.
bool Picture::write_ppm(const fs::path& p) const {
    std::ofstream out(p, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return static_cast<bool>(out);
}

// Packed as 0xRRGGBB, the same as Picture::at, so the two compare directly. The mask keeps the
// index within 0 to 15: 17 gives colour 1.
std::uint32_t palette_rgb(int colour) {
    const platform::Rgb& c = platform::kPalette[colour & 15];
    return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
}

namespace {

// Where a row's first wrong window pixel is (false when all hold).
bool first_wrong_pixel(const Picture& p, const PixelCheck& row, const ScreenInWindow& at, int& wx, int& wy) {
    const std::uint32_t want = palette_rgb(row.colour);
    // One pixel of the program is a square of scale x scale window pixels, and d runs through it
    // row by row. At scale 2, d = 3 is one right and one down, the last of the four.
    for (int d = 0; d < at.scale * at.scale; ++d) {
        wx = at.window_x(row.x) + d % at.scale;
        wy = at.window_y(row.y) + d / at.scale;
        // contains() has to come first, as at() would read outside the samples. On return wx and
        // wy name the pixel that failed, which the messages use.
        if (!p.contains(wx, wy) || p.at(wx, wy) != want) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> table_problems(const Picture& p, const PixelCheck* rows, std::size_t n,
                                        const ScreenInWindow& at) {
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < n; ++i) {
        const PixelCheck& row = rows[i];
        int wx = 0, wy = 0;
        if (!first_wrong_pixel(p, row, at, wx, wy)) continue;
        const std::string where = "(" + std::to_string(row.x) + ", " + std::to_string(row.y) + ") " + row.what +
                                  ": window pixel (" + std::to_string(wx) + ", " + std::to_string(wy) + ") ";
        if (!p.contains(wx, wy))
            problems.push_back(where + "is outside the window");
        else
            problems.push_back(where + "is " + hex(p.at(wx, wy)) + ", expected colour " + std::to_string(row.colour) +
                               " " + hex(palette_rgb(row.colour)));
    }
    return problems;
}

std::string joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += "  " + p + "\n";
    return text;
}

// Tells whether some row of a table would be hidden by an arrow whose tip is at (x, y). It takes
// the arrow's whole 11 x 19 box, not its outline: with the tip at (100, 50) it covers x 100 to 110
// and y 50 to 68.
bool arrow_covers(const PixelCheck* rows, std::size_t n, int x, int y) {
    constexpr int kArrowWidth = 11, kArrowHeight = 19;
    for (std::size_t i = 0; i < n; ++i)
        if (rows[i].x >= x && rows[i].x < x + kArrowWidth && rows[i].y >= y && rows[i].y < y + kArrowHeight)
            return true;
    return false;
}

std::vector<PixelCheck> arrow_tip_on_white(int x, int y) {
    using namespace testing_program::pixel_colour;
    // The white neighbours prove that the tip is exactly here: an arrow one pixel off would break
    // a row. The ground round the tip has to be white, and x and y at least 1.
    return {
        {x, y, black, "arrow tip"},
        {x - 1, y, white, "left of the arrow tip"},
        {x, y - 1, white, "above the arrow tip"},
        {x + 1, y, white, "right of the arrow tip"},
        {x, y + 1, black, "arrow's left edge below the tip"},
        {x + 1, y + 1, black, "arrow's right edge below the tip"},
    };
}

// ---- tools -----------------------------------------------------------------

bool have_program(const std::string& name) {
    // As in a shell, a name with a slash is a path of its own and is not looked up on PATH.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    // Empty entries, which a shell would take as the current folder, are passed over.
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
    return false;
}

std::string python_with_xlib() {
    // python3-xlib is a Debian package: it is there for Debian's python3,
    // which another python3 earlier on PATH may not see.
    return have_program("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

fs::path helper_script() { return fs::path(VOVOREV_SOURCE_DIR) / "tests" / "x_helper.py"; }

// ---- the X server ------------------------------------------------------------

XServer::~XServer() { end_child(pid_, SIGTERM); }

// Takes the server away at once, with no chance to tidy up, where the destructor's SIGTERM gives
// it one. pid_ is -1 afterwards, so the destructor then does nothing.
void XServer::end() { end_child(pid_, SIGKILL); }

bool XServer::start(int width, int height, std::string& why, int depth) {
    int fds[2];
    // The comma sets `why` and then returns false; the other start methods report their failures
    // in the same way.
    if (pipe2(fds, O_CLOEXEC) != 0) return why = "no pipe", false;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    ChildFds child;
    child.extra = fds[1];
    // The descriptor number named after -displayfd in the command below; the two have to agree.
    child.extra_as = 3;
    // With -displayfd the server picks a free display itself and writes its number once it takes
    // clients, so tests can run side by side. -noreset keeps it from starting afresh whenever its
    // last client leaves, which happens between two short-lived tools.
    pid_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {}, child);
    // Were this copy left open, the pipe would not end when Xvfb dies, and read_line would sit out
    // its whole 20 seconds.
    close(fds[1]);
    std::string number;
    const bool ready = read_line(fds[0], number, 20s);
    close(fds[0]);
    if (!ready || number.empty()) {
        end_child(pid_, SIGKILL);
        return why = "Xvfb did not report a display", false;
    }
    // The server writes the bare number: 99 becomes the display ":99".
    display_ = ":" + number;
    return true;
}

ToolRun XServer::tool(const std::vector<std::string>& argv, const std::string& stdin_text) const {
    ToolRun result;
    int out[2], in[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) return result;
    ChildFds child;
    child.in = in[0];
    child.out = out[1];
    // The tool's errors go to the test's own standard error, so they show in the log and do not
    // mix with the output that is returned.
    child.err = 2;
    pid_t pid = spawn(argv, {{"DISPLAY", display_}}, child);
    // The read loop below ends when no write end is open any more, so the test must not keep one
    // itself.
    close(out[1]);
    close(in[0]);
    if (!stdin_text.empty() &&
        write(in[1], stdin_text.data(), stdin_text.size()) != static_cast<ssize_t>(stdin_text.size()))
        ADD_FAILURE() << argv[0] << " did not take its input";
    // This is how the tool learns that its input has ended; with an empty stdin_text it finds an
    // empty pipe.
    close(in[1]);
    const auto give_up = Clock::now() + 30s;
    char buffer[65536];
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // The short poll lets the loop look at the time limit even when the tool writes nothing.
        if (poll(&p, 1, 100) > 0) {
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got <= 0) break;
            result.out.append(buffer, static_cast<std::size_t>(got));
        }
        if (Clock::now() > give_up) {
            ADD_FAILURE() << argv[0] << " did not finish";
            break;
        }
    }
    close(out[0]);
    int status = 0;
    if (Clock::now() > give_up) kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The output comes back even when the tool failed. The failure is recorded without ending the
// test, so callers go on with what they got.
std::string XServer::must(const std::vector<std::string>& argv) const {
    const ToolRun r = tool(argv);
    if (r.status != 0) {
        std::string line;
        for (const std::string& a : argv) line += a + " ";
        ADD_FAILURE() << line << "ended with status " << r.status;
    }
    return r.out;
}

void XServer::pointer(int& x, int& y) const {
    const auto values = shell_values(must({"xdotool", "getmouselocation", "--shell"}));
    x = number(values, "X");
    y = number(values, "Y");
}

bool XServer::await_pointer_shown(bool shown) const {
    // The answer is the state the helper printed, not whether it is the one asked for: a caller
    // that waits for a hidden pointer wants false.
    const ToolRun r = tool({python_with_xlib(), helper_script().string(), "pointer-shown", shown ? "yes" : "no",
                            std::to_string(kGuard.count())});
    EXPECT_TRUE(r.out == "shown\n" || r.out == "hidden\n") << "x_helper.py pointer-shown: '" << r.out << "'";
    return r.out == "shown\n";
}

// ---- the program -------------------------------------------------------------

XProgram::~XProgram() {
    // The program goes first, as its working folder and output files are in the folder removed
    // next.
    end_child(pid_, SIGKILL);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

bool XProgram::start(const Env& env, std::string& why, const std::vector<std::string>& args) {
    if (!launch(env, args)) return why = "no temporary folder", false;
    return await_window(why);
}

bool XProgram::launch(const Env& env, const std::vector<std::string>& args) {
    // mkdtemp writes the name it chose over the X's, so this has to be an array of its own and not
    // a pointer to a literal.
    char pattern[] = "/tmp/vovorev-x-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    dir_ = pattern;
    // Only this server: no Wayland session or script can take the run over.
    Env all = {{"DISPLAY", x_.display()}, {"WAYLAND_DISPLAY", ""},   {"SDL_VIDEODRIVER", "x11"}, {"VOVOREV_SCRIPT", ""},
               {"VOVOREV_TRACE", ""},     {"VOVOREV_BUSY_POLL", ""}, {"VOVOREV_SCALE", ""}};
    std::vector<std::string> argv = {VOVOREV_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = spawn_program(dir_, argv, all, env, stderr_reader_gone);
    return pid_ > 0;
}

bool XProgram::await_window(std::string& why) {
    const auto give_up = Clock::now() + kGuard;
    while (window_.empty()) {
        int status = 0;
        // Looked at before the search in each round, so that a program that ends early is reported
        // at once with what it wrote, and not as a missing window after the full wait.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return why = "the program ended before its window showed: " + errors(), false;
        }
        if (Clock::now() > give_up) return why = "no window showed; the program wrote: " + errors(), false;
        const ToolRun r = x_.tool({"xdotool", "search", "--onlyvisible", "--name", kWindowTitle});
        // xdotool prints one window to a line; the first is taken and kept for the later moves,
        // pictures and geometry.
        if (r.status == 0 && !r.out.empty())
            window_ = r.out.substr(0, r.out.find('\n'));
        else
            std::this_thread::sleep_for(20ms);
    }
    // No window manager hands out the keyboard: give it to the window.
    x_.must({"xdotool", "windowfocus", window_});
    return true;
}

void XProgram::geometry(int& x, int& y, int& w, int& h) const {
    const auto values = shell_values(x_.must({"xdotool", "getwindowgeometry", "--shell", window_}));
    x = number(values, "X");
    y = number(values, "Y");
    w = number(values, "WIDTH");
    h = number(values, "HEIGHT");
}

void XProgram::xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    x_.must(argv);
}

// The place counts from the window's own top left corner, so it holds wherever the window is on
// the screen.
void XProgram::move_to_window_pixel(int wx, int wy) const {
    xdotool({"mousemove", "--window", window_, std::to_string(wx), std::to_string(wy)});
}

namespace {

// A picture from xwd: of one window (`-id WINDOW`) or of the screen (`-root`).
Picture xwd_picture(const XServer& x, const std::vector<std::string>& which, const char* what) {
    // The last "sh" becomes $0, so "$@" is just the words of `which`. The pipe's status is that of
    // convert, its last command, so the output is parsed as well before it counts.
    std::vector<std::string> argv = {"sh", "-c", "xwd -silent \"$@\" | convert xwd:- ppm:-", "sh"};
    argv.insert(argv.end(), which.begin(), which.end());
    const ToolRun r = x.tool(argv);
    Picture p;
    // A failed picture fails the test right here, even if await_picture goes on and gets a good
    // one later.
    EXPECT_TRUE(r.status == 0 && parse_ppm(r.out, p)) << "no picture of " << what << " (status " << r.status << ")";
    return p;
}

// Takes pictures until `problems` finds none in one, or kGuard has passed:
// then the last one's problems. VOVOREV_X_PICTURES=DIR keeps the picture a
// check gave up on, named `kept_as`-PID-N.ppm.
std::vector<std::string> await_picture(const std::function<Picture()>& take,
                                       const std::function<std::vector<std::string>(const Picture&)>& problems,
                                       const char* kept_as) {
    const auto give_up = Clock::now() + kGuard;
    for (;;) {
        const Picture p = take();
        // A picture that could not be taken counts as a problem, so an empty answer always means
        // that a real picture passed.
        std::vector<std::string> found = p.width > 0 ? problems(p) : std::vector<std::string>{"no picture"};
        if (found.empty()) return found;
        // The time is looked at only after a picture has failed, so at least one is taken and a
        // good one is accepted however late it comes.
        if (Clock::now() > give_up) {
            static int kept = 0;
            if (const char* dir = std::getenv("VOVOREV_X_PICTURES"); dir != nullptr && *dir != '\0') {
                // The counter keeps pictures of one test process apart, the pid those of processes
                // that share the folder.
                const fs::path file = fs::path(dir) / (std::string(kept_as) + "-" + std::to_string(getpid()) + "-" +
                                                       std::to_string(++kept) + ".ppm");
                if (p.write_ppm(file)) found.push_back("picture kept as " + file.string());
            }
            return found;
        }
        std::this_thread::sleep_for(10ms);
    }
}

// A file that is not there gives an empty text. Of one still being written it gives what has
// reached it so far.
std::string file_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Picture XProgram::picture() const { return xwd_picture(x_, {"-id", window_}, "the window"); }

std::vector<std::string> XProgram::await(const Check& problems) const {
    return await_picture([this] { return picture(); }, problems, "failed");
}

// pid_ goes by reference and is -1 afterwards, so the destructor does not signal a process that
// has already ended.
int XProgram::wait_exit(std::chrono::milliseconds limit, Clock::time_point* ended) {
    return wait_program_exit(pid_, limit, ended);
}

std::string XProgram::errors() const { return file_text(dir_ / "stderr"); }

// ---- pixels as the server stores them --------------------------------------------

namespace {
// The number of zero bits below the mask: 0xF800 gives 11. A mask of 0 has no set bit to stop at,
// so it is tested first and gives 0.
int mask_shift(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && ((mask >> shift) & 1) == 0) ++shift;
    return shift;
}
}  // namespace

// Scales each 8-bit channel to the width of its mask, rounded to the nearest step. With mask
// 0xF800, top is 31 and 170 becomes (170 * 31 + 127) / 255 = 21, stored as 0xA800. Each mask has
// to be one unbroken run of bits.
std::uint32_t RawPicture::stored(std::uint32_t rgb) const {
    auto channel = [](std::uint32_t mask, std::uint32_t v8) {
        const int shift = mask_shift(mask);
        const std::uint32_t top = mask >> shift;
        return ((v8 * top + 127) / 255) << shift;
    };
    return channel(red_mask, (rgb >> 16) & 0xFF) | channel(green_mask, (rgb >> 8) & 0xFF) |
           channel(blue_mask, rgb & 0xFF);
}

// The way back from stored(), exact for 8-bit channels but not for narrower ones: 21 of 31 gives
// (21 * 255 + 15) / 31 = 173, where 170 went in. Compare in stored form where the depth is low. An
// empty mask gives 0 and avoids dividing by zero.
std::uint32_t RawPicture::rgb(std::uint32_t value) const {
    auto channel = [&](std::uint32_t mask) {
        const int shift = mask_shift(mask);
        const std::uint32_t top = mask >> shift;
        return top == 0 ? 0u : (((value & mask) >> shift) * 255 + top / 2) / top;
    };
    return (channel(red_mask) << 16) | (channel(green_mask) << 8) | channel(blue_mask);
}

bool RawPicture::write_ppm(const fs::path& p) const {
    std::ofstream out(p, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (std::uint32_t v : pixels) {
        const std::uint32_t c = rgb(v);
        const char px[3] = {static_cast<char>(c >> 16), static_cast<char>(c >> 8), static_cast<char>(c)};
        out.write(px, 3);
    }
    return static_cast<bool>(out);
}

RawPicture raw_picture(const XServer& x, const std::string& window) {
    const ToolRun r = x.tool({python_with_xlib(), helper_script().string(), "raw-image", window});
    RawPicture p;
    std::istringstream in(r.out);
    in >> p.depth >> p.bits_per_pixel >> p.red_mask >> p.green_mask >> p.blue_mask >> p.width >> p.height;
    // The helper's text is seven numbers, then one hexadecimal word for each pixel. A header that
    // does not parse is a test failure and an empty picture.
    if (r.status != 0 || !in || p.width <= 0 || p.height <= 0) {
        ADD_FAILURE() << "x_helper.py raw-image gave no picture (status " << r.status << ")";
        return {};
    }
    p.pixels.reserve(static_cast<std::size_t>(p.width) * p.height);
    std::string word;
    while (in >> word) p.pixels.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    // The list has to fill the size exactly, or a place computed from the width could be the wrong
    // pixel or none.
    if (p.pixels.size() != static_cast<std::size_t>(p.width) * p.height) {
        ADD_FAILURE() << "x_helper.py raw-image gave " << p.pixels.size() << " pixels";
        return {};
    }
    return p;
}

// ---- the close request ---------------------------------------------------------

CloseRequest::~CloseRequest() {
    // -1 marks an end that prepare never opened. After a completed send the helper is already
    // reaped, and end_child does nothing.
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
    end_child(pid_, SIGKILL);
}

// Starts the helper and waits until it says it is ready, so that the slow start of Python is over
// before send() and does not count in the times a test measures.
bool CloseRequest::prepare(const std::string& window, std::string& why) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return why = "no pipe", false;
    ChildFds child;
    child.in = in[0];
    child.out = out[1];
    child.err = 2;
    pid_ = spawn({python_with_xlib(), helper_script().string(), "close", window}, {{"DISPLAY", x_.display()}}, child);
    close(in[0]);
    close(out[1]);
    // Kept before the wait below, so that the destructor closes both ends if the helper never gets
    // ready.
    to_ = in[1];
    from_ = out[0];
    std::string line;
    if (!read_line(from_, line, kGuard) || line != "ready") return why = "x_helper.py close: '" + line + "'", false;
    return true;
}

// Works once, after a prepare() that succeeded: the helper sends its request on the "go" and is
// reaped here.
Clock::time_point CloseRequest::send() {
    if (write(to_, "go\n", 3) != 3) ADD_FAILURE() << "x_helper.py close did not take the go";
    std::string line;
    if (!read_line(from_, line, kGuard) || line.rfind("sent ", 0) != 0) {
        ADD_FAILURE() << "x_helper.py close: '" << line << "'";
        // The test has failed by now; the present time only gives the caller something to reckon
        // with.
        return Clock::now();
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // The number after the five characters of "sent " is taken as microseconds on Clock's own
    // scale, so it compares directly with the `ended` time of wait_exit. The helper has to read
    // that same clock.
    return Clock::time_point(std::chrono::microseconds(std::stoll(line.substr(5))));
}

// ---- openbox ---------------------------------------------------------------------

WindowManager::~WindowManager() {
    // The panel goes while the window manager is still there to manage it.
    end_child(panel_, SIGTERM);
    end_child(pid_, SIGTERM);
}

bool WindowManager::add_panel(int height, std::string& why) {
    panel_ = spawn({python_with_xlib(), helper_script().string(), "panel", std::to_string(height)},
                   {{"DISPLAY", x_.display()}}, {});
    // _NET_WORKAREA(CARDINAL) = x, y, width, height
    const auto give_up = Clock::now() + kGuard;
    for (;;) {
        const ToolRun r = x_.tool({"xprop", "-root", "-notype", "_NET_WORKAREA"});
        // Starts at the '=', or at the end when the property is not set yet: substr would throw
        // for a position past the end. Then h does not become positive and the loop tries again.
        std::istringstream area(r.out.substr(std::min(r.out.find('='), r.out.size())));
        char c = 0;
        int x = -1, y = -1, w = -1, h = -1;
        area >> c >> x >> c >> y >> c >> w >> c >> h;
        int screen_w = 0, screen_h = 0;
        std::istringstream(x_.must({"xdotool", "getdisplaygeometry"})) >> screen_w >> screen_h;
        // The work area has to end where a panel along the bottom begins: on a screen 768 high
        // with a panel of 28, y + h is 740. Until openbox has taken the panel in, the sum is
        // another one.
        if (h > 0 && y + h == screen_h - height) return true;
        if (Clock::now() > give_up) return why = "the work area did not leave the panel out: " + r.out, false;
        std::this_thread::sleep_for(20ms);
    }
}

bool WindowManager::start(std::string& why) {
    // The settings Debian ships (/etc/xdg/openbox), not the user's own.
    pid_ = spawn({"openbox", "--sm-disable"}, {{"DISPLAY", x_.display()}, {"XDG_CONFIG_HOME", "/nonexistent"}}, {});
    const auto give_up = Clock::now() + kGuard;
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return why = "openbox ended at start", false;
        }
        const ToolRun r = x_.tool({"wmctrl", "-m"});
        if (r.status == 0 && r.out.find("Openbox") != std::string::npos) break;
        if (Clock::now() > give_up) return why = "openbox did not take the screen", false;
        std::this_thread::sleep_for(20ms);
    }
    // openbox names itself before it reads its first map request, and one
    // sent in between can be dropped: SDL then waits for ever for its window
    // to be mapped. Go on once openbox maps a window of the helper's.
    const ToolRun managed = x_.tool({python_with_xlib(), helper_script().string(), "managed", "10"});
    if (managed.status != 0) return why = "openbox did not map a test window", false;
    return true;
}

// ---- weston and a Wayland client ---------------------------------------------

void Weston::end() { end_child(pid_, SIGKILL); }

// weston's socket and log are in the runtime folder, so weston is ended before the folder is
// removed.
Weston::~Weston() {
    end_child(pid_, SIGTERM);
    std::error_code ignored;
    if (!runtime_dir_.empty()) fs::remove_all(runtime_dir_, ignored);
}

bool Weston::start(int width, int height, std::string& why, int scale, bool gl) {
    char pattern[] = "/tmp/vovorev-weston-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return why = "no temporary folder", false;
    runtime_dir_ = pattern;  // mkdtemp makes it 0700, as a runtime folder must be
    width_ = width;
    height_ = height;
    // A fixed name is enough, as each weston has a runtime folder of its own.
    socket_ = "vovorev-test";
    const int log =
        open((fs::path(runtime_dir_) / "weston.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ChildFds child;
    child.out = log;
    child.err = log;
    // The pixman renderer needs no OpenGL; no weston.ini of the user's.
    std::vector<std::string> argv = {"weston",
                                     "--backend=x11-backend.so",
                                     "--no-config",
                                     "--idle-time=0",
                                     "--socket=" + socket_,
                                     "--width=" + std::to_string(width),
                                     "--height=" + std::to_string(height),
                                     "--scale=" + std::to_string(scale)};
    if (!gl) argv.push_back("--use-pixman");
    pid_ = spawn(argv, {{"DISPLAY", x_.display()}, {"XDG_RUNTIME_DIR", runtime_dir_}, {"WAYLAND_DISPLAY", ""}}, child);
    close(log);
    const auto give_up = Clock::now() + 2 * kGuard;
    const fs::path socket_path = fs::path(runtime_dir_) / socket_;
    // Read only when a message needs it, so it holds what weston wrote up to the failure.
    const auto weston_log = [&] { return file_text(fs::path(runtime_dir_) / "weston.log"); };
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return why = "weston ended at start:\n" + weston_log(), false;
        }
        // Searched for until found once, then kept; later rounds wait for the socket alone.
        if (window_.empty()) {
            const ToolRun r = x_.tool({"xdotool", "search", "--onlyvisible", "--classname", "weston"});
            if (r.status == 0 && !r.out.empty()) window_ = r.out.substr(0, r.out.find('\n'));
        }
        std::error_code ignored;
        // Both are needed: clients connect through the socket, while the keyboard focus goes to
        // the window on the X server.
        if (!window_.empty() && fs::exists(socket_path, ignored)) break;
        if (Clock::now() > give_up) return why = "weston showed no output window and socket:\n" + weston_log(), false;
        std::this_thread::sleep_for(20ms);
    }
    // No X window manager: the keyboard goes to weston's window.
    x_.must({"xdotool", "windowfocus", window_});
    return true;
}

// Finds where in the picture the program's screen is, by trying the table at every place where a
// whole screen fits. True only for exactly one match; `at` may be written even when the answer is
// false, so use it only after true.
bool find_screen(const Picture& p, const PixelCheck* rows, std::size_t n, ScreenInWindow& at, int scale) {
    // A light-blue row is rare on any desktop: try only where one holds.
    std::size_t key = 0;
    while (key < n && rows[key].colour != testing_program::pixel_colour::light_blue &&
           rows[key].colour != testing_program::pixel_colour::blue)
        ++key;
    // Without a blue row the first one serves as the key, so the table must have at least one row.
    if (key == n) key = 0;
    const std::uint32_t key_rgb = palette_rgb(rows[key].colour);
    int found = 0;
    for (int top = 0; top + platform::kScreenHeight * scale <= p.height; ++top)
        for (int left = 0; left + platform::kScreenWidth * scale <= p.width; ++left) {
            // One comparison rules out most places. It needs no contains(): the loops keep the
            // whole screen inside the picture, as long as the row is a pixel of the screen.
            if (p.at(left + rows[key].x * scale, top + rows[key].y * scale) != key_rgb) continue;
            // Thousands of places a picture: stop at the first wrong row, no words.
            const ScreenInWindow here{left, top, scale};
            int wx = 0, wy = 0;
            if (std::any_of(rows, rows + n,
                            [&](const PixelCheck& row) { return first_wrong_pixel(p, row, here, wx, wy); }))
                continue;
            // Two matches mean the table does not tell the places apart, and a guess could send
            // the pointer to the wrong one.
            if (++found > 1) return false;
            at = here;
        }
    return found == 1;
}

WaylandProgram::~WaylandProgram() {
    end_child(pid_, SIGKILL);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

bool WaylandProgram::start(const Env& env, const PixelCheck* first, std::size_t n, std::string& why, int pixels) {
    char pattern[] = "/tmp/vovorev-wl-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return why = "no temporary folder", false;
    dir_ = pattern;
    // A native Wayland client: no X server to fall back on.
    Env all = {{"DISPLAY", ""},
               {"XDG_RUNTIME_DIR", weston_.runtime_dir()},
               {"WAYLAND_DISPLAY", weston_.socket()},
               {"SDL_VIDEODRIVER", "wayland"},
               {"VOVOREV_SCRIPT", ""},
               {"VOVOREV_TRACE", (dir_ / "trace").string()},
               {"VOVOREV_BUSY_POLL", ""},
               {"VOVOREV_SCALE", "1"},
               // In a sanitized build: what SDL's Wayland side (libdecor's
               // plugin, fontconfig, libwayland) keeps to the end is reported
               // as leaks the checker cannot place, since the plugin is
               // unloaded before it looks. The host's own code is checked for
               // leaks in the X11 and scripted runs.
               {"ASAN_OPTIONS", "detect_leaks=0"}};
    // `env` goes over `all`. A test that points VOVOREV_TRACE elsewhere takes away the file in
    // which move_to looks for the program's input.
    pid_ = spawn_program(dir_, {VOVOREV_BINARY}, all, env);
    const auto give_up = Clock::now() + kGuard;
    int same = 0;
    // find_screen gives no negative place, so the first match always differs from this and starts
    // the count at 1.
    at_ = {-1, -1, 1};
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return why = "the program ended before its screen showed: " + errors(), false;
        }
        // The compositor may show a new window before it has placed it:
        // the place counts once three pictures in a row agree on it.
        const Picture p = picture();
        ScreenInWindow here;
        if (p.width > 0 && find_screen(p, first, n, here, pixels)) {
            // Another place starts the count again at 1, a picture without the screen at 0: places
            // A, B, B, B count 1, 1, 2, 3 and settle on B.
            if (here.left == at_.left && here.top == at_.top) {
                if (++same >= 3) return true;
            } else {
                at_ = here;
                same = 1;
            }
        } else {
            same = 0;
            at_ = {-1, -1, 1};
        }
        if (Clock::now() > give_up) {
            if (const char* keep = std::getenv("VOVOREV_X_PICTURES"); keep != nullptr && *keep != '\0')
                p.write_ppm(fs::path(keep) / ("wayland-start-" + std::to_string(getpid()) + ".ppm"));
            return why = "the program's screen did not show in weston's output (stderr: '" + errors() + "')", false;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// The program has no X window of its own here, so the picture is of the whole X screen and at_
// tells where in it the program's screen lies.
Picture WaylandProgram::picture() const { return xwd_picture(x_, {"-root"}, "the X screen"); }

std::vector<std::string> WaylandProgram::await(const Check& problems) const {
    return await_picture([this] { return picture(); }, problems, "wayland-failed");
}

int WaylandProgram::wait_exit(std::chrono::milliseconds limit) { return wait_program_exit(pid_, limit, nullptr); }

namespace {

// Counts the lines that begin with "input "; a trace not yet written gives 0.
int input_lines(const fs::path& trace) {
    std::ifstream in(trace);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind("input ", 0) == 0 ? 1 : 0;
    return n;
}

}  // namespace

// x and y are places on the X screen, as in picture(). The trace is counted before the first step,
// because a move read before the count would leave the wait below without a change to see. If no
// input comes within kGuard it returns without a failure, and the test's next check has to show
// it.
void WaylandProgram::move_to(int x, int y) const {
    // weston's X11 backend moves its pointer by the X pointer's steps, not
    // to its place, and under load it can miss one and stay off from then
    // on. Pushed into the far corner and then the near one, its pointer is
    // at (0, 0) with the X pointer whatever it missed; the step from there
    // puts it where the X pointer goes.
    const int before = input_lines(dir_ / "trace");
    x_.must(
        {"xdotool", "mousemove", "--sync", std::to_string(weston_.width() - 1), std::to_string(weston_.height() - 1)});
    // --sync makes xdotool wait until the pointer has moved, so the steps reach weston one by one
    // and in this order.
    x_.must({"xdotool", "mousemove", "--sync", "0", "0"});
    x_.must({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
    // weston hands the pointer to the surface under it only at its next
    // repaint, and a press sent before then goes to what was under it
    // before: wait until the program has read a move.
    const auto give_up = Clock::now() + kGuard;
    while (input_lines(dir_ / "trace") == before && Clock::now() < give_up) std::this_thread::sleep_for(5ms);
}

std::string WaylandProgram::errors() const { return file_text(dir_ / "stderr"); }

}  // namespace xsession
