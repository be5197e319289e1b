// Chooses the host for this run from its settings (run_settings.h). Only the program's
// executable links this file: it is what pulls in the real hosts.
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

#include "platform/seam/host.h"
#include "platform/seam/run_settings.h"
#include "platform/seam/shown_text.h"
#include "platform/system/system.h"

#if defined(__SANITIZE_ADDRESS__)
// SDL, in the window module, talks to D-Bus (input methods, screen saver)
// and libdbus keeps a buffer to the end of the process; the leak checker is
// told it is not ours. (The checker asks the executable, not the module.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace platform {

// The hosts, each made in its folder under platform/hosts/: a new host
// adds its line here and its choice in make_default_host(). A script that
// cannot be read or parsed ends the run with status 2 (`script:LINE: what
// is wrong` on standard error).
Host* make_headless_host(const std::string& script_path);  // headless/
Host* make_browser_host();                                 // web/
// The desktop window: on Windows linked into the .exe (win32/), elsewhere
// the SDL host's module (sdl/), loaded below.
Host* make_window_host();

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
namespace {

constexpr const char* kWindowModule = "vovorev-window.so";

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

}  // namespace

Host* make_window_host() {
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
    std::string why;
    using Entry = Host* (*)();
    auto entry = reinterpret_cast<Entry>(os::load_module_symbol(*chosen, "vovorev_window_host", why));
    if (entry == nullptr) {
        // The path is the executable's folder, which may hold any bytes.
        static UnavailableHost unavailable("the window module " + shown_text(*chosen, kShownPathBytes, true) +
                                           " could not be loaded (" + shown_text(why, 2 * kShownPathBytes, true) + ")");
        return &unavailable;
    }
    return entry();
}
#endif

Host* make_default_host() {
#ifdef __EMSCRIPTEN__
    // A page has no environment to name a script in: always the canvas.
    return make_browser_host();
#else
    const char* script = run_setting("VOVOREV_SCRIPT");
    if (script != nullptr && *script != '\0') return make_headless_host(script);
    return make_window_host();
#endif
}

}  // namespace platform
