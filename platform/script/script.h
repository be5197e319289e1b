// The input script, read: a translation from text to the steps that a run
// (the headless host, a fuzz target) applies one at a time, each when the
// program waits for input. Each command is one row of a table (script.cpp):
// its name, its arguments, how it is read and how it is applied; rows are
// found by name. docs/script-format.md describes the format; the words it
// shares with what writes scripts (key names, a recorded line) are
// script_words.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/input.h"
#include "platform/script/script_words.h"

namespace platform::script {

// What a command's apply may use of the run it is part of.
class Run {
public:
    virtual ~Run() = default;
    // A check of the script failed on `line`: says `what` ("script:LINE:
    // what" on standard error) and turns the run's status into 3.
    virtual void fail(int line, const std::string& what) = 0;
    // A check of the screen (`expect`, `screen`) failed on `line`: a
    // failure, which a run may also keep a picture of.
    virtual void mismatch(int line, const std::string& what) { fail(line, what); }
    // False in runs that must not touch files (the fuzz targets).
    virtual bool writes_files() const { return true; }
    // `quit`: the run ends as when the window is closed, with status 0.
    virtual void quit();
};

struct Command;
using Words = std::vector<std::string_view>;

// One row of the command table. `read` takes the line's words (the name
// first) and fills the command; it returns what is wrong, or "".
// A command of kTextArgument takes the rest of its line as one text.
inline constexpr std::size_t kTextArgument = static_cast<std::size_t>(-1);
struct CommandKind {
    std::string_view name;
    std::size_t arguments;
    std::string_view usage;
    std::string (*read)(const Words& words, Command& out);
    void (*apply)(const Command& c, int line, Run& run);
    // The command hands input to the program (the others only look).
    bool is_input;
};

// The row of the command called `name`, or nullptr.
const CommandKind* command_named(std::string_view name);

struct Command {
    const CommandKind* kind = nullptr;
    input::Event event{};       // the input commands
    std::int16_t x = 0, y = 0;  // expect
    std::uint8_t colour = 0;    // expect
    std::string file;           // snap
    std::string text;           // said
    std::uint64_t number = 0;   // screen (the hash), wait (ms), after (places)

    void apply(int line, Run& run) const { kind->apply(*this, line, run); }
};

// What is applied at once, with no program activity in between: the
// commands of one line (a click gives three steps of its own).
struct Step {
    int line;  // 1-based line of the script
    std::vector<Command> commands;
    // `after N`: applied at the program's N-th place of input (input
    // request or delay) since the previous step, waiting or not; 0: when
    // the program next waits for input.
    std::uint64_t after = 0;
    // `wait MS`: the time since the previous step, for pictures of the
    // run; -1 when the line gives none.
    std::int64_t wait_ms = -1;
};

struct Parsed {
    bool ok = true;
    std::vector<Step> steps;
    int error_line = 0;
    std::string error;  // "LINE: what is wrong" when !ok
};

// The largest script a run reads: 64 MiB, far beyond any hand-written or
// generated script (a click a line is about 15 bytes), and room for a
// recorded session of about a million steps (some 70 bytes a step: over an
// hour of the busiest mouse use). The run holds the text whole.
constexpr std::size_t kMaxScriptBytes = std::size_t(64) << 20;
// The most commands a line holds (its semicolons and one): a recorded burst,
// all the events of one poll on one line, stays far below (SDL's queue holds
// at most 65,535 events), and the steps of one line, held while it is
// applied, stay some 10 MB at most.
constexpr std::size_t kMaxLineCommands = 65536;

Parsed parse(std::string_view text);

// Reads a script's text a line at a time into the steps that line makes. A
// run checks the whole text with it first, then keeps only the text and
// reads each line again when the program gets to it: no step is stored
// ahead, so a script takes hardly more memory than its own bytes.
class Reader {
public:
    // `text` must outlive the reader.
    explicit Reader(std::string_view text);
    // The steps of the next line that has any, into `steps` (emptied
    // first). False at the end of the text, or at a mistake, which error()
    // then gives as "LINE: what is wrong".
    bool next(std::vector<Step>& steps);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    int error_line() const { return error_line_; }

private:
    std::string_view rest_;
    int line_ = 0;
    std::string error_;
    int error_line_ = 0;
};

}  // namespace platform::script
