/*
 * Keeps one process-wide total of freed bytes and, once it reaches 1 MiB, zeroes it and has glibc
 * trim its heaps; without glibc only the total is reset.
 */
#include "engine/core/freed_memory.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::freed_memory {

namespace {
std::atomic<size_t> noted{0};
}  // namespace

void note(size_t bytes) {
    noted.fetch_add(bytes, std::memory_order_relaxed);
}

bool returnToSystem() {
    if (noted.load(std::memory_order_relaxed) < kWorthReturningBytes) return false;
    noted.store(0, std::memory_order_relaxed);
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return true;
}

}  // namespace engine::freed_memory
