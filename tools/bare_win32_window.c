/* The baseline of tools/measure_windows.sh: a bare Win32 program doing the
   same visible work as vovorev.exe at scale 1, and nothing else. It opens a
   window with a 640 x 480 client area, placed as the program places its
   window (centred in the work area), and paints it white with one
   StretchDIBits; then it sleeps in GetMessage, and while the left button
   is held shows a 20 x 17 rectangle at (467, 117), where the program's
   maximise button sits, pushed in (black), repainting just that rectangle.
   Closing the window ends it. */
#include <string.h>
#include <windows.h>

enum { kWidth = 640, kHeight = 480 };
static unsigned int pixels[kWidth * kHeight];
static const RECT kButton = {467, 117, 487, 134};

static void show(HWND window, const RECT* r) {
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(window);
    const int w = r->right - r->left, h = r->bottom - r->top;
    StretchDIBits(dc, r->left, r->top, w, h, r->left, kHeight - r->bottom, w, h, pixels, &info, DIB_RGB_COLORS,
                  SRCCOPY);
    ReleaseDC(window, dc);
}

static void fill(unsigned int colour, const RECT* r) {
    for (int y = r->top; y < r->bottom; ++y)
        for (int x = r->left; x < r->right; ++x) pixels[y * kWidth + x] = colour;
}

static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    static const RECT all = {0, 0, kWidth, kHeight};
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(window, &ps);
            EndPaint(window, &ps);
            show(window, &all);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            fill(message == WM_LBUTTONDOWN ? 0x000000 : 0xFFFFFF, &kButton);
            show(window, &kButton);
            return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(window, message, w, l);
    }
}

int main(void) {
    const RECT all = {0, 0, kWidth, kHeight};
    fill(0xFFFFFF, &all);
    WNDCLASSEXW c;
    memset(&c, 0, sizeof c);
    c.cbSize = sizeof c;
    c.lpfnWndProc = procedure;
    c.hInstance = GetModuleHandleW(NULL);
    c.lpszClassName = L"BareWindow";
    RegisterClassExW(&c);
    RECT work, r = all;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = work.left + (work.right - work.left - w) / 2, y = work.top + (work.bottom - work.top - h) / 2;
    HWND window = CreateWindowExW(0, L"BareWindow", L"bare Win32 window", WS_OVERLAPPEDWINDOW, x, y, w, h, NULL, NULL,
                                  c.hInstance, NULL);
    if (window == NULL) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    MSG m;
    while (GetMessageW(&m, NULL, 0, 0) > 0) DispatchMessageW(&m);
    return 0;
}
