// Watches the program's screen from the platform's side and says each
// change once. At every place of input where the program settles (a delay,
// an input request of a program that has stopped drawing) it
// looks at the program's window state, its menu flags and two things only
// the screen shows (the notice, a menu panel left standing), and when what
// is seen changed it hands the change's words to the run's listener: the
// window prints them (--announce), the page shows them, a script's `said`
// checks the last of them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/describe/screen_words.h"

namespace platform::describe {

// Where the program keeps what the words are about: its window rectangle,
// the three state flags, the menu's flags and how far the minimised
// window's menu opens higher. Given by the executable, which links the
// program; the program itself knows nothing of it.
struct ProgramView {
    const std::int16_t* minx;
    const std::int16_t* miny;
    const std::int16_t* min_status;   // normal
    const std::int16_t* max_status;   // maximised
    const std::int16_t* hid_status;   // minimised
    const std::int16_t* activate;     // the system menu is up
    const std::int16_t* menu_status;  // the lit item
    const std::int16_t* tall;
};

// Starts watching: from now on every place of input is looked at. The
// first window drawn is the start, and says nothing.
void watch(const ProgramView& view);

// Told of every change of what is seen, with its words ("" for a change
// that has none) and what is seen after it; nullptr stops it.
using Listener = void (*)(const std::string& words, const Seen& now);
void set_listener(Listener listener);

// Looks at the screen now (the watcher does this where the program settles).
void look();
// The program ended with `status`: said once, as the last change.
void program_ended(int status);

// The last words said, "" before any.
const std::string& last_said();
// What is seen now, as the last look found it.
const Seen& seen();

// --announce: each change's words as one line on standard output, written
// at once.
void announce_on_standard_output();

}  // namespace platform::describe
