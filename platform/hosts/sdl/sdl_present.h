// Showing frames in the SDL window: what a FramePresenter says a present
// sends, written into the window surface and handed on as rectangles; on
// X11 the surface is the server's own image (no renderer: it would probe
// OpenGL at start-up), elsewhere, as on Wayland, SDL's surface over a
// texture. Also windows whose pixels are not 32-bit XRGB: the window
// surface of any SDL pixel format (15, 16, 24 bits, a palette), and X
// windows for which SDL has no surface at all.
//
// SDL 2 finds no pixel format for the default visuals of 8-bit (PseudoColor)
// and 30-bit (10 bits a channel) X screens: SDL_GetWindowSurface fails there
// and nothing SDL draws reaches the window. For those the frame is written
// with Xlib straight into the window (libX11 is the library SDL's X11
// driver has loaded already, reached through dlsym), each palette colour
// as the pixel value the X server gives for it in the window's colormap
// (XAllocColor), so that the colours are exact where the visual can hold
// them and the server's nearest where it cannot.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/present/frame_presenter.h"
#include "platform/present/present.h"
#include "platform/present/scaling.h"
#include "platform/screen/pixel_box.h"

namespace platform {

// Writes `screen_box` of the composed frame (640 x 480 words 0x00RRGGBB)
// into `surface`, scaled nearest-neighbour at `placement`, in whatever
// format the surface has: each colour met goes through SDL_MapRGB once (the
// frame holds only the 16 palette colours), then is stored as 1, 2, 3 or 4
// bytes. The surface must be locked if it needs to be. Returns the window
// pixels written; false with `why` when the format has no pixel size this
// can write.
bool write_pixels_any_format(SDL_Surface* surface, const std::uint32_t* xrgb, const ScreenPlacement& placement,
                             const PixelBox& screen_box, PixelBox& written, std::string& why);

// A present into a window surface of such a format: all of it (black bars
// and the whole frame) or only `boxes` of the screen, each composed into
// `composed` (a whole 640 x 480 frame, only the boxes' pixels of it read)
// and converted from there. `written` gets the window pixels written.
// False with `why` when the format cannot be written.
bool present_any_format(SDL_Surface* surface, std::vector<std::uint32_t>& composed, const ScreenPlacement& placement,
                        bool all, const DirtyBoxes& boxes, WrittenBoxes& written, std::string& why);

// Presents into an X window with Xlib, for windows without an SDL surface.
class X11WindowWriter {
public:
    X11WindowWriter() = default;
    X11WindowWriter(const X11WindowWriter&) = delete;
    X11WindowWriter& operator=(const X11WindowWriter&) = delete;
    ~X11WindowWriter();

    // Prepares for `window`; false with `why` when it is no X window or
    // libX11 cannot be reached.
    bool open(SDL_Window* window, std::string& why);
    void close();
    bool is_open() const { return display_ != nullptr; }
    // Writes the whole window: black bars and the frame at `placement` in a
    // window of window_w x window_h pixels.
    bool present(const std::uint32_t* xrgb, const ScreenPlacement& placement, int window_w, int window_h,
                 std::string& why);

private:
    unsigned long pixel_for(std::uint32_t rgb);

    void* display_ = nullptr;  // Display*
    unsigned long window_ = 0;
    void* visual_ = nullptr;  // Visual*
    unsigned long colormap_ = 0;
    int depth_ = 0;
    void* gc_ = nullptr;     // GC
    void* image_ = nullptr;  // XImage*, the size of the window
    int image_w_ = 0, image_h_ = 0;
    // Colours met so far and their pixel values.
    std::uint32_t colours_[32] = {};
    unsigned long pixels_[32] = {};
    int known_ = 0;
};

// The window's presents: into its surface, or through an X11WindowWriter
// where SDL has none. A failed present is said once on standard error; the
// program runs on.
class SdlPresenter {
public:
    // Whether anything can be shown in `window`: its own surface, or else
    // Xlib's way into it; `why` names what each lacked when neither is there.
    bool can_show_anything(SDL_Window* window, std::string& why);
    // Shows what `frames` says a present sends; true when pixels went out.
    bool present(SDL_Window* window, FramePresenter& frames);
    void close() { x11_writer_.close(); }

private:
    bool present_without_surface(SDL_Window* window, FramePresenter& frames);
    bool write_surface(SDL_Surface* surface, const FramePresenter& frames, const FrameUpdate& update,
                       WrittenBoxes& written);
    void failed(const std::string& why);

    // A whole composed frame, only for a window surface of some other pixel
    // format, which SDL converts from it, and for Xlib.
    std::vector<std::uint32_t> composed_;
    X11WindowWriter x11_writer_;
    bool error_reported_ = false;
};

}  // namespace platform
