// Meshes and textures that give their arrays up count what they freed, so the renderer hands
// the memory back to the system after a level's worth of uploads, and only then.

#include "engine/core/freed_memory.h"

#include <gtest/gtest.h>

#include "engine/core/texture.h"
#include "engine/render/mesh.h"

namespace {

namespace fm = engine::freed_memory;

TEST(FreedMemory, ReleasedMeshesAndTexturesAreCountedUntilEnoughToHandBack) {
    fm::returnToSystem();  // whatever earlier tests left counted
    // A small texture alone is not worth a walk over the heaps.
    auto small = engine::Texture::make(16, 16);
    small->releasePixels();
    EXPECT_FALSE(fm::returnToSystem());
    // A ground-sized mesh is, and the count starts again after it.
    engine::Mesh ground;
    const size_t vertices = fm::kWorthReturningBytes / sizeof(engine::Vec3);
    ground.positions.resize(vertices);
    ground.normals.resize(vertices);
    ground.releaseArrays();
    EXPECT_EQ(ground.positions.capacity() + ground.normals.capacity(), 0u);
    EXPECT_TRUE(fm::returnToSystem());
    EXPECT_FALSE(fm::returnToSystem());
    // Many small releases add up.
    for (size_t freed = 0; freed < fm::kWorthReturningBytes; freed += 64 * 64 * 4)
        engine::Texture::make(64, 64)->releasePixels();
    EXPECT_TRUE(fm::returnToSystem());
}

}  // namespace
