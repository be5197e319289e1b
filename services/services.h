// The services every layer above calls: the only ways to the mouse driver
// and the keyboard, the pressed-button feedback, and saving and restoring
// screen areas. They use nothing of window/ or menu/.
#pragma once

#include <cstdint>

// services/input_services.cpp
void mouse_call(std::int16_t regax, std::int16_t regbx, std::int16_t regcx, std::int16_t regdx);
void key_call();

// services/button_feedback.cpp
void control(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t c1, std::int16_t c2);
void mouse_pressed(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t c1, std::int16_t c2);
void key_pressed(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, std::int16_t c1, std::int16_t c2);

// services/screen_areas.cpp
void* get_image(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d, void* photo);
void* put_image(std::int16_t a, std::int16_t b, void* photo);
