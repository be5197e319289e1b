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

#include "platform/hosts/host.h"
#include "platform/hosts/run_settings.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>
#endif

#if defined(__SANITIZE_ADDRESS__)
// SDL, in the window module, talks to D-Bus (input methods, screen saver)
// and libdbus keeps a buffer to the end of the process; the leak checker is
// told it is not ours. (The checker asks the executable, not the module.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace platform {

#ifndef __EMSCRIPTEN__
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

std::string executable_folder() {
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return ".";
    std::string p(path.data(), static_cast<std::size_t>(n));
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

Host* make_window_host() {
    const std::string folder = executable_folder();
    const std::string candidates[] = {folder + "/" + kWindowModule,
                                      folder + "/" VOVOREV_WINDOW_MODULE_DIR "/" + kWindowModule};
    // The first that exists is the one; if none does, the installed place
    // is the one named.
    const std::string* chosen = &candidates[1];
    for (const std::string& c : candidates)
        if (access(c.c_str(), F_OK) == 0) {
            chosen = &c;
            break;
        }
    // Lazy binding, as for a library the program were linked with: SDL and
    // the dozens of libraries it brings are not bound whole before use.
    void* module = dlopen(chosen->c_str(), RTLD_LAZY | RTLD_LOCAL);
    const char* error = module == nullptr ? dlerror() : nullptr;
    using Entry = Host* (*)();
    Entry entry = module != nullptr ? reinterpret_cast<Entry>(dlsym(module, "vovorev_window_host")) : nullptr;
    if (module != nullptr && entry == nullptr) error = dlerror();
    if (entry == nullptr) {
        static UnavailableHost unavailable("the window module " + *chosen + " could not be loaded (" +
                                           (error != nullptr ? error : "no reason given") + ")");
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
