// The screen in words, for the page: each change goes to the page's
// onScreen hook (page_canvas.js) with its words, the screen's description
// and what its controls need (the window's state, the menu, its items).
#pragma once

namespace platform {

// From now on every change of the screen is told to the page.
void tell_page_of_screen();

}  // namespace platform
