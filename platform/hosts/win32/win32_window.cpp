#include "platform/hosts/win32/win32_window.h"

#include <shlobj.h>

#include <algorithm>

#include "platform/screen/framebuffer.h"
#include "platform/system/system.h"

namespace platform {

namespace {

constexpr const wchar_t* kWindowClass = L"VovorevWindow";
constexpr int kIconResource = 1;  // win32/vovorev.rc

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

RECT work_area() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

HWND g_window_for_console = nullptr;  // read by the console's control thread

// The window is asked to close, and the program ends from its own thread
// (exit() ends this thread too; a console being closed waits for that).
BOOL WINAPI console_control(DWORD event) {
    const HWND window = g_window_for_console;
    if (window == nullptr) return FALSE;  // no window (yet): the system's default
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(5000);
    return TRUE;
}

}  // namespace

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

bool register_window_class(WNDPROC procedure, std::string& why) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    // No icon yet: loading it is the first call that needs wine's display
    // driver, and it waits for the first frame (set_window_icons).
    c.hCursor = nullptr;        // the driver's arrow is the pointer: see WM_SETCURSOR
    c.hbrBackground = nullptr;  // every pixel is painted from the buffer
    c.lpszClassName = kWindowClass;
    if (RegisterClassExW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
    why = "the window class could not be registered: " + system_message(GetLastError());
    return false;
}

HWND create_scaled_window(const WindowSettings& settings, std::string& why) {
    const RECT work = work_area();
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, kWindowedStyle, FALSE, 0);
    const int scale = window_scale(settings, (work.right - work.left) - (frame.right - frame.left),
                                   (work.bottom - work.top) - (frame.bottom - frame.top));
    RECT r{0, 0, kScreenWidth * scale, kScreenHeight * scale};
    AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = work.left + std::max(0L, (work.right - work.left - w) / 2);
    const int y = work.top + std::max(0L, (work.bottom - work.top - h) / 2);
    const HWND window = CreateWindowExW(0, kWindowClass, kWindowTitle, kWindowedStyle, x, y, w, h, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) why = "the window could not be created: " + system_message(GetLastError());
    return window;
}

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

void keep_minimum_size(MINMAXINFO& limits) {
    RECT r{0, 0, kScreenWidth, kScreenHeight};
    AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
    const RECT work = work_area();
    limits.ptMinTrackSize.x = std::min(r.right - r.left, work.right - work.left);
    limits.ptMinTrackSize.y = std::min(r.bottom - r.top, work.bottom - work.top);
}

void FullScreen::toggle(HWND window) {
    on_ = !on_;
    if (on_) {
        windowed_.length = sizeof windowed_;
        GetWindowPlacement(window, &windowed_);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& m = monitor.rcMonitor;
        SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
        SetWindowPlacement(window, &windowed_);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
}

void close_on_console_events(HWND window) {
    g_window_for_console = window;
    SetConsoleCtrlHandler(console_control, window != nullptr ? TRUE : FALSE);
}

std::string screenshot_folder_for_windows() {
    std::string current = os::current_folder();
    wchar_t pictures[MAX_PATH + 1];
    if (current.empty() ||
        CompareStringOrdinal(wide(current).c_str(), -1, wide(os::executable_folder()).c_str(), -1, TRUE) !=
            CSTR_EQUAL ||
        SHGetFolderPathW(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, pictures) != S_OK)
        return current;
    return utf8(pictures);
}

}  // namespace platform
