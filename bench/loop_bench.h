#pragma once

namespace bench {

// Checks the number of input requests of one idle pass of each loop that
// the loop benchmarks count on; says on standard error what differs.
bool loop_passes_are_as_timed();

}  // namespace bench
