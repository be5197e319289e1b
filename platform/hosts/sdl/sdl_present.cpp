#include "platform/hosts/sdl/sdl_present.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/frame/frame_compose.h"
#include "platform/hosts/sdl/xlib_symbols.h"

#if __has_include(<X11/Xlib.h>)
// Only the layouts of Xlib's structures; the functions are found with dlsym
// in the libX11 that SDL's X11 driver has loaded.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Without the X11 headers the class still compiles, but open and present then just return false
// with a reason.
#define VOVOREV_X11_WRITER 1
#endif

namespace platform {

namespace {

// Stores the low bytes of a mapped pixel value. The 2 and 4 byte cases go through memcpy because
// the destination is a plain byte pointer with no promised alignment.
void store(std::uint8_t* p, int bytes, Uint32 value) {
    switch (bytes) {
        case 1: *p = static_cast<std::uint8_t>(value); break;
        case 2: {
            const auto v = static_cast<Uint16>(value);
            std::memcpy(p, &v, 2);
            break;
        }
        case 3:
            // SDL's 24-bit formats are stored in the machine's byte order.
            if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
                p[0] = static_cast<std::uint8_t>(value);
                p[1] = static_cast<std::uint8_t>(value >> 8);
                p[2] = static_cast<std::uint8_t>(value >> 16);
            } else {
                p[0] = static_cast<std::uint8_t>(value >> 16);
                p[1] = static_cast<std::uint8_t>(value >> 8);
                p[2] = static_cast<std::uint8_t>(value);
            }
            break;
        default: std::memcpy(p, &value, 4); break;
    }
}

}  // namespace

bool write_pixels_any_format(SDL_Surface* surface, const std::uint32_t* xrgb, const ScreenPlacement& placement,
                             const PixelBox& screen_box, PixelBox& written, std::string& why) {
    const int bytes = surface->format->BytesPerPixel;
    if (bytes < 1 || bytes > 4 || surface->pixels == nullptr) {
        why = std::string("no way to write pixels of the window's format ") +
              SDL_GetPixelFormatName(surface->format->format);
        return false;
    }
    // Window pixels showing the box, kept inside the surface.
    PixelBox box = placement.window_box(screen_box);
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, surface->w);
    box.bottom = std::min(box.bottom, surface->h);
    written = box;
    if (box.empty()) return true;

    std::uint32_t colours[32];
    Uint32 values[32];
    int known = 0;
    auto value_of = [&](std::uint32_t rgb) {
        for (int i = 0; i < known; ++i)
            if (colours[i] == rgb) return values[i];
        const Uint32 v = SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                    static_cast<Uint8>(rgb));
        if (known < 32) {
            colours[known] = rgb;
            values[known++] = v;
        }
        return v;
    };
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    for (int wy = box.top; wy < box.bottom; ++wy) {
        const std::uint32_t* row = xrgb + static_cast<std::size_t>(placement.screen_row(wy)) * kScreenWidth;
        std::uint8_t* out =
            base + static_cast<std::size_t>(wy) * surface->pitch + static_cast<std::size_t>(box.left) * bytes;
        for (int wx = box.left; wx < box.right; ++wx, out += bytes)
            store(out, bytes, value_of(row[placement.screen_column(wx)]));
    }
    return true;
}

bool present_any_format(SDL_Surface* surface, std::vector<std::uint32_t>& composed, const ScreenPlacement& placement,
                        bool all, const DirtyBoxes& boxes, WrittenBoxes& written, std::string& why) {
    composed.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    DirtyBoxes asked;
    if (all) {
        compose_xrgb(composed.data(), kScreenWidth, true);
        if (SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0)) != 0)
            return why = SDL_GetError(), false;
        asked.add(PixelBox{0, 0, kScreenWidth, kScreenHeight});
    } else {
        for (const PixelBox& box : boxes)
            compose_xrgb_rows(composed.data(), kScreenWidth, true, box.top, box.bottom, box.left, box.right);
    }
    written.count = 0;
    for (const PixelBox& box : all ? asked : boxes) {
        PixelBox one;
        if (!write_pixels_any_format(surface, composed.data(), placement, box, one, why)) return false;
        if (!one.empty()) written.boxes[written.count++] = one;
    }
    if (all) {
        written.boxes[0] = PixelBox{0, 0, surface->w, surface->h};
        written.count = 1;
    }
    return true;
}

// ---- the window's presents ---------------------------------------------------

bool SdlPresenter::can_show_anything(SDL_Window* window, std::string& why) {
    if (SDL_GetWindowSurface(window) != nullptr) return true;
    const char* error = SDL_GetError();
    const std::string no_surface = error != nullptr && *error != '\0' ? error : "SDL gave no reason";
    std::string no_x11;
    if (x11_writer_.open(window, no_x11)) return true;
    why = std::string("the window on the ") + SDL_GetCurrentVideoDriver() + " display has no surface to draw on (" +
          no_surface + "; " + no_x11 + ")";
    return false;
}

void SdlPresenter::failed(const std::string& why) {
    if (error_reported_) return;
    error_reported_ = true;
    std::fprintf(stderr, "vovorev: the window could not show the screen (%s)\n", why.c_str());
}

// Windows that SDL has no surface for (8-bit and 30-bit X screens): the
// whole frame goes to the window through Xlib.
bool SdlPresenter::present_without_surface(SDL_Window* window, FramePresenter& frames) {
    std::string why;
    if (!x11_writer_.is_open() && !x11_writer_.open(window, why)) return failed(why), false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    frames.fit(w, h);
    composed_.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    compose_xrgb(composed_.data(), kScreenWidth, true);
    frames.take();  // the whole frame goes
    if (!x11_writer_.present(composed_.data(), frames.placement(), w, h, why)) return failed(why), false;
    return true;
}

bool SdlPresenter::write_surface(SDL_Surface* surface, const FramePresenter& frames, const FrameUpdate& update,
                                 WrittenBoxes& written) {
    const Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        const WindowPixels pixels{static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4, surface->w,
                                  surface->h, format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0u};
        written = frames.write(update, pixels);
        return true;
    }
    std::string why;
    if (present_any_format(surface, composed_, frames.placement(), update.send == FrameSend::window, update.boxes,
                           written, why))
        return true;
    failed(why);
    return false;
}

bool SdlPresenter::present(SDL_Window* window, FramePresenter& frames) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return present_without_surface(window, frames);
    frames.fit(surface->w, surface->h);
    const FrameUpdate update = frames.take();
    if (update.send == FrameSend::nothing) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return failed(SDL_GetError()), false;
    WrittenBoxes written;
    const bool wrote = write_surface(surface, frames, update, written);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!wrote || written.count == 0) return false;  // (none: drawn again the same, nothing to show)
    int updated = 0;
    if (update.send == FrameSend::window) {
        updated = SDL_UpdateWindowSurface(window);
    } else {
        SDL_Rect rects[DirtyBoxes::kMaxBoxes];
        int n = 0;
        for (const PixelBox& b : frames.rectangles(update, written))
            rects[n++] = {b.left, b.top, b.right - b.left, b.bottom - b.top};
        updated = SDL_UpdateWindowSurfaceRects(window, rects, n);
    }
    if (updated != 0) failed(SDL_GetError());
    return true;
}

// ---- X windows without an SDL surface ---------------------------------------

#if VOVOREV_X11_WRITER
namespace {

// The pointers may be used only when `loaded` is true, which means that every one of them was
// found.
struct Xlib {
    bool loaded = false;
    Status (*get_window_attributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Status (*alloc_color)(Display*, Colormap, XColor*) = nullptr;
    GC (*create_gc)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
    int (*free_gc)(Display*, GC) = nullptr;
    XImage* (*create_image)(Display*, Visual*, unsigned int, int, int, char*, unsigned int, unsigned int, int,
                            int) = nullptr;
    int (*put_image)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int) = nullptr;
    int (*flush)(Display*) = nullptr;
};

const Xlib& xlib() {
    static Xlib x = [] {
        Xlib l;
        using xlib_symbols::find;
        l.loaded = find(l.get_window_attributes, "XGetWindowAttributes") && find(l.alloc_color, "XAllocColor") &&
                   find(l.create_gc, "XCreateGC") && find(l.free_gc, "XFreeGC") &&
                   find(l.create_image, "XCreateImage") && find(l.put_image, "XPutImage") && find(l.flush, "XFlush");
        return l;
    }();
    return x;
}

}  // namespace
#endif

X11WindowWriter::~X11WindowWriter() { close(); }

bool X11WindowWriter::open(SDL_Window* window, std::string& why) {
    close();
#if VOVOREV_X11_WRITER
    SDL_SysWMinfo info;
    // SDL reads the version from the structure to know which layout the caller was built with, so
    // it must be set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return why = "the window is no X11 window", false;
    const Xlib& x = xlib();
    if (!x.loaded) return why = "libX11.so.6 could not be loaded", false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (x.get_window_attributes(display, info.info.x11.window, &attributes) == 0)
        return why = "the X window's attributes could not be read", false;
    GC gc = x.create_gc(display, info.info.x11.window, 0, nullptr);
    if (gc == nullptr) return why = "no X graphics context", false;
    // The members are set only after every step has succeeded, so a failed open leaves the writer
    // closed.
    display_ = display;
    window_ = info.info.x11.window;
    visual_ = attributes.visual;
    colormap_ = attributes.colormap;
    depth_ = attributes.depth;
    gc_ = gc;
    known_ = 0;
    return true;
#else
    (void)window;
    return why = "built without X11 headers", false;
#endif
}

// May be called repeatedly or without an open. The graphics context is freed through the display,
// so this must run before SDL closes that connection.
void X11WindowWriter::close() {
#if VOVOREV_X11_WRITER
    // Destroying the image also frees its pixel buffer.
    if (image_ != nullptr) XDestroyImage(static_cast<XImage*>(image_));  // a macro: the image's own destroy
    if (gc_ != nullptr && display_ != nullptr) xlib().free_gc(static_cast<Display*>(display_), static_cast<GC>(gc_));
#endif
    image_ = nullptr;
    gc_ = nullptr;
    display_ = nullptr;
    image_w_ = image_h_ = 0;
    known_ = 0;
}

// The remembered values belong to one window's colormap, which is why open and close both reset
// the count.
unsigned long X11WindowWriter::pixel_for(std::uint32_t rgb) {
    for (int i = 0; i < known_; ++i)
        if (colours_[i] == rgb) return pixels_[i];
    unsigned long pixel = 0;
#if VOVOREV_X11_WRITER
    // The server's own choice: exact in a PseudoColor colormap with free
    // cells, the visual's nearest in a TrueColor one.
    XColor c{};
    // X channels have 16 bits; multiplying by 257 repeats the byte, so 0xAA becomes 0xAAAA and
    // 0xFF becomes the full 0xFFFF.
    c.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
    c.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
    c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (xlib().alloc_color(static_cast<Display*>(display_), colormap_, &c) != 0) {
        pixel = c.pixel;
    } else {
        // A colormap with no cell to give (a DirectColor one that SDL
        // filled with a linear ramp): the channels straight into the masks.
        const auto* v = static_cast<const Visual*>(visual_);
        // Scales an 8-bit channel to the mask's width, rounding to nearest. For mask 0xF800 and
        // value 170, shift is 11 and top is 31, so (170 * 31 + 127) / 255 = 21, which is placed as
        // 0xA800. An empty mask returns early because the search for its lowest set bit would
        // never end.
        auto channel = [](unsigned long mask, std::uint32_t value8) {
            if (mask == 0) return 0ul;
            int shift = 0;
            while (((mask >> shift) & 1) == 0) ++shift;
            const unsigned long top = mask >> shift;
            return ((value8 * top + 127) / 255) << shift;
        };
        pixel = channel(v->red_mask, (rgb >> 16) & 0xFF) | channel(v->green_mask, (rgb >> 8) & 0xFF) |
                channel(v->blue_mask, rgb & 0xFF);
    }
#endif
    if (known_ < 32) {
        colours_[known_] = rgb;
        pixels_[known_++] = pixel;
    }
    return pixel;
}

bool X11WindowWriter::present(const std::uint32_t* xrgb, const ScreenPlacement& placement, int window_w, int window_h,
                              std::string& why) {
#if VOVOREV_X11_WRITER
    if (display_ == nullptr) return why = "no X window to write to", false;
    if (window_w <= 0 || window_h <= 0) return true;
    const Xlib& x = xlib();
    auto* display = static_cast<Display*>(display_);
    if (image_ == nullptr || image_w_ != window_w || image_h_ != window_h) {
        if (image_ != nullptr) XDestroyImage(static_cast<XImage*>(image_));
        image_ = nullptr;
        XImage* image =
            x.create_image(display, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(window_w), static_cast<unsigned>(window_h), 32, 0);
        if (image == nullptr) return why = "no X image of the window's size", false;
        image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line), window_h));
        if (image->data == nullptr) {
            XDestroyImage(image);
            return why = "no memory for the X image", false;
        }
        image_ = image;
        image_w_ = window_w;
        image_h_ = window_h;
    }
    auto* image = static_cast<XImage*>(image_);
    const unsigned long black = pixel_for(0);
    const int bpp = image->bits_per_pixel;
    for (int wy = 0; wy < window_h; ++wy) {
        const bool row_inside = wy >= placement.y && wy < placement.y + placement.h;
        const std::uint32_t* row =
            row_inside ? xrgb + static_cast<std::size_t>(placement.screen_row(wy)) * kScreenWidth : nullptr;
        auto* out = reinterpret_cast<std::uint8_t*>(image->data) + static_cast<std::size_t>(wy) * image->bytes_per_line;
        for (int wx = 0; wx < window_w; ++wx) {
            const bool inside = row_inside && wx >= placement.x && wx < placement.x + placement.w;
            const unsigned long pixel = inside ? pixel_for(row[placement.screen_column(wx)]) : black;
            // The image is in this machine's byte order (XCreateImage's
            // default), so the common sizes are plain stores.
            if (bpp == 8)
                out[wx] = static_cast<std::uint8_t>(pixel);
            else if (bpp == 16) {
                const auto v = static_cast<std::uint16_t>(pixel);
                std::memcpy(out + 2 * wx, &v, 2);
            } else if (bpp == 32) {
                const auto v = static_cast<std::uint32_t>(pixel);
                std::memcpy(out + 4 * wx, &v, 4);
            } else
                XPutPixel(image, wx, wy, pixel);
        }
    }
    x.put_image(display, window_, static_cast<GC>(gc_), image, 0, 0, 0, 0, static_cast<unsigned>(window_w),
                static_cast<unsigned>(window_h));
    x.flush(display);
    return true;
#else
    (void)xrgb, (void)placement, (void)window_w, (void)window_h;
    return why = "built without X11 headers", false;
#endif
}

}  // namespace platform
