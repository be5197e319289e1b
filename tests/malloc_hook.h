// Makes heap allocations fail on purpose. The test binary is linked with
// --wrap=malloc, so every malloc of the program's code passes through here.
#pragma once

namespace testing_hooks {
// The next `n` calls of malloc return null.
void fail_next_mallocs(int n);
// How many calls of malloc have been made so far.
long malloc_calls();
}  // namespace testing_hooks
