// The run's exit statuses, one name each. The README's table and the manual
// page's list of statuses are checked against kExitStatuses.
#pragma once

namespace platform {

enum class ExitStatus : int {
    // The program ended: Alt+F4, Close, closing the window, SIGTERM or SIGINT
    // in a window's run; --help and --version.
    ended = 0,
    // No display could be opened (the program's own failure path ends with
    // this status), or the display was lost under the window.
    no_display = 1,
    // A bad command line, a script that cannot be read or parsed, or a file
    // the run would write that cannot be: nothing started.
    refused = 2,
    // A scripted run did not do what its script says: an expectation failed,
    // a snap could not be written, lines were left, the script ended early,
    // or a signal cut it short.
    script_failed = 3,
    // --help or --version could not be written.
    write_failed = 4,
};

constexpr int code(ExitStatus status) { return static_cast<int>(status); }

// Every status, for the checks of the documents that list them.
inline constexpr ExitStatus kExitStatuses[] = {ExitStatus::ended, ExitStatus::no_display, ExitStatus::refused,
                                               ExitStatus::script_failed, ExitStatus::write_failed};

}  // namespace platform
