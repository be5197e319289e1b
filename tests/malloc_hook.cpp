/*
 * Stands between the program and the real heap through the linker's wrap symbols, failing a malloc
 * while failures are left to give. While recording is on, both wrappers add to one shared list,
 * which live_blocks replays.
 */
#include "tests/malloc_hook.h"

#include <cstddef>

extern "C" void* __real_malloc(std::size_t size);
extern "C" void __real_free(void* block);

namespace {
int failures_left = 0;
bool recording = false;
std::vector<testing_hooks::HeapEvent>& events() {
    static std::vector<testing_hooks::HeapEvent> list;
    return list;
}
void note(bool is_free, const void* block) {
    if (!recording) return;
    recording = false;  // the vector's own allocation is not an event
    events().push_back({is_free, block});
    recording = true;
}
}  // namespace

extern "C" void* __wrap_malloc(std::size_t size) {
    if (failures_left > 0) {
        --failures_left;
        note(false, nullptr);
        return nullptr;
    }
    void* block = __real_malloc(size);
    note(false, block);
    return block;
}

extern "C" void __wrap_free(void* block) {
    // Noted before the block is given back, while its pointer value may still be used.
    note(true, block);
    __real_free(block);
}

namespace testing_hooks {
void fail_next_mallocs(int n) { failures_left = n; }
const std::vector<HeapEvent>& heap_events() { return events(); }
// Replays the events in order, so an address handed out again after its free counts as live.
// Erasing null or an unrecorded block changes nothing.
std::set<const void*> live_blocks() {
    std::set<const void*> live;
    for (const HeapEvent& e : events()) {
        if (e.is_free)
            live.erase(e.block);
        else if (e.block != nullptr)
            live.insert(e.block);
    }
    return live;
}
void clear_heap_events() { events().clear(); }
void record_heap_events(bool on) { recording = on; }
}  // namespace testing_hooks
