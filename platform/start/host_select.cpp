// Chooses the host for this run from its settings (settings.h), from a
// table of the hosts this build has (kHosts below: a new host is one row),
// and registers that choice for initgraph. Only the program's executable
// links this file: it is what pulls in the real hosts.
//
// The window host lives in a module of its own (vovorev-window.so, built
// from platform/hosts/sdl/) that is loaded only when a window is opened, so
// that a scripted run never loads SDL, X11 or their libraries. It is looked
// for beside the executable (the build folder) and then in the install's
// library folder (VOVOREV_WINDOW_MODULE_DIR, relative to the executable's
// folder). Its core symbols (screen, devices, host seam) come from the
// executable, which exports them.
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/seam/host.h"
#include "platform/settings/settings.h"
#include "platform/system/system.h"
#include "platform/text/shown_text.h"

#if defined(__SANITIZE_ADDRESS__)
// SDL, in the window module, talks to D-Bus (input methods, screen saver)
// and libdbus keeps a buffer to the end of the process; the leak checker is
// told it is not ours. (The checker asks the executable, not the module.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace platform {

// The hosts, each made in its folder under platform/hosts/. A script that
// cannot be read or parsed ends the run with status 2 (`script:LINE: what
// is wrong` on standard error).
Host* make_headless_host(const std::string& script_path);  // headless/
Host* make_browser_host();                                 // web/
// The desktop window: on Windows linked into the .exe (win32/), elsewhere
// the SDL host's module (sdl/), loaded below.
Host* make_window_host();

namespace {

// A host that only fails to open, saying why: the graphics failure path.
class UnavailableHost final : public Host {
public:
    explicit UnavailableHost(std::string why) : why_(std::move(why)) {}
    bool open(std::string& why) override {
        why = why_;
        return false;
    }

private:
    std::string why_;
};

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
constexpr const char* kWindowModule = "vovorev-window.so";

// The SDL host's module: beside the executable, else where it is installed.
Host* load_window_module(std::string& why) {
    std::string folder = os::executable_folder();
    if (folder.empty()) folder.push_back('.');
    folder += os::kPathSeparator;
    const std::string candidates[] = {folder + kWindowModule,
                                      folder + VOVOREV_WINDOW_MODULE_DIR + os::kPathSeparator + kWindowModule};
    // The first that exists is the one; if none does, the installed place
    // is the one named.
    const std::string* chosen = &candidates[1];
    for (const std::string& c : candidates)
        if (os::path_exists(c)) {
            chosen = &c;
            break;
        }
    std::string error;
    using Entry = Host* (*)();
    auto entry = reinterpret_cast<Entry>(os::load_module_symbol(*chosen, "vovorev_window_host", error));
    if (entry == nullptr) {
        // The path is the executable's folder, which may hold any bytes.
        why = "the window module " + shown_text(*chosen, kShownPathBytes, true) + " could not be loaded (" +
              shown_text(error, 2 * kShownPathBytes, true) + ")";
        return nullptr;
    }
    return entry();
}
#endif

// ---- the table: one row a host, tried in order ----
// The first row that this run wants and that can be made is the host. A
// row that cannot be made says why; when none is made, what was tried and
// why each failed is the one reason the graphics failure path gives.

bool always() { return true; }

#ifdef __EMSCRIPTEN__
Host* browser(std::string&) { return make_browser_host(); }
#else
bool script_named() { return setting_given(Setting::script); }

Host* headless(std::string&) { return make_headless_host(setting_text(Setting::script)); }

Host* window(std::string& why) {
#ifdef _WIN32
    (void)why;
    return make_window_host();
#else
    return load_window_module(why);
#endif
}
#endif

struct HostChoice {
    const char* name;
    bool (*wanted)();                 // whether this run asks for it
    Host* (*make)(std::string& why);  // nullptr, with why, when it cannot be had
    const char* needs;                // what it needs, said when it gives no reason
};

constexpr HostChoice kHosts[] = {
#ifdef __EMSCRIPTEN__
    // A page has no environment to name a script in: always the canvas.
    {"browser", always, browser, "a page with a canvas"},
#else
    {"headless", script_named, headless, "VOVOREV_SCRIPT (or --script) naming a script"},
    {"window", always, window, "a desktop to open a window on"},
#endif
};

Host* default_host() {
    std::string tried;
    for (const HostChoice& choice : kHosts) {
        if (!choice.wanted()) continue;
        std::string why;
        if (Host* host = choice.make(why)) return host;
        if (why.empty()) why.append("the ").append(choice.name).append(" host needs ").append(choice.needs);
        if (!tried.empty()) tried += "; ";
        tried += why;
    }
    static UnavailableHost unavailable(tried.empty() ? "no host is wanted for this run" : tried);
    return &unavailable;
}

// Registered before main runs (a constant-initialised pointer in the seam,
// so the order of start-up does not matter): every build of the executable,
// the page's included, links this file.
const bool g_registered = (set_host_maker(default_host), true);

}  // namespace

}  // namespace platform
