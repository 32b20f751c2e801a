#pragma once
// Hands snapshots from the main thread to the audio thread without a lock: three slots, one
// the writer fills, one the reader mixes from, and one in between that they swap atomically.
// The writer never touches the reader's slot, so the clips a slot holds stay alive for as long
// as the reader may read them, and the reader never copies or drops a clip reference.

#include <array>
#include <atomic>

#include "engine/audio/mix_snapshot.h"

namespace engine {

class SnapshotExchange {
public:
    /// The writer's slot: fill it, then publish.
    MixSnapshot& back() { return slots_[size_t(back_)]; }
    /// Makes the filled slot the newest; the writer gets a free slot back.
    void publish() { back_ = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel) & kIndex; }
    /// Reader: the newest snapshot when one was published since the last call, else null.
    /// The snapshot stays valid until the next call that returns non-null.
    const MixSnapshot* acquire() {
        if (!(middle_.load(std::memory_order_acquire) & kFresh)) return nullptr;
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
        return &slots_[size_t(front_)];
    }

private:
    static constexpr int kIndex = 3;
    static constexpr int kFresh = 4;
    std::array<MixSnapshot, 3> slots_{};
    int back_ = 0;                ///< writer's
    int front_ = 1;               ///< reader's
    std::atomic<int> middle_{2};  ///< slot index, with kFresh when the reader has not seen it
};

}  // namespace engine
