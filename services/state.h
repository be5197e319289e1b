// The program's shared state: every variable that outlives one routine call.
// The routines read and write these directly; there are no accessors.
// reset_program_state() gives them their start values.
#pragma once

#include <cstdint>

// Window rectangle, as the current window state sets it.
extern std::int16_t minx, miny, maxx, maxy;
// Window state flags: exactly one is 1 after every repaint.
extern std::int16_t min_status;  // normal
extern std::int16_t max_status;  // maximised
extern std::int16_t hid_status;  // minimised (the strip near the bottom)

// System menu and program control.
extern std::int16_t activate;     // the menu is up and win_min holds what it covers
extern std::int16_t menu_status;  // the lit menu item, 0 none, 1..6
extern std::int16_t tall;         // how far the minimised window's menu opens higher
extern std::int16_t exit_status;  // 1: the program is to end
extern std::int16_t can_exit;     // 1: the release was seen in the pressed-button wait

// Results of the last mouse-driver request and the last key read.
extern std::int16_t globax, globbx, globcx, globdx;
extern std::int16_t mat;

// Saved screen areas, each null or owning one heap block.
extern void* win_min;         // under the system menu
extern void* win_unu;         // under the "Undefined" notice
extern void* menu_func;       // under the lit menu item
extern std::uint16_t imsize;  // byte size of the area saved last

// Puts every variable above to its start value: the window rectangle and the
// flags 0, `tall` 255, no key or mouse result, and no saved area (a block
// still held is freed). The program does this first thing; tests and
// benchmarks do it before each fresh start.
void reset_program_state();
