// The menu's routines: the caption-button dispatch and the system menu
// with its loop, highlight and notice. Main calls top_button, pop_menu and
// pop_menu_by_key; these call the window's states and the services.
#pragma once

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
