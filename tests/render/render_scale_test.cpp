// The render scale follows the frame time in steps, holds each step, stays between its floor
// and the whole window, and gives the preset's own scale when switched off.

#include "engine/render/render_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::RenderScale;

// Feeds `seconds` of frames of `ms` each, 60 a second.
void feed(RenderScale& s, double ms, double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) s.observe(ms, 1.0 / 60);
}

TEST(RenderScale, StepsDownWhileSlowNotBeforeTheHoldAndNeverBelowTheFloor) {
    RenderScale s;
    s.reset(1.0f);
    feed(s, 30, 0.9);
    EXPECT_EQ(s.scale(1.0f), 1.0f) << "one hold has not passed";
    feed(s, 30, 0.2);
    EXPECT_EQ(s.scale(1.0f), 0.875f);
    feed(s, 30, 10);
    EXPECT_EQ(s.scale(1.0f), 0.5f) << "the floor";
    // Fast again: back up step by step to the whole window.
    feed(s, 3, 1.05);
    EXPECT_EQ(s.scale(1.0f), 0.625f);
    feed(s, 3, 10);
    EXPECT_EQ(s.scale(1.0f), 1.0f);
}

TEST(RenderScale, HoldsWhereTheNextStepUpWouldMissTheTarget) {
    // 12 ms at 0.5 would be 18.75 ms at 0.625: over 16.7, so the scale stays rather than pump.
    RenderScale s;
    s.reset(0.5f);
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        feed(s, 12, 1.0);
        seen.push_back(s.scale(1.0f));
    }
    for (float v : seen) EXPECT_EQ(v, 0.5f);
    // A single stall inside a hold of quick frames does not shrink the image.
    s.reset(1.0f);
    for (int i = 0; i < 60; ++i) s.observe(i == 30 ? 120.0 : 8.0, 1.0 / 60);
    s.observe(8.0, 1.0 / 60);
    EXPECT_EQ(s.scale(1.0f), 1.0f);
}

TEST(RenderScale, SettingsOffGivesThePresetAndTheFloorIsClamped) {
    RenderScale s;
    s.settings.enabled = false;
    feed(s, 50, 5);
    EXPECT_EQ(s.scale(0.75f), 0.75f);
    s.settings.enabled = true;
    s.settings.floor = 0.1f;  // below the smallest image the renderer allows
    s.reset(1.0f);
    feed(s, 50, 20);
    EXPECT_EQ(s.scale(1.0f), 0.25f);
}

}  // namespace
