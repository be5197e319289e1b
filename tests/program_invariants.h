// What must hold of the program's shared state whenever it rests: waiting
// for input in its main loop with no button held and no key unread. Shared
// by the long random runs (the soak) and the whole-program fuzz target; no
// test framework needed.
#pragma once

#include <set>
#include <string>

namespace testing_program {

struct StateRect {
    int minx, miny, maxx, maxy;
};
// The window rectangle of the state the flags name; miny is the true top
// edge, also while the minimised window's menu holds the global shifted.
StateRect rect_of_state();

// The screen areas the program holds saved: its three pointers' blocks.
std::set<const void*> saved_area_blocks();

// "" when the state describes exactly one window state with its rectangle
// and nothing of the menu is left over; else what is wrong.
std::string rest_problems();

// Whether the program is at such a rest now (not inside the open menu,
// button up, keyboard buffer empty).
bool program_at_rest();

}  // namespace testing_program
