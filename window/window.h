// The window's routines: the three states, each of which repaints the whole
// screen, and the painters they call. The menu and main call the states;
// these call only the services below them.
#pragma once

// window/window_states.cpp
void min_window();
void max_window();
void hid_window();
// window/frame_painter.cpp
void item_effect();
// window/caption_glyphs.cpp
void max_button();
void min_button();
