// The narrow seam between the platform core (screen, fonts, devices) and
// the hosts that show it: a desktop window, a scripted headless run, a
// browser canvas. The core calls the host only through this interface; a
// host reaches the core through the devices (mouse(), keyboard(), screen())
// and the helpers below.
#pragma once

#include <cstdint>
#include <string>

#include "platform/settings/exit_status.h"

namespace platform {

class Host {
public:
    virtual ~Host() = default;

    // Opens the display (initgraph). On failure returns false and says why.
    virtual bool open(std::string& /*why*/) { return true; }
    // Closes the display (closegraph, or the run ending from anywhere).
    virtual void close() {}

    // Called on every input request of the program (mouse functions 3, 5, 6,
    // kbhit, key reads). Hands pending input to the devices (input.h) and
    // presents a changed frame. `waiting` is true once the program has
    // polled many times in a row without drawing: a host may then block
    // until input arrives (or step its script). Returns whether it handed
    // over input: the core then counts the program's requests anew.
    virtual bool poll(bool /*waiting*/) { return false; }
    // delay(): lets `milliseconds` pass. Input keeps arriving meanwhile.
    virtual void wait(unsigned /*milliseconds*/) {}
    // The mouse driver was reset and put its pointer at (x, y): a host with
    // a real pointer moves it there too.
    virtual void pointer_reset(int /*x*/, int /*y*/) {}
};

// The host chosen for this run (by the environment); nullptr before
// initgraph and in a build without hosts.
Host* current_host();
// Puts `host` in charge (tests use this with a fake host). Does not open it.
void set_host(Host* host);
// What makes the host that initgraph opens when none is in charge yet. The
// executable registers its choice (platform/start/host_select.cpp: headless
// with a script, else the window or the browser); tests and benchmarks put
// their own fake in charge instead. With neither, initgraph fails: no host.
using HostMaker = Host* (*)();
void set_host_maker(HostMaker maker);
HostMaker host_maker();

// ---- graphics up or not ----
// initgraph reports true here once the host has opened, closegraph false:
// getch reads the keyboard buffer while graphics is up, the terminal before
// graphics and after a failed start.
void note_graphics_open(bool open);
bool graphics_open();

// ---- input pacing ----
// "Waiting" means: this many input requests in a row with nothing drawn.
constexpr int kIdleRequests = 64;
// The core counts each input request; drawing resets the count.
void note_input_request();
bool program_is_waiting();
// Resets the count: the core does so when a poll handed over input (tests
// that feed the devices directly call it too).
void restart_idle_count();

// Ends the whole run with `status` from wherever the program is (window
// closed, SIGTERM, script over). Closes the host first.
[[noreturn]] void end_program(int status);
[[noreturn]] inline void end_program(ExitStatus status) { end_program(code(status)); }
// Told of end_program's status first, while the host is still open (the
// session recorder notes a window closed from outside); nullptr stops it.
using EndListener = void (*)(int status);
void set_end_listener(EndListener listener);
// Told after the listener, also while the host is still open: the describer
// of the screen says the program's end. nullptr stops it.
void set_end_watcher(EndListener watcher);

}  // namespace platform
