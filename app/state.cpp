#include "app/state.h"

std::int16_t minx = 0, miny = 0, maxx = 0, maxy = 0;
std::int16_t min_status = 0;
std::int16_t max_status = 0;
std::int16_t hid_status = 0;

std::int16_t activate = 0;
std::int16_t menu_status = 0;
std::int16_t tall = 255;
std::int16_t exit_status = 0;
std::int16_t can_exit = 0;

std::int16_t globax = 0, globbx = 0, globcx = 0, globdx = 0;
std::int16_t mat = 0;

void* win_min = nullptr;
void* win_unu = nullptr;
void* menu_func = nullptr;
std::uint16_t imsize = 0;
