#include "platform/hosts/sdl/wayland_seat.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/text/shown_text.h"

namespace platform {

namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// SDL tries X11 first (see set_hints_before_sdl_starts): Wayland only
// when it is asked for by name, or when there is no X display to try.
bool wayland_would_be_tried() {
    if (!set("XDG_RUNTIME_DIR")) return false;
    if (set("SDL_VIDEODRIVER")) return std::strstr(std::getenv("SDL_VIDEODRIVER"), "wayland") != nullptr;
    return !set("DISPLAY");
}

void on_global(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
               std::uint32_t /*version*/) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}
void on_global_remove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}
constexpr wl_registry_listener kListener = {on_global, on_global_remove};

}  // namespace

bool wayland_compositor_has_no_seat(std::string& why) {
    if (!wayland_would_be_tried()) return false;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return false;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &seat);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered || seat) return false;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    why = std::string("SDL found no display to open a window on (Wayland: the compositor at ") +
          shown_text(set("WAYLAND_DISPLAY") ? name : "wayland-0", kShownPathBytes, true) +
          " has no seat, no keyboard or pointer, where SDL 2.26 cannot start)";
    return true;
}

}  // namespace platform
