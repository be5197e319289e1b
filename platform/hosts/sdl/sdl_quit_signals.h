// What the window host needs from the process around it: SIGTERM and SIGINT
// turned into a quit event, and one harmless X error of SDL's kept from
// ending the process.
#pragma once

namespace platform {

// SIGTERM and SIGINT end the run like closing the window does: a thread
// takes them with sigwait and posts SDL_QUIT, which wakes an idle wait at
// once. While no window is open they keep their default action.
void watch_quit_signals();
// Blocks the two signals in the calling thread (and the threads it starts
// from then on) without starting the thread yet: one that comes meanwhile
// waits for it.
void block_quit_signals();
void set_window_open_for_signals(bool open);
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

}  // namespace platform
