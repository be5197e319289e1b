// The platform's operating-system needs on POSIX systems (Linux, and the
// browser build's emulated C library).
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/system/system.h"

namespace platform::os {

// The open does not block (O_NONBLOCK), and fstat tells what was opened
// before anything is read from it. Plain POSIX reads, no C++ streams, which
// would bring their locale machinery into the browser build.
bool read_regular_file(const std::string& path, std::size_t most, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
              static_cast<std::uint64_t>(st.st_size) <= most;
    out.clear();
    char buffer[4096];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
        // The file may have grown since fstat.
        if (out.size() > most) ok = false;
    }
    ::close(fd);
    return ok;
}

std::FILE* open_for_reading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

bool path_exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string executable_folder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : exe.substr(0, slash);
}

void* load_module_symbol(const std::string& path, const char* symbol, std::string& why) {
#ifdef __EMSCRIPTEN__
    (void)path;
    (void)symbol;
    why = "this build loads no modules";
    return nullptr;
#else
    // Lazy binding, as for a library the program were linked with: the
    // module's own libraries are not bound whole before use.
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        why = error != nullptr ? error : "no reason given";
        return nullptr;
    }
    void* address = ::dlsym(module, symbol);
    if (address == nullptr) {
        const char* error = ::dlerror();
        why = error != nullptr ? error : "no reason given";
    }
    return address;
#endif
}

namespace {

// The terminal's settings while terminal_key has it raw, for a quit signal
// to put back.
termios g_saved_terminal{};
std::atomic<bool> g_terminal_raw{false};

}  // namespace

int terminal_key() {
    std::fflush(stdout);
    termios saved{};
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        g_saved_terminal = saved;
        g_terminal_raw = true;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char byte = 0;
    ssize_t got;
    do {
        got = ::read(STDIN_FILENO, &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        g_terminal_raw = false;
    }
    return got == 1 ? byte : EOF;
}

// POSIX streams pass bytes through as they are, and a terminal is the
// terminal: nothing to prepare.
void prepare_standard_streams() {}

std::vector<std::string> command_line_words(int argc, char** argv) { return {argv, argv + argc}; }

// ---- the window's clock, folder and trace ----

std::int64_t monotonic_us() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

std::string current_folder() {
    char here[4096];
    return ::getcwd(here, sizeof here) != nullptr ? here : "";
}

std::tm local_time(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    return local;
}

std::FILE* open_line_file(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        error = errno;
        ::close(fd);
    }
    return file;
}

// ---- files written whole ----

namespace {
std::string error_text(int error) { return std::strerror(error); }
}  // namespace

namespace {

int folder_fd(const Folder& folder) { return folder.handle >= 0 ? static_cast<int>(folder.handle) : AT_FDCWD; }

// O_EXCL: made here or not at all, and a symbolic link at the name, even
// one that points nowhere, is a name taken, never followed.
int create_new_fd(const Folder& folder, const std::string& name, bool& exists, std::string& why) {
    const int fd = ::openat(folder_fd(folder), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    exists = fd < 0 && errno == EEXIST;
    if (fd < 0) why = error_text(errno);
    return fd;
}

}  // namespace

std::string folder_of(const std::string& path) {
    const std::size_t end = path.rfind('/');
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

std::string name_in_folder(const std::string& path) { return path.substr(folder_of(path).size()); }

// Opened as a folder only (O_DIRECTORY), not for reading its entries; the
// folder's own path may well be a link (a user's folder often is).
bool open_folder(const std::string& path, Folder& out, std::string& why) {
    out.path = path.empty() || path.back() == '/' ? path : path + '/';
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = error_text(errno);
        return false;
    }
    out.handle = fd;
    return true;
}

void close_folder(Folder& folder) {
    if (folder.handle >= 0) ::close(static_cast<int>(folder.handle));
    folder.handle = -1;
}

std::FILE* create_new_file(const Folder& folder, const std::string& name, bool& exists, std::string& why) {
    const int fd = create_new_fd(folder, name, exists, why);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        why = error_text(errno);
        ::close(fd);
        ::unlinkat(folder_fd(folder), name.c_str(), 0);
    }
    return file;
}

// Not there, or not to be looked at (a name too long, a folder not
// searchable): what comes next says why it cannot be written.
FileKind file_kind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return FileKind::none;
    return S_ISREG(st.st_mode) ? FileKind::regular : FileKind::other;
}

FileKind file_kind(const Folder& folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder_fd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return FileKind::none;
    return S_ISREG(st.st_mode) ? FileKind::regular : FileKind::other;
}

bool replace_file(const Folder& folder, const std::string& from, const std::string& to, std::string& why) {
    if (::renameat(folder_fd(folder), from.c_str(), folder_fd(folder), to.c_str()) == 0) return true;
    why = error_text(errno);
    return false;
}

// A hard link makes the name only if it is free; the temporary name then
// goes. Where the file system has no hard links, a rename that refuses to
// replace does the same in one step.
bool rename_to_free_name(const Folder& folder, const std::string& from, const std::string& to, bool& exists,
                         std::string& why) {
    const int at = folder_fd(folder);
    int error = ::linkat(at, from.c_str(), at, to.c_str(), 0) == 0 ? 0 : errno;
    if (error == 0) {
        ::unlinkat(at, from.c_str(), 0);
        exists = false;
        return true;
    }
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(RENAME_NOREPLACE)
    if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS)
        error = ::renameat2(at, from.c_str(), at, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (error == 0) return exists = false, true;
#endif
    exists = error == EEXIST;
    why = error_text(error);
    return false;
}

void remove_file(const Folder& folder, const std::string& name) { ::unlinkat(folder_fd(folder), name.c_str(), 0); }

bool file_identity(const std::string& path, FileIdentity& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    out = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

FileHandle create_new_handle(const Folder& folder, const std::string& name, bool& exists, std::string& why) {
    const int fd = create_new_fd(folder, name, exists, why);
    return fd < 0 ? kNoFile : fd;
}

#ifndef __EMSCRIPTEN__
namespace {

sigset_t quit_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, sig);
    return set;
}

}  // namespace
#endif

bool write_whole(FileHandle file, const void* data, std::size_t size, std::string& why) {
#ifndef __EMSCRIPTEN__
    const sigset_t quits = quit_signal_set();
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &quits, &before);
#endif
    const char* at = static_cast<const char*>(data);
    int error = 0;
    while (size > 0) {
        const ssize_t put = ::write(static_cast<int>(file), at, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error = put < 0 ? errno : ENOSPC;
            break;
        }
        at += put;
        size -= static_cast<std::size_t>(put);
    }
#ifndef __EMSCRIPTEN__
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
    if (error != 0) why = error_text(error);
    return error == 0;
}

bool truncate_handle(FileHandle file, std::uint64_t size) {
    const auto at = static_cast<off_t>(size);
    return ::ftruncate(static_cast<int>(file), at) == 0 && ::lseek(static_cast<int>(file), at, SEEK_SET) == at;
}

bool close_handle(FileHandle file, std::string& why) {
    if (::close(static_cast<int>(file)) == 0) return true;
    why = error_text(errno);
    return false;
}

bool make_folder(const std::string& path, std::string& why) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    const int error = errno;
    struct stat st {};
    if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    why = error == EEXIST ? "it is not a folder" : error_text(error);
    return false;
}

// ---- ending the run on a signal ----

namespace {

std::atomic<int> g_quit_status{0};

// The temporary files a quit removes, each a name in a folder held open:
// fixed places, so that the handler reads only what is whole (a slot's name
// is written before it is marked).
constexpr int kQuitRemovals = 8;
struct QuitRemoval {
    int folder = AT_FDCWD;
    char name[256];
    std::atomic<bool> used{false};
};
QuitRemoval g_quit_removals[kQuitRemovals];

// Only what a signal handler may do: put the terminal back, remove the
// run's temporary files, end.
[[noreturn]] void quit_from_anywhere() {
    if (g_terminal_raw.load()) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
    for (QuitRemoval& r : g_quit_removals)
        if (r.used.load()) ::unlinkat(r.folder, r.name, 0);
    ::_exit(g_quit_status.load());
}

void on_quit_signal(int) { quit_from_anywhere(); }

}  // namespace

void start_quit_path() {
#ifndef __EMSCRIPTEN__
    struct sigaction quit {};
    quit.sa_handler = on_quit_signal;
    sigfillset(&quit.sa_mask);
    ::sigaction(SIGTERM, &quit, nullptr);
    ::sigaction(SIGINT, &quit, nullptr);
    ::sigaction(SIGHUP, &quit, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
#endif
}

void remove_on_quit(const Folder& folder, const std::string& name) {
    if (name.size() >= sizeof QuitRemoval::name) return;
    for (QuitRemoval& r : g_quit_removals) {
        if (r.used.load()) continue;
        r.folder = folder_fd(folder);
        std::memcpy(r.name, name.c_str(), name.size() + 1);
        r.used = true;
        return;
    }
}

void forget_on_quit(const Folder& folder, const std::string& name) {
    for (QuitRemoval& r : g_quit_removals)
        if (r.used.load() && r.folder == folder_fd(folder) && name == r.name) r.used = false;
}

void set_quit_status(int status) { g_quit_status = status; }

void quit_now() { quit_from_anywhere(); }

}  // namespace platform::os
