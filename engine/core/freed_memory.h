#pragma once
// Memory freed in bulk (a level's meshes and textures once the renderer holds its copies) stays
// with the C library's heaps, resident, where nothing of the same size comes to reuse it; these
// calls hand it back to the system, once enough has been freed to be worth a walk over the
// heaps.

#include <cstddef>

namespace engine::freed_memory {

/// Bytes freed since the last hand-back above which the next one is worth making (1 MiB).
inline constexpr size_t kWorthReturningBytes = size_t(1) << 20;

/// Counts `bytes` just freed.
void note(size_t bytes);
/// Gives the free pages of the heaps back to the system when at least kWorthReturningBytes
/// were noted since the last time, and starts counting again; true when it did. Where the C
/// library has no such call it only counts.
bool returnToSystem();

}  // namespace engine::freed_memory
