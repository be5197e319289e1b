// The Windows window: GDI only. The screen goes into a buffer of the
// client area's size through the same placement and present code as the
// SDL host (platform/present/), and only the boxes a present wrote are put
// on the window with StretchDIBits (at 1:1: the buffer is already scaled
// and letterboxed). Once the program only polls, the host sleeps in
// MsgWaitForMultipleObjects until a message comes: no timer.
//
// Keys: win32_keys.h. Alt and F10 are the program's keys: WM_SYSKEYDOWN is
// never handed to DefWindowProc and the keyboard's SC_KEYMENU is dropped,
// so Windows' own window menu never opens over the picture. The window's
// own keys: F11 and Alt+Enter (borderless full screen), Print Screen (a
// PNG, as on Linux).
#include <shlobj.h>
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/devices/input.h"
#include "platform/devices/mouse_driver.h"
#include "platform/frame/frame_changes.h"
#include "platform/hosts/sdl/sdl_settings.h"
#include "platform/hosts/win32/win32_keys.h"
#include "platform/present/deferred_reset.h"
#include "platform/present/png_file.h"
#include "platform/present/present.h"
#include "platform/present/scaling.h"
#include "platform/screen/framebuffer.h"
#include "platform/seam/host.h"
#include "platform/seam/shown_text.h"
#include "platform/system/system.h"

namespace platform {
namespace {

constexpr const wchar_t* kWindowTitle = L"Vovorev 1 - TALVERNIQUADORE";
constexpr const wchar_t* kWindowClass = L"VovorevWindow";
constexpr int kIconResource = 1;  // win32/vovorev.rc
// While the program keeps drawing and polling, messages are read at most
// this often, and frames are presented at most this often.
constexpr std::int64_t kPumpIntervalUs = 1000;
constexpr std::int64_t kPresentIntervalUs = 4000;
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;

std::int64_t monotonic_us() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart / frequency.QuadPart * 1000000 +
           now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

std::wstring wide(const std::string& text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
    out.resize(out.size() - 1);
    return out;
}

std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// Windows' own words for an error code of GetLastError().
std::string system_message(DWORD code) {
    if (code == 0) return "Windows gave no reason";
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = n > 0 ? utf8(text) : "";
    LocalFree(text);
    while (!words.empty() && (words.back() == ' ' || words.back() == '.')) words.pop_back();
    return (words.empty() ? "Windows error" : words) + " (" + std::to_string(code) + ")";
}

// Where Print Screen puts its picture: the current folder, as on Linux;
// but a program started from the Start menu or Explorer has its own folder
// as the current one (Program Files, where a user may not write), and its
// pictures go to the user's Pictures folder instead.
std::string screenshot_folder() {
    wchar_t here[MAX_PATH + 1];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, here);
    std::string current = length > 0 && length <= MAX_PATH ? utf8(here) : "";
    wchar_t pictures[MAX_PATH + 1];
    if (current.empty() ||
        CompareStringOrdinal(here, -1, wide(os::executable_folder()).c_str(), -1, TRUE) != CSTR_EQUAL ||
        SHGetFolderPathW(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, pictures) != S_OK)
        return current;
    return utf8(pictures);
}

// Print Screen: the screen without the pointer, as a script's snap writes
// it, under a name with the local time (-2, -3, ... after it when that is
// taken): always a new file (png_file.h). The path goes to standard error.
void save_screenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    save_print_screen(screenshot_folder(), local);
}

class Win32Host;
Win32Host* g_window_host = nullptr;   // the window procedure's way back to the host
HWND g_window_for_console = nullptr;  // read by the console's control thread

// Ctrl+C, Ctrl+Break or closing the console: the window is asked to close,
// and the program ends from its own thread with status 0 (exit() ends this
// thread too; a console being closed waits for that).
BOOL WINAPI console_control(DWORD event) {
    const HWND window = g_window_for_console;
    if (window == nullptr) return FALSE;  // no window (yet): the system's default
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(5000);
    return TRUE;
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l);

class Win32Host final : public Host {
public:
    bool open(std::string& why) override;
    void close() override;
    bool poll(bool waiting) override;
    void wait(unsigned milliseconds) override;
    void pointer_reset(int x, int y) override;

    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);

private:
    bool register_class(std::string& why);
    void present();
    void paint();
    void resize_buffer(int w, int h);
    void blit(HDC dc, const PixelBox& box);
    bool pump();
    void after_messages();
    bool key_down(WPARAM vk, LPARAM l);
    void move_pointer(LPARAM l);
    void mouse_button(int button, bool down, LPARAM l);
    void toggle_fullscreen();
    void keep_minimum_size(MINMAXINFO& limits) const;
    bool user_is_in_window() const;
    void finish_setup();
    void trace(const char* what);

    HWND window_ = nullptr;
    std::vector<std::uint32_t> pixels_;  // the client area, 0x00RRGGBB
    int width_ = 0, height_ = 0;
    ScreenPlacement placement_;
    ShownFrame shown_frame_;
    WindowSettings settings_;
    bool input_ = false;            // a handled message was input
    bool close_requested_ = false;  // WM_CLOSE: the run ends after the messages
    bool set_up_ = false;
    DeferredPointerReset deferred_reset_;  // a pointer_reset() waits for the first frame
    int buttons_down_ = 0;
    bool fullscreen_ = false;
    bool snapshot_saved_ = false;  // Print Screen's press came and was taken
    WINDOWPLACEMENT windowed_{};
    std::int64_t last_present_us_ = 0, last_pump_us_ = 0;
    std::FILE* trace_ = nullptr;
};

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (g_window_host != nullptr) return g_window_host->handle(window, message, w, l);
    return DefWindowProcW(window, message, w, l);
}

bool Win32Host::register_class(std::string& why) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = window_procedure;
    c.hInstance = instance;
    // No icon yet: loading it is the first call that needs wine's display
    // driver, and it waits for the first frame (finish_setup).
    c.hCursor = nullptr;        // the driver's arrow is the pointer: see WM_SETCURSOR
    c.hbrBackground = nullptr;  // every pixel is painted from the buffer
    c.lpszClassName = kWindowClass;
    if (RegisterClassExW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
    why = "the window class could not be registered: " + system_message(GetLastError());
    return false;
}

bool Win32Host::open(std::string& why) {
    if (window_ != nullptr) return true;
    settings_ = read_window_settings();
    if (!settings_.trace_path.empty()) {
        trace_ = std::fopen(settings_.trace_path.c_str(), "wb");  // LF line ends, as on Linux
        if (trace_ == nullptr)
            std::fprintf(stderr, "vovorev: cannot write the trace file %s: %s\n",
                         shown_text(settings_.trace_path, kShownPathBytes, true).c_str(), std::strerror(errno));
    }
    trace("start");
    if (!register_class(why)) return false;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The largest scale whose whole window, frame included, fits the work area.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, kWindowedStyle, FALSE, 0);
    const int scale = window_scale(settings_, (work.right - work.left) - (frame.right - frame.left),
                                   (work.bottom - work.top) - (frame.bottom - frame.top));
    RECT r{0, 0, kScreenWidth * scale, kScreenHeight * scale};
    AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = work.left + std::max(0L, (work.right - work.left - w) / 2);
    const int y = work.top + std::max(0L, (work.bottom - work.top - h) / 2);
    g_window_host = this;
    window_ = CreateWindowExW(0, kWindowClass, kWindowTitle, kWindowedStyle, x, y, w, h, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) {
        why = "the window could not be created: " + system_message(GetLastError());
        g_window_host = nullptr;
        return false;
    }
    g_window_for_console = window_;
    SetConsoleCtrlHandler(console_control, TRUE);
    if (settings_.fullscreen) toggle_fullscreen();
    ShowWindow(window_, SW_SHOWNORMAL);
    shown_frame_.show_all_again();
    return true;
}

void Win32Host::close() {
    if (window_ == nullptr) return;
    g_window_for_console = nullptr;
    SetConsoleCtrlHandler(console_control, FALSE);
    trace("quit");
    DestroyWindow(window_);
    window_ = nullptr;
    g_window_host = nullptr;
    if (trace_ != nullptr) std::fclose(trace_);
    trace_ = nullptr;
}

void Win32Host::trace(const char* what) {
    if (trace_ != nullptr)
        std::fprintf(trace_, "%s %lld\n", what, static_cast<long long>(monotonic_us())), std::fflush(trace_);
}

// The window's icons (title bar, task bar, Alt+Tab), from the .exe's.
void set_window_icons(HWND window) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const struct {
        WPARAM which;
        int width, height;
    } kIcons[] = {{ICON_BIG, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)},
                  {ICON_SMALL, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)}};
    for (const auto& icon : kIcons)
        if (HANDLE image =
                LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, icon.width, icon.height, LR_SHARED))
            SendMessageW(window, WM_SETICON, icon.which, reinterpret_cast<LPARAM>(image));
}

// What the first frame does not need waits until it is out.
void Win32Host::finish_setup() {
    set_up_ = true;
    set_window_icons(window_);
    deferred_reset_.release([this](int x, int y) { pointer_reset(x, y); });
}

void Win32Host::resize_buffer(int w, int h) {
    width_ = std::max(w, 0);
    height_ = std::max(h, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    placement_ = ScreenPlacement::fit(width_, height_);
    shown_frame_.show_all_again();
}

void Win32Host::blit(HDC dc, const PixelBox& box) {
    if (box.empty() || width_ == 0 || height_ == 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Source rectangles count from the bottom row of a top-down DIB as well.
    const int w = box.right - box.left, h = box.bottom - box.top;
    StretchDIBits(dc, box.left, box.top, w, h, box.left, height_ - box.bottom, w, h, pixels_.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void Win32Host::present() {
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right != width_ || client.bottom != height_) resize_buffer(client.right, client.bottom);
    const bool all = shown_frame_.must_show_all();
    DirtyBoxes boxes = screen().take_dirty();
    if (shown_frame_.pointer_changed()) boxes.add(shown_frame_.pointer_span_since());
    shown_frame_.note_shown();
    last_present_us_ = monotonic_us();
    if (width_ == 0 || height_ == 0 || (!all && boxes.empty())) return;  // minimised: nothing to show
    const WindowPixels window{pixels_.data(), width_, width_, height_, 0};
    const WrittenBoxes written = all ? present_all(window, placement_) : present_boxes(window, placement_, boxes);
    if (written.count == 0) return;  // drawn again the same: nothing to show
    const HDC dc = GetDC(window_);
    for (const PixelBox& box : written) blit(dc, box);
    ReleaseDC(window_, dc);
    trace("present");
    if (!set_up_) finish_setup();
}

// WM_PAINT: what the buffer holds goes back on the window; a buffer not
// yet filled (or of another size) is presented whole first.
void Win32Host::paint() {
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(window_, &ps);
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right != width_ || client.bottom != height_ || shown_frame_.must_show_all()) {
        EndPaint(window_, &ps);
        if (set_up_ || settings_.busy_poll) present();
        return;
    }
    blit(dc, PixelBox{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom});
    EndPaint(window_, &ps);
}

bool Win32Host::pump() {
    last_pump_us_ = monotonic_us();
    input_ = false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) close_requested_ = true;
        DispatchMessageW(&m);
    }
    after_messages();
    return input_;
}

void Win32Host::after_messages() {
    if (close_requested_) end_program(0);
}

bool Win32Host::poll(bool waiting) {
    if (window_ == nullptr) return false;
    const std::int64_t now = monotonic_us();
    if (settings_.busy_poll || !waiting) {
        bool input = false;
        if (settings_.busy_poll || now - last_pump_us_ >= kPumpIntervalUs) input = pump();
        // The first frame is the one the program has finished drawing when
        // it first waits for input, not the cleared screen it starts with.
        if ((set_up_ || settings_.busy_poll) && shown_frame_.changed() &&
            monotonic_us() - last_present_us_ >= kPresentIntervalUs)
            present();
        return input;
    }
    // The program only polls: show what it drew, then sleep until a message.
    if (shown_frame_.changed()) present();
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    const bool input = pump();
    if (shown_frame_.must_show_all()) present();  // resized, restored
    return input;
}

void Win32Host::wait(unsigned milliseconds) {
    if (window_ == nullptr) return;
    if (shown_frame_.changed()) present();
    trace("wait");
    const std::int64_t until = monotonic_us() + std::int64_t(milliseconds) * 1000;
    for (std::int64_t now = monotonic_us(); now < until; now = monotonic_us()) {
        if (!settings_.busy_poll)
            MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>((until - now + 999) / 1000), QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE);
        pump();
        // The pointer keeps moving during a delay: show it.
        if (shown_frame_.changed() && monotonic_us() - last_present_us_ >= kPresentIntervalUs) present();
    }
    trace("waited");
}

bool Win32Host::user_is_in_window() const {
    if (IsIconic(window_) || GetForegroundWindow() != window_) return false;
    POINT p{};
    RECT r{};
    return GetCursorPos(&p) && GetWindowRect(window_, &r) && PtInRect(&r, p);
}

void Win32Host::pointer_reset(int x, int y) {
    if (window_ == nullptr) return;
    if (!set_up_) {
        // Before the first frame: done right after it (finish_setup).
        deferred_reset_.hold(x, y);
        return;
    }
    // Only a window the user is working in takes the pointer.
    if (!user_is_in_window()) return;
    int wx = 0, wy = 0;
    placement_.to_window(x, y, wx, wy);
    POINT p{wx, wy};
    ClientToScreen(window_, &p);
    SetCursorPos(p.x, p.y);
    // Motion from before the move would only pull the driver's pointer away
    // from where the reset put it.
    MSG m;
    while (PeekMessageW(&m, window_, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
    }
}

void Win32Host::move_pointer(LPARAM l) {
    // The driver's arrow is the only pointer over the whole client area:
    // over the black bars, and outside while captured, it waits at the
    // picture's nearest edge.
    int sx = 0, sy = 0;
    placement_.to_screen(GET_X_LPARAM(l), GET_Y_LPARAM(l), sx, sy);
    input::pointer(sx, sy);
    trace("input");
    input_ = true;
}

// A button held keeps the mouse to this window, so that its release
// outside the window still counts.
void Win32Host::mouse_button(int button, bool down, LPARAM l) {
    move_pointer(l);
    input::button(button, down);
    buttons_down_ += down ? 1 : -1;
    if (buttons_down_ < 0) buttons_down_ = 0;
    if (down && buttons_down_ == 1) SetCapture(window_);
    if (!down && buttons_down_ == 0) ReleaseCapture();
}

bool Win32Host::key_down(WPARAM vk, LPARAM l) {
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

// Below one screen's size rows and columns would be dropped and the text
// become unreadable: the window is never made smaller than 640 x 480 of
// client area (but on a smaller work area).
void Win32Host::keep_minimum_size(MINMAXINFO& limits) const {
    if (fullscreen_) return;
    RECT r{0, 0, kScreenWidth, kScreenHeight};
    AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    limits.ptMinTrackSize.x = std::min(r.right - r.left, work.right - work.left);
    limits.ptMinTrackSize.y = std::min(r.bottom - r.top, work.bottom - work.top);
}

// Borderless over the whole monitor, and back to the window as it was.
void Win32Host::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
        windowed_.length = sizeof windowed_;
        GetWindowPlacement(window_, &windowed_);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& m = monitor.rcMonitor;
        SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(window_, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
        SetWindowPlacement(window_, &windowed_);
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    shown_frame_.show_all_again();
}

LRESULT Win32Host::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_CLOSE: close_requested_ = true; return 0;
        case WM_PAINT: paint(); return 0;
        case WM_ERASEBKGND: return 1;  // the buffer covers every pixel
        case WM_SIZE: shown_frame_.show_all_again(); return 0;
        case WM_GETMINMAXINFO: keep_minimum_size(*reinterpret_cast<MINMAXINFO*>(l)); return 0;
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
        case WM_MOUSEMOVE: move_pointer(l); return 0;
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
    static Win32Host host;
    return &host;
}

}  // namespace platform
