// The Windows window (GDI only): a backend of the window loop
// (platform/hosts/window/window_loop.h), linked into the static .exe.
//
// Implements: the loop's hooks (open and close the window, pump its
// messages, present into a buffer of the client area's size and put the
// rectangles a present wrote on the window with StretchDIBits at 1:1,
// block in MsgWaitForMultipleObjects, move the pointer with SetCursorPos);
// mouse motion and the left, right and middle buttons, a held button
// keeping the mouse to the window; keys (win32_keys.h); Print Screen (a
// PNG, as on Linux); F11 and Alt+Enter (borderless full screen); the
// window closed, and Ctrl+C, Ctrl+Break or the console closed. The window
// itself: win32_window.h.
//
// Alt and F10 are the program's keys: WM_SYSKEYDOWN is never handed to
// DefWindowProc and the keyboard's SC_KEYMENU is dropped, so Windows' own
// window menu never opens over the picture. Cannot: show the picture
// shrunk below 640 x 480 of client area (but on a smaller work area), as
// the window is never made smaller.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/input.h"
#include "platform/hosts/win32/win32_keys.h"
#include "platform/hosts/win32/win32_window.h"
#include "platform/hosts/window/window_loop.h"

namespace platform {
namespace {

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l);

class Win32Window final : public WindowLoop {
public:
    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);

private:
    bool open_window(std::string& why) override;
    void close_window() override;
    bool pump_events() override;
    void present_frame() override;
    void block(int timeout_ms) override {
        MsgWaitForMultipleObjectsEx(0, nullptr, timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
    void move_pointer_to(int x, int y) override;
    void first_frame_shown() override { set_window_icons(window_); }
    std::string screenshot_folder() override { return screenshot_folder_for_windows(); }

    void paint();
    void blit(HDC dc, const PixelBox& box);
    bool key_down(WPARAM vk, LPARAM l);
    void move_pointer(LPARAM l);
    void mouse_button(int button, bool down, LPARAM l);
    void toggle_fullscreen();
    bool user_is_in_window() const;

    HWND window_ = nullptr;
    std::vector<std::uint32_t> pixels_;  // the client area, 0x00RRGGBB
    bool input_ = false;                 // a handled message was input
    bool close_requested_ = false;       // WM_CLOSE: the run ends after the messages
    int buttons_down_ = 0;
    FullScreen full_screen_;
    bool snapshot_saved_ = false;  // Print Screen's press came and was taken
};

Win32Window* g_window_host = nullptr;  // the window procedure's way back to the host

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (g_window_host != nullptr) return g_window_host->handle(window, message, w, l);
    return DefWindowProcW(window, message, w, l);
}

bool Win32Window::open_window(std::string& why) {
    if (!register_window_class(window_procedure, why)) return false;
    g_window_host = this;
    window_ = create_scaled_window(settings(), why);
    if (window_ == nullptr) {
        g_window_host = nullptr;
        return false;
    }
    close_on_console_events(window_);
    if (settings().fullscreen) toggle_fullscreen();
    ShowWindow(window_, SW_SHOWNORMAL);
    return true;
}

void Win32Window::close_window() {
    close_on_console_events(nullptr);
    trace("quit");
    DestroyWindow(window_);
    window_ = nullptr;
    g_window_host = nullptr;
}

void Win32Window::blit(HDC dc, const PixelBox& box) {
    const int width = frames().window_width(), height = frames().window_height();
    if (box.empty() || width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Source rectangles count from the bottom row of a top-down DIB as well.
    const int w = box.right - box.left, h = box.bottom - box.top;
    StretchDIBits(dc, box.left, box.top, w, h, box.left, height - box.bottom, w, h, pixels_.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void Win32Window::present_frame() {
    RECT client{};
    GetClientRect(window_, &client);
    const int width = std::max<int>(client.right, 0), height = std::max<int>(client.bottom, 0);
    if (frames().fit(width, height)) pixels_.assign(static_cast<std::size_t>(width) * height, 0);
    const FrameUpdate update = frames().take();
    if (width == 0 || height == 0 || update.send == FrameSend::nothing) return;  // minimised: nothing to show
    const WrittenBoxes written = frames().write(update, WindowPixels{pixels_.data(), width, width, height, 0});
    if (written.count == 0) return;  // drawn again the same: nothing to show
    const HDC dc = GetDC(window_);
    for (const PixelBox& box : frames().rectangles(update, written)) blit(dc, box);
    ReleaseDC(window_, dc);
    presented();
}

// WM_PAINT: what the buffer holds goes back on the window; a buffer not
// yet filled (or of another size) is presented whole first.
void Win32Window::paint() {
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(window_, &ps);
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right != frames().window_width() || client.bottom != frames().window_height() ||
        frames().must_show_all()) {
        EndPaint(window_, &ps);
        if (set_up() || settings().busy_poll) present();
        return;
    }
    blit(dc, PixelBox{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom});
    EndPaint(window_, &ps);
}

bool Win32Window::pump_events() {
    input_ = false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) close_requested_ = true;
        DispatchMessageW(&m);
    }
    if (close_requested_) end_program(0);
    return input_;
}

bool Win32Window::user_is_in_window() const {
    if (IsIconic(window_) || GetForegroundWindow() != window_) return false;
    POINT p{};
    RECT r{};
    return GetCursorPos(&p) && GetWindowRect(window_, &r) && PtInRect(&r, p);
}

// Only a window the user is working in takes the pointer.
void Win32Window::move_pointer_to(int x, int y) {
    if (!user_is_in_window()) return;
    int wx = 0, wy = 0;
    frames().placement().to_window(x, y, wx, wy);
    POINT p{wx, wy};
    ClientToScreen(window_, &p);
    SetCursorPos(p.x, p.y);
    // Motion from before the move would only pull the driver's pointer away
    // from where the reset put it.
    MSG m;
    while (PeekMessageW(&m, window_, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
    }
}

void Win32Window::move_pointer(LPARAM l) {
    // The driver's arrow is the only pointer over the whole client area:
    // over the black bars, and outside while captured, it waits at the
    // picture's nearest edge.
    int sx = 0, sy = 0;
    frames().placement().to_screen(GET_X_LPARAM(l), GET_Y_LPARAM(l), sx, sy);
    input::pointer(sx, sy);
    trace("input");
    input_ = true;
}

// A button held keeps the mouse to this window, so that its release
// outside the window still counts.
void Win32Window::mouse_button(int button, bool down, LPARAM l) {
    move_pointer(l);
    input::button(button, down);
    buttons_down_ += down ? 1 : -1;
    if (buttons_down_ < 0) buttons_down_ = 0;
    if (down && buttons_down_ == 1) SetCapture(window_);
    if (!down && buttons_down_ == 0) ReleaseCapture();
}

bool Win32Window::key_down(WPARAM vk, LPARAM l) {
    Win32KeyPress press;
    press.vk = static_cast<unsigned>(vk);
    press.scan = static_cast<unsigned>((l >> 16) & 0xFF);
    const UINT character = MapVirtualKeyW(press.vk, MAPVK_VK_TO_CHAR);
    press.layout_char = (character & 0x80000000u) != 0 ? 0 : static_cast<char32_t>(character & 0xFFFF);
    press.shift = GetKeyState(VK_SHIFT) < 0;
    press.ctrl = GetKeyState(VK_CONTROL) < 0;
    press.alt = GetKeyState(VK_MENU) < 0;
    press.caps_lock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    const bool repeat = (l & (1 << 30)) != 0;
    if (is_win32_fullscreen_toggle(press)) {
        if (!repeat) toggle_fullscreen();
        return false;
    }
    Key key{};
    unsigned mods = kNone;
    if (!win32_key(press, key, mods) || !input::key(key, mods)) return false;
    trace("input");
    return true;
}

void Win32Window::toggle_fullscreen() {
    full_screen_.toggle(window_);
    frames().show_all_again();
}

LRESULT Win32Window::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_CLOSE: close_requested_ = true; return 0;
        case WM_PAINT: paint(); return 0;
        case WM_ERASEBKGND: return 1;  // the buffer covers every pixel
        case WM_SIZE: frames().show_all_again(); return 0;
        case WM_GETMINMAXINFO:
            if (!full_screen_.on()) keep_minimum_size(*reinterpret_cast<MINMAXINFO*>(l));
            return 0;
        case WM_DPICHANGED: {
            // Moved to a monitor of another DPI: the size Windows suggests
            // for it, where the picture gets the largest whole scale again.
            const RECT& r = *reinterpret_cast<const RECT*>(l);
            SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_SETCURSOR:
            if (LOWORD(l) != HTCLIENT) break;
            SetCursor(nullptr);  // the driver's arrow instead
            return TRUE;
        case WM_MOUSEMOVE:
            if (!pointer_reset_pending()) move_pointer(l);  // else from before the reset
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: mouse_button(0, message == WM_LBUTTONDOWN, l); return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: mouse_button(1, message == WM_RBUTTONDOWN, l); return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: mouse_button(2, message == WM_MBUTTONDOWN, l); return 0;
        case WM_CAPTURECHANGED: buttons_down_ = 0; return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (w != VK_SNAPSHOT) {
                input_ |= key_down(w, l);
            } else if ((l & (1 << 30)) == 0) {
                save_screenshot();
                snapshot_saved_ = true;
            }
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // The BIOS never buffered Print Screen: the window's own key.
            // Windows keeps its press for itself and sends only the
            // release; wine sends both.
            if (w == VK_SNAPSHOT && !snapshot_saved_) save_screenshot();
            if (w == VK_SNAPSHOT) snapshot_saved_ = false;
            return 0;
        case WM_SYSCHAR: return 0;  // no beep for Alt+letter, no menu mnemonic
        case WM_SYSCOMMAND:
            if ((w & 0xFFF0) == SC_KEYMENU) return 0;  // Alt, F10, Alt+Space: the program's keys
            break;
        default: break;
    }
    return DefWindowProcW(window, message, w, l);
}

}  // namespace

Host* make_window_host() {
    static Win32Window host;
    return &host;
}

}  // namespace platform
