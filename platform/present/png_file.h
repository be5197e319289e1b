// Writes the screen (without the pointer) as a 640 x 480 8-bit RGB PNG.
//
// A picture is first written whole into a new file of its own beside its
// destination (a hidden temporary name, created exclusively, so no link or
// file planted there is ever written through), every write checked up to
// the close; only then does it get its name. A picture that cannot be
// written leaves nothing behind, and `why` is the one reason, without the
// path (the caller names the path, cleaned for a message).
#pragma once

#include <ctime>
#include <string>

namespace platform {

// A script's snap: `path` gets the picture in one step (a rename), so that it
// holds one whole picture or what it held before, even when two runs write
// it at once. A path that exists and is not a regular file (a FIFO, a
// device, a folder, a symbolic link) is refused without being opened, and
// so is one that is another file of the run (the script, the recording, the
// video, the trace: os::run_file_at).
bool write_screen_png(const std::string& path, std::string& why);

// Print Screen: a new file in `folder` ("" for the current one), named
// STEM.png, else STEM-2.png, STEM-3.png, ...: the first name that is free
// when the picture is done; nothing there is ever followed or replaced.
// `saved` gets the path.
bool save_screen_png(const std::string& folder, const std::string& stem, std::string& saved, std::string& why);

// Print Screen in a window host: save_screen_png into `folder` under a stem
// of the local time `local` (vovorev-YYYYMMDD-HHMMSS), and the path it got,
// or why it could not, on standard error (cleaned for a message).
void save_print_screen(const std::string& folder, const std::tm& local);

}  // namespace platform
