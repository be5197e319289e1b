// The Windows window itself, apart from the loop: its class, its size at
// the largest whole scale that fits the work area with its frame, its
// icons, the smallest size the user may give it, borderless full screen,
// the console's close events, Windows' words for an error, and where Print
// Screen saves.
#pragma once

#include <windows.h>

#include <string>

#include "platform/hosts/window/window_settings.h"

namespace platform {

constexpr const wchar_t* kWindowTitle = L"Vovorev 1 - TALVERNIQUADORE";
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;

// Windows' own words for an error code of GetLastError().
std::string system_message(DWORD code);

// The window's class, its messages going to `procedure`; false with `why`.
bool register_window_class(WNDPROC procedure, std::string& why);
// Makes the window (not shown yet) at the scale `settings` ask for, else
// the largest whose whole window, frame included, fits the work area,
// centred on it; nullptr with `why`.
HWND create_scaled_window(const WindowSettings& settings, std::string& why);

// The window's icons (title bar, task bar, Alt+Tab), from the .exe's.
void set_window_icons(HWND window);
// Below one screen's size rows and columns would be dropped and the text
// become unreadable: the window is never made smaller than 640 x 480 of
// client area (but on a smaller work area).
void keep_minimum_size(MINMAXINFO& limits);

// Borderless over the whole monitor, and back to the window as it was.
class FullScreen {
public:
    bool on() const { return on_; }
    void toggle(HWND window);

private:
    bool on_ = false;
    WINDOWPLACEMENT windowed_{};
};

// Ctrl+C, Ctrl+Break or closing the console ask `window` to close (nullptr:
// the system's default again); the program then ends from its own thread
// with status 0.
void close_on_console_events(HWND window);

// Where Print Screen puts its picture: the current folder, as on Linux;
// but a program started from the Start menu or Explorer has its own folder
// as the current one (Program Files, where a user may not write), and its
// pictures go to the user's Pictures folder instead.
std::string screenshot_folder_for_windows();

}  // namespace platform
