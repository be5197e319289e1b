// The stroked font (font 1): Hershey glyphs read from a .jhf file at run
// time, drawn as one-pixel line segments.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Loads the font the first time it is needed, searching in this order: the
// folder given to initgraph ("" is the current directory), beside the
// executable, the installed program's data folder (relative to the
// executable's unless absolute), the system font folder, then the built-in
// copy if one was given; a bad file in one place is skipped. Returns false
// when no good font was found.
bool stroked_font_ready();
// The folder given to initgraph: searched first. Changing it forgets a
// failed earlier search.
void stroked_font_set_search_folder(const std::string& folder);
// Forgets what was loaded (tests) and, when `file` is not empty, loads
// exactly that file next time instead of searching.
void stroked_font_reset_for_tests(const std::string& file = "");
// Takes the font from `bytes`, the text of a .jhf file, instead of a file
// (the fuzz targets use this): the font is ready when they parse, else font
// 1 falls back to the bitmap font as for a bad file. Returns whether they parsed.
bool stroked_font_load_from_bytes(std::string_view bytes);
// Gives the text of a .jhf file built into the program, used when no file
// is found (a build that has no files, such as the page's). It is parsed
// only when the font is first needed; `text` must stay valid.
void stroked_font_set_built_in(std::string_view text);
// Draws `text` with (x, y) the top left of its cell, scaled by mx/dx wide
// and my/dy high, in `colour`. Returns the advance in pixels.
int stroked_text(int x, int y, const char* text, int mx, int dx, int my, int dy, int colour);

}  // namespace platform
