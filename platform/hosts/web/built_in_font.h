// The stroked font's file, built into the browser build of the program.
#pragma once

#include <string_view>

namespace platform {

// The whole text of the .jhf file, as the build found it.
std::string_view built_in_stroked_font();

}  // namespace platform
