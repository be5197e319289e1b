// Everything a routine under measurement reads or changes besides the heap
// blocks of saved areas: the screen's pixels, the graphics settings in force
// and the program's own variables. Restoring a snapshot before each timed
// call gives every call the same starting point.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen/graphics_state.h"

namespace bench {

class ProgramSnapshot {
public:
    void capture();
    void restore() const;

private:
    std::vector<std::uint8_t> pixels_;
    platform::GraphicsState graphics_{};
    std::vector<std::int16_t> globals_;
};

// Starts graphics with the benchmark host in charge and the program's
// variables as at start-up, then does what main does before its loop: the
// mouse reset, the pointer shown and the normal window painted.
void start_program();

// Puts the pointer at (x, y) as the driver and the program's last mouse
// request both see it.
void place_pointer(int x, int y);

}  // namespace bench
