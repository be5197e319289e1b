// Watches and breaks the program's heap use on purpose. The test binary is
// linked with --wrap=malloc and --wrap=free, so every malloc and free made
// by the program's code passes through here.
#pragma once

#include <set>
#include <vector>

namespace testing_hooks {
// The next `n` calls of malloc return null.
void fail_next_mallocs(int n);
// Every block returned by malloc and every pointer passed to free (null
// included), in order, since the last clear.
struct HeapEvent {
    bool is_free;
    const void* block;
};
const std::vector<HeapEvent>& heap_events();
// The blocks those events leave allocated and not yet freed.
std::set<const void*> live_blocks();
void clear_heap_events();
// Recording is off by default (gtest itself allocates); tests turn it on
// around the calls they watch.
void record_heap_events(bool on);
}  // namespace testing_hooks
