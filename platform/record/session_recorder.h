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
// desktop ends with `quit`.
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
// Stops recording; a file is closed.
void stop();
bool recording();

}  // namespace platform::record
