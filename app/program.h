// The program's routines, by the folder they live in.
#pragma once

#include <cstdint>

// app/input_services.cpp: the only ways to the mouse driver and the keyboard.
void mouse_call(std::int16_t regax, std::int16_t regbx, std::int16_t regcx, std::int16_t regdx);
void key_call();

// app/button_feedback.cpp
void control(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1, std::int16_t c2);
void mouse_pressed(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t c1, std::int16_t c2);
void key_pressed(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t c1, std::int16_t c2);

// app/screen_areas.cpp
void* get_image(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, void* photo);
void* put_image(std::int16_t a, std::int16_t b, void* photo);

// window/window_states.cpp
void min_window();
void max_window();
void hid_window();
// window/frame_painter.cpp
void item_effect();
// window/caption_glyphs.cpp
void max_button();
void min_button();

// menu/caption_dispatch.cpp
void top_button();
// menu/system_menu.cpp
void pop_menu();
void pop_menu_by_key();
void min_invisible();
void hid_invisible();
void max_invisible();
// menu/menu_loop.cpp
void pop_menu_option();
// menu/menu_highlight.cpp
void high_light();
// menu/undefined_notice.cpp
void unuse_func();
