// Records what a user does as an input script (docs/script-format.md) that
// a headless run replays to the very same screens. Host-neutral: it listens
// on the input path (input.h), where the core marks each place the program
// can take input (each input request, each delay), and every host feeds
// that path the same way.
//
// A step is what the program took at one such place. Each recorded line is
//   wait MS; screen HASH; after N; the step's commands
// `wait`: the real time since the previous step; `screen`: the screen the
// user saw when the step's input came (checked by the replay before the
// input goes in); `after N`: the place it came at, the N-th since the
// previous step, where the replay gives it too, whether the program was
// busy then (drawing, in a delay) or waiting. A window closed by the
// desktop ends with `quit`. The header's comment lines name the version
// that recorded it and where (the host, its scale, the keyboard layout).
#pragma once

#include <string>

namespace platform::record {

// Starts recording for `path`: the header goes into a new hidden file beside
// it, which takes the name (replacing what was there) at the first place
// the program can take input, when the run has really begun; a run that
// never gets there leaves the name as it was. Each line is then appended
// whole with one write as its step ends, so that what a killed run leaves
// is a valid script; a write that fails ends the run with status 3, naming
// the file. False, saying why, when the file cannot be begun (refused when
// `path` is there and not a regular file).
bool start_file(const std::string& path, std::string& why);
// Starts recording into memory (the page, which saves it on request); any
// earlier recording in memory is dropped.
void start_memory();
// What the memory recording holds so far: a whole script.
const std::string& memory_text();
// Where the session is recorded, for the header (what made the session):
// the host ("x11", "wayland", "win32", "web"), the window's scale and the
// keyboard layout (layout_top_row in devices/key_press.h); a scale of 0
// or an empty layout is left out (the page knows neither: its canvas is
// sized by the page, and a browser tells no layout). Written once, before
// the first step; later calls change nothing.
void note_origin(const std::string& host, int scale, const std::string& layout);
// The step the program takes next is a played one (--play): it is written
// with the `wait` it was played at, not the time measured live, so that
// the played part of the recording is the session as it was recorded.
void played_step(long long wait_ms);
// Stops recording; a file is closed.
void stop();
bool recording();

}  // namespace platform::record
