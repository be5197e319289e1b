// What the window host needs from the process around it: SIGTERM and SIGINT
// turned into a quit event, one harmless X error of SDL's kept from ending
// the process, and one end for a display that is gone.
#pragma once

#include "platform/settings/exit_status.h"

struct SDL_Window;

namespace platform {

// SIGTERM and SIGINT end the run like closing the window does: a thread
// takes them with sigwait and posts SDL_QUIT, which wakes an idle wait at
// once. Started before SDL (whose threads then leave the signals to it), so
// that a display that never answers cannot hold them off: while no window
// is open a signal ends the run at once, as the quit path does
// (system.h: quit_now).
void watch_quit_signals();
void set_window_open_for_signals(bool open);
// Whether an SDL_QUIT came from one of those signals.
bool quit_was_signalled();
// Gives the two signals back to the process (the window has closed).
void release_quit_signals();

// Whatever the main thread is doing (blocked in a system call, stuck in
// SDL's shutdown), the process ends with status 0 a short grace period
// (half a second) after the user asked to quit: a SIGTERM or SIGINT while
// the window is open, or the window's close request. A main thread that
// ends the run by itself first is not affected.
void end_soon_whatever_happens();
// The close request arms that as soon as SDL reads it from the display:
// an SDL event watch, so it runs on the thread that pumps the events (the
// main thread). A main thread blocked before it pumps never sees the
// request at all; only a signal reaches the process then.
void watch_close_requests();

// Installed before SDL starts (so that SDL's own handler passes errors on
// to it): drops the BadWindow that SDL's late wake-up message to a destroyed
// window causes, and passes every other X error on.
void drop_late_wakeup_errors_of_x11();

// The status of a run whose display went away under it (the X server or the
// Wayland compositor ended, its connection broke): the same on both, and
// the same as a display that could not be opened.
constexpr int kDisplayLost = code(ExitStatus::no_display);
// Says so on standard error and ends the run: from Xlib's I/O error handler
// (installed with the one above), and on Wayland when an SDL_QUIT that no
// signal sent comes with a broken connection.
[[noreturn]] void end_for_lost_display();
// Whether the window's Wayland connection has failed (false on X11).
bool wayland_connection_failed(SDL_Window* window);

}  // namespace platform
