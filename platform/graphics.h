// The program's only window on the machine: a 640 x 480, 16-colour graphics
// screen, the DOS-style software interrupts for the mouse driver (0x33) and
// the BIOS keyboard (0x16), and the few run-time services the program needs.
//
// Everything here is our own stand-in, written for this program: the screen is
// a framebuffer of palette indices that a host (a real window, a scripted
// headless run, a browser canvas) shows, and the devices are emulated in
// software. Every call that waits (delay, getch, the input polls) goes through
// the host, so a host can sleep or step a virtual clock there.
#pragma once

#include <cstdint>

// ---- graphics ------------------------------------------------------------

// Result codes of graphresult().
enum : std::int16_t {
    grOk = 0,
    grNoDisplay = -2,     // no display could be opened by the host
    grInvalidFont = -11,  // a stroked font could not be loaded (font 0 used)
};

// Starts graphics. *graphdriver 0 asks for detection; *graphmode is filled
// in. `path` names the folder to look for the stroked font first ("" is the
// current directory).
void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* path);
// The result of the last initgraph (or of a failed font load), then grOk.
std::int16_t graphresult();
const char* grapherrormsg(std::int16_t errorcode);
// Ends graphics and hands the screen back.
void closegraph();

// Blackens the whole screen.
void cleardevice();
// Fill pattern (only 1, solid, is drawn as such) and fill colour 0..15.
void setfillstyle(int pattern, int colour);
// Fills the inclusive rectangle; clipped to the screen.
void bar(int left, int top, int right, int bottom);
// Colour of later lines and text.
void setcolor(int colour);
// One-pixel line, both ends drawn; clipped to the screen.
void line(int x1, int y1, int x2, int y2);

// Font 0: the 8 x 8 bitmap font; font 1: the stroked font. Direction 0 is
// horizontal; charsize 0 means "user size" for the stroked font and normal
// size for the bitmap font.
void settextstyle(int font, int direction, int charsize);
// Scale of the stroked font: multx/divx wide, multy/divy high.
void setusercharsize(int multx, int divx, int multy, int divy);
// Text with (x, y) the top left of its first cell, in the current colour;
// only the glyphs' own pixels change.
void outtextxy(int x, int y, const char* text);

// Byte count that getimage needs for the inclusive rectangle; 0 when the
// rectangle is empty or too large for a 16-bit size.
std::uint16_t imagesize(int left, int top, int right, int bottom);
// Copies the inclusive rectangle into `buffer` (imagesize bytes). Pixels off
// the screen are stored as 0. A null buffer is ignored.
void getimage(int left, int top, int right, int bottom, void* buffer);
// Copies a saved area back with its top left at (left, top); op 0 replaces
// the pixels. Clipped to the screen; a null buffer is ignored, and so is a
// buffer whose last getimage stored nothing (its imagesize was 0, so it
// may have no room even for the size fields).
void putimage(int left, int top, const void* buffer, int op);

// ---- DOS run-time services -----------------------------------------------

// The word registers of a software interrupt call.
struct WORDREGS {
    std::uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};
union REGS {
    WORDREGS x;
};

// Software interrupt: 0x33 reaches the mouse driver, 0x16 the BIOS keyboard.
// Returns AX as left in *outregs.
int int86(int intno, REGS* inregs, REGS* outregs);
// Non-zero when a keystroke is waiting in the BIOS keyboard buffer.
int kbhit();
// Waits for one key and returns its character code. With graphics up the key
// comes from the keyboard buffer; before graphics (or after a failed start)
// it comes from the terminal, and end of input counts as a key.
int getch();
// Waits `milliseconds`; input keeps arriving at the devices meanwhile.
void delay(unsigned milliseconds);
