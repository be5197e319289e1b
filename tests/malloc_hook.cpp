#include "tests/malloc_hook.h"

#include <cstddef>

extern "C" void* __real_malloc(std::size_t size);

namespace {
int failures_left = 0;
long calls = 0;
}  // namespace

extern "C" void* __wrap_malloc(std::size_t size) {
    ++calls;
    if (failures_left > 0) {
        --failures_left;
        return nullptr;
    }
    return __real_malloc(size);
}

namespace testing_hooks {
void fail_next_mallocs(int n) { failures_left = n; }
long malloc_calls() { return calls; }
}  // namespace testing_hooks
