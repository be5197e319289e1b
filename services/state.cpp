#include "services/state.h"

#include <cstdlib>

// Zero until reset_program_state() gives them their start values.
std::int16_t minx, miny, maxx, maxy;
std::int16_t min_status;
std::int16_t max_status;
std::int16_t hid_status;

std::int16_t activate;
std::int16_t menu_status;
std::int16_t tall;
std::int16_t exit_status;
std::int16_t can_exit;

std::int16_t globax, globbx, globcx, globdx;
std::int16_t mat;

void* win_min;
void* win_unu;
void* menu_func;
std::uint16_t imsize;

void reset_program_state() {
    minx = miny = maxx = maxy = 0;
    min_status = max_status = hid_status = 0;
    activate = menu_status = exit_status = can_exit = 0;
    tall = 255;
    globax = globbx = globcx = globdx = 0;
    mat = 0;
    std::free(win_min);
    std::free(win_unu);
    std::free(menu_func);
    win_min = win_unu = menu_func = nullptr;
    imsize = 0;
}
