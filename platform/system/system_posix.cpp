// The platform's operating-system needs on POSIX systems (Linux, and the
// browser build's emulated C library).
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>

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

int terminal_key() {
    std::fflush(stdout);
    termios saved{};
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char byte = 0;
    ssize_t got;
    do {
        got = ::read(STDIN_FILENO, &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (tty) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return got == 1 ? byte : EOF;
}

// POSIX streams pass bytes through as they are, and a terminal is the
// terminal: nothing to prepare.
void prepare_standard_streams() {}

}  // namespace platform::os
