// The mixing core on its own: resampling, loops, gain glides, ends, soft clipping, and the
// hand-over between the main thread and the audio thread.

#include "engine/audio/voice_renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/snapshot_exchange.h"
#include "engine/audio/spsc_queue.h"
#include "tests/audio/audio_test_clips.h"

using engine::MixSnapshot;
using engine::VoiceRenderer;
using testing_support::constantClip;
using testing_support::rampClip;

namespace {

// Most renderers below run at the clips' own rate, so pitch alone sets how far a voice reads per
// output frame.
constexpr int kRate = engine::AudioClip::kSampleRate;

// Fills slot 0 with one voice at equal left and right gain. Tests that need several voices copy
// voices[0] out of such snapshots and raise the count themselves. The id is what the renderer
// recognises a voice by, so two snapshots with the same id describe one continuing voice.
MixSnapshot oneVoice(std::shared_ptr<const engine::AudioClip> clip, uint32_t id = 1,
                     float pitch = 1.0f, bool loop = false, float gain = 1.0f) {
    MixSnapshot s;
    s.count = 1;
    s.voices[0].id = id;
    s.voices[0].clip = std::move(clip);
    s.voices[0].pitch = pitch;
    s.voices[0].loop = loop;
    s.voices[0].gainLeft = s.voices[0].gainRight = gain;
    return s;
}

// Advances the renderer by the given number of frames. Successive calls carry on where the last
// one stopped, so a test can skip ahead by rendering and dropping the result.
std::vector<float> render(VoiceRenderer& r, int frames) {
    // Interleaved stereo: the left sample of frame i is at 2 * i, the right one at 2 * i + 1.
    std::vector<float> out(2 * size_t(frames));
    r.render(out.data(), frames);
    return out;
}

TEST(VoiceRenderer, PitchResamplesWithLinearInterpolation) {
    // The ramp's value is its position, so each output frame says where the voice read.
    const int length = 1000;
    // Even at pitch 3.25 the last frame reads position 199 * 3.25 = 646.75, inside the 1000-frame
    // ramp, so no voice ends during the check. At pitch 1.5, frame 3 reads position 4.5 and must
    // give 0.0045.
    for (float pitch : {0.5f, 1.0f, 1.5f, 2.0f, 3.25f}) {
        SCOPED_TRACE(testing::Message() << "pitch " << pitch);
        VoiceRenderer r(kRate);
        const MixSnapshot s = oneVoice(rampClip(length), 1, pitch);
        r.adopt(s);
        const std::vector<float> out = render(r, 200);
        for (int i = 0; i < 200; ++i) {
            const float expected = float(i) * pitch / float(length);
            ASSERT_NEAR(out[size_t(2 * i)], expected, 1e-5f) << "frame " << i;
            ASSERT_FLOAT_EQ(out[size_t(2 * i + 1)], out[size_t(2 * i)])
                << "mono reaches both sides";
        }
    }
}

TEST(VoiceRenderer, OutputRateOtherThanTheClipsIsResampled) {
    // A 48 kHz clip on a 24 kHz device moves two clip frames per output frame.
    VoiceRenderer r(kRate / 2);
    const MixSnapshot s = oneVoice(rampClip(1000));
    r.adopt(s);
    const std::vector<float> out = render(r, 100);
    EXPECT_NEAR(out[2 * 50], 100.0f / 1000.0f, 1e-5f);
}

TEST(VoiceRenderer, NonLoopingVoiceEndsOnceAfterItsLengthOverPitch) {
    struct Case {
        float pitch;
        int frames;  ///< output frames until the end
    };
    // The clip lasts 0.01 s, which is 480 frames at 48 kHz; dividing by the pitch gives the frame
    // counts, such as 480 / 3 = 160.
    for (const Case c : {Case{1.0f, 480}, Case{2.0f, 240}, Case{0.5f, 960}, Case{3.0f, 160}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        VoiceRenderer r(kRate);
        const MixSnapshot s = oneVoice(constantClip(0.01, 0.5f), 7, c.pitch);
        r.adopt(s);
        // Stopping one frame short puts the final audible frame at index 0 of the next block and
        // the first silent one at index 1, which is last[2].
        render(r, c.frames - 1);
        EXPECT_EQ(r.endedCount(), 0) << "one frame before its end";
        const std::vector<float> last = render(r, 100);
        ASSERT_EQ(r.endedCount(), 1);
        EXPECT_EQ(r.ended()[0], 7u);
        // At pitch 0.5 the final frame reads position 479.5, between the last sample and the end
        // of the clip. The bound of 0.2 lies under half of 0.5, so a blend towards silence still
        // passes.
        EXPECT_GT(last[0], 0.2f) << "the last frame still sounds";
        EXPECT_EQ(last[2], 0.0f) << "silent after it";
        // The ended list covers only the latest render call, so whoever collects the ids has to
        // read it before rendering again.
        render(r, 100);
        EXPECT_EQ(r.endedCount(), 0) << "an end is reported once";
        // Id 7 is still listed here, as it would be in a snapshot made before the main thread
        // learned of the end.
        r.adopt(s);
        EXPECT_EQ(render(r, 10)[0], 0.0f) << "the same id in a later snapshot does not restart";
    }
}

TEST(VoiceRenderer, LoopWrapsAndInterpolatesAcrossTheSeam) {
    // Four frames 0, 0.25, 0.5, 0.75 at half speed: between the last and the first frame the
    // voice reads halfway from 0.75 back to 0.
    VoiceRenderer r(kRate);
    const MixSnapshot s = oneVoice(rampClip(4), 1, 0.5f, true);
    r.adopt(s);
    const std::vector<float> out = render(r, 20);
    // At half speed a pass over four frames takes eight output frames. Entry 7 is position 3.5,
    // halfway from 0.75 to 0, hence 0.375; entry 8 is the first frame again.
    const float expected[] = {0.0f,   0.125f, 0.25f,  0.375f, 0.5f,
                              0.625f, 0.75f,  0.375f, 0.0f,   0.125f};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(out[size_t(2 * i)], expected[i], 1e-6f) << "frame " << i;
    // Output frame 16 is position 8, exactly two passes of four frames.
    EXPECT_NEAR(out[2 * 16], 0.0f, 1e-6f) << "still wrapping after two passes";
    EXPECT_EQ(r.endedCount(), 0);
}

TEST(VoiceRenderer, LoopPointsRepeatTheMiddleAfterAnIntro) {
    // Ten frames 0.0 .. 0.9 looping over frames 4..7: an intro of four, then 4 5 6 7 again and
    // again; played without looping, all ten and then the end.
    auto clip = rampClip(10);
    // The end point is exclusive: 8 makes frame 7 the last one repeated. The points belong to the
    // clip, while the voice's loop flag decides whether they are used.
    clip->setLoopPoints(4, 8);
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        const MixSnapshot s = oneVoice(clip, 1, 1.0f, loop, 0.5f);  // below the clipping knee
        VoiceRenderer r(kRate);
        r.adopt(s);
        const std::vector<float> out = render(r, 16);
        const std::vector<float> expected =
            loop ? std::vector<float>{0,   .1f, .2f, .3f, .4f, .5f, .6f, .7f,
                                      .4f, .5f, .6f, .7f, .4f, .5f, .6f, .7f}
                 : std::vector<float>{0,   .1f, .2f, .3f, .4f, .5f, .6f, .7f,
                                      .8f, .9f, 0,   0,   0,   0,   0,   0};
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(out[size_t(2 * i)], 0.5f * expected[size_t(i)], 1e-6f) << "frame " << i;
        // Sixteen frames outlast the ten-frame clip, so the voice played once has ended within
        // this one block.
        EXPECT_EQ(r.endedCount(), loop ? 0 : 1);
    }
}

TEST(VoiceRenderer, VoicesKeepTheirPlaceAcrossSnapshotsByIdOnly) {
    VoiceRenderer r(kRate);
    const auto ramp = rampClip(1000);
    const MixSnapshot first = oneVoice(ramp, 1);
    r.adopt(first);
    render(r, 100);
    MixSnapshot both = oneVoice(ramp, 2);  // a new voice first in the list, the old one second
    both.count = 2;
    both.voices[1] = oneVoice(ramp, 1).voices[0];
    // Muting opposite sides puts voice 1 alone on the left and voice 2 alone on the right, so each
    // position can be read from the summed output.
    both.voices[1].gainRight = 0.0f;
    both.voices[0].gainLeft = 0.0f;
    r.adopt(both);
    render(r, 100);  // glide to the new gains
    // Voice 1 has moved 100 + 100 frames and reads 200 / 1000 = 0.2; voice 2 has moved 100 and
    // reads 0.1. Had positions gone by slot, the two values would be swapped.
    const std::vector<float> out = render(r, 1);
    EXPECT_NEAR(out[0], 0.2f, 1e-5f) << "voice 1 left: 200 frames in";
    EXPECT_NEAR(out[1], 0.1f, 1e-5f) << "voice 2 right: started 100 frames later";
    const MixSnapshot only2 = oneVoice(ramp, 2);
    r.adopt(only2);
    // The count drops on adopt itself, with no render in between.
    EXPECT_EQ(r.soundingVoices(), 1) << "a voice missing from the snapshot stops";
}

TEST(VoiceRenderer, GainChangesGlideOverABlockAndNewVoicesStartAtFullGain) {
    VoiceRenderer r(kRate);
    const auto clip = constantClip(1.0, 0.5f);
    // Both use id 1, so the second snapshot is a gain change on a sounding voice and not a new
    // voice.
    const MixSnapshot loud = oneVoice(clip), silent = oneVoice(clip, 1, 1.0f, false, 0.0f);
    r.adopt(loud);
    const std::vector<float> first = render(r, 64);
    EXPECT_NEAR(first[0], 0.5f, 1e-6f) << "a click must not fade in";
    r.adopt(silent);
    // The glide has to be finished by the end of this 64-frame block: it starts close to 0.5,
    // falls on each frame and reaches 0 at frame 63.
    const std::vector<float> glide = render(r, 64);
    for (int i = 1; i < 64; ++i)
        ASSERT_LT(glide[size_t(2 * i)], glide[size_t(2 * i - 2)]) << "frame " << i;
    EXPECT_GT(glide[0], 0.45f);
    EXPECT_NEAR(glide[2 * 63], 0.0f, 1e-6f);
}

TEST(VoiceRenderer, PausedVoiceIsSilentAndHoldsItsPlace) {
    VoiceRenderer r(kRate);
    const MixSnapshot playing = oneVoice(rampClip(1000));
    r.adopt(playing);
    render(r, 100);
    MixSnapshot paused = playing;
    paused.voices[0].paused = true;
    r.adopt(paused);
    // Only the last of the 500 frames is checked, which leaves room for a short fade out after the
    // pause.
    EXPECT_EQ(render(r, 500)[2 * 499], 0.0f);
    r.adopt(playing);
    const std::vector<float> resumed = render(r, 200);
    // The position stood still at 100 during the pause, so frame 199 of this block reads 100 + 199
    // = 299. Checking the last frame keeps the fade in out of the comparison.
    EXPECT_NEAR(resumed[2 * 199], 299.0f / 1000.0f, 1e-5f)
        << "on from frame 100, after a short fade in";
}

TEST(VoiceRenderer, StereoClipKeepsItsSides) {
    std::vector<float> s;
    for (int i = 0; i < 100; ++i) s.insert(s.end(), {0.3f, -0.2f});
    VoiceRenderer r(kRate);
    const MixSnapshot snap =
        oneVoice(std::make_shared<engine::AudioClip>("stereo", 2, std::move(s)));
    r.adopt(snap);
    const std::vector<float> out = render(r, 10);
    // Indices 10 and 11 are the two sides of frame 5. Different values with opposite signs would
    // show up a swap or a mono mix.
    EXPECT_NEAR(out[10], 0.3f, 1e-6f);
    EXPECT_NEAR(out[11], -0.2f, 1e-6f);
}

TEST(VoiceRenderer, SumIsLinearBelowTheKneeAndSoftClippedAbove) {
    struct Case {
        int voices;
        float level;
    };
    for (const Case c :
         {Case{1, 0.3f}, Case{2, 0.35f}, Case{2, 0.5f}, Case{4, 0.5f}, Case{16, 0.9f}}) {
        // Constant clips at full gain simply add up, so the unclipped sum is known: four voices at
        // 0.5 make 2.0, sixteen at 0.9 make 14.4.
        const float in = float(c.voices) * c.level;
        SCOPED_TRACE(testing::Message() << c.voices << " voices at " << c.level);
        MixSnapshot s;
        s.count = c.voices;
        for (int v = 0; v < c.voices; ++v)
            s.voices[size_t(v)] = oneVoice(constantClip(0.1, c.level), uint32_t(v + 1)).voices[0];
        VoiceRenderer r(kRate);
        r.adopt(s);
        const float out = render(r, 10)[0];
        // The expectation follows the renderer's own knee, so moving the knee shifts cases between
        // the branches without editing the table.
        if (in <= VoiceRenderer::kClipKnee) {
            EXPECT_NEAR(out, in, 1e-5f);
        } else {
            EXPECT_GT(out, VoiceRenderer::kClipKnee);
            // For two voices at 0.5 the input is 1.0 and the output must be lower. For an input of
            // 14.4 the limit is just over 1, so a result that rounds to full scale still passes.
            EXPECT_LT(out, std::min(in, 1.0f + 1e-6f))
                << "bent below the input and below full scale";
        }
    }
    // The curve is continuous at the knee and keeps rising.
    EXPECT_NEAR(VoiceRenderer::softClip(VoiceRenderer::kClipKnee + 1e-4f),
                VoiceRenderer::kClipKnee + 1e-4f, 1e-6f);
    // A hard clip would give the same output for both inputs.
    EXPECT_LT(VoiceRenderer::softClip(1.0f), VoiceRenderer::softClip(1.5f));
    // Negative samples have to bend as the mirror image of positive ones.
    EXPECT_FLOAT_EQ(VoiceRenderer::softClip(-1.2f), -VoiceRenderer::softClip(1.2f));
}

TEST(VoiceRenderer, ClipWithoutItsSamplesMovesOnSilentlyAndEndsOnTime) {
    // The renderer never synthesises: a voice whose clip has no samples yet keeps time in
    // silence, ending where the same clip with samples ends.
    std::atomic<int> made{0};
    // The counter goes up when the clip's samples are synthesised, so it tells whether the
    // renderer asked for them.
    const auto unmade = testing_support::deferredConstantClip(0.01, 0.5f, made);
    VoiceRenderer r(kRate);
    r.adopt(oneVoice(unmade, 3));
    // 0.01 s is 480 frames; 479 of them leave the voice one frame before its end, and the whole
    // block is compared with zeros.
    EXPECT_EQ(render(r, 479), std::vector<float>(2 * 479, 0.0f));
    EXPECT_EQ(r.endedCount(), 0);
    render(r, 1);
    ASSERT_EQ(r.endedCount(), 1);
    EXPECT_EQ(r.ended()[0], 3u);
    EXPECT_EQ(made, 0);
}

TEST(AudioClip, SamplesAskedForOnManyThreadsAtOnceAreSynthesisedOnce) {
    std::atomic<int> made{0};
    const auto clip = testing_support::deferredConstantClip(0.5, 0.25f, made);
    std::vector<std::thread> askers;
    // Each thread writes its own element and the vector is not resized, so no lock is needed; the
    // join below comes before the elements are read.
    std::vector<const float*> seen(8, nullptr);
    for (size_t i = 0; i < seen.size(); ++i)
        askers.emplace_back([&, i] { seen[i] = clip->samples().data(); });
    for (std::thread& t : askers) t.join();
    EXPECT_EQ(made, 1);
    for (const float* p : seen) {
        // Equal pointers mean that all eight threads were given one buffer, not equal copies.
        ASSERT_EQ(p, clip->madeSamples());
        EXPECT_EQ(p[100], 0.25f);
    }
    EXPECT_EQ(clip->frames(), 24000);
}

TEST(SnapshotExchange, ReaderSeesWholeSnapshotsNewestFirstAndNeverGoesBack) {
    engine::SnapshotExchange exchange;
    EXPECT_EQ(exchange.acquire(), nullptr) << "nothing published yet";
    const auto clip = constantClip(0.01, 0.1f);
    constexpr int kSnapshots = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int g = 1; g <= kSnapshots; ++g) {
            MixSnapshot& s = exchange.back();
            // Count and ids both derive from g, so the reader can recompute one from the other. A
            // mix of two generations then shows up as torn.
            s.count = 1 + g % MixSnapshot::kMaxVoices;
            for (int v = 0; v < s.count; ++v) {
                s.voices[size_t(v)].id = uint32_t(g);
                s.voices[size_t(v)].clip = clip;
            }
            exchange.publish();
        }
        done = true;
    });
    int last = 0, seen = 0;
    bool torn = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (last < kSnapshots && std::chrono::steady_clock::now() < deadline) {
        const MixSnapshot* s = exchange.acquire();
        // The writer may publish its last snapshot and set done between the first acquire and this
        // test. Without a second look the loop would break and miss the newest snapshot.
        if (!s && done) s = exchange.acquire();  // the writer's last publish, if not yet seen
        if (!s) {
            if (done) break;
            continue;
        }
        const int g = int(s->voices[0].id);
        torn |= s->count != 1 + g % MixSnapshot::kMaxVoices;
        for (int v = 0; v < s->count; ++v)
            torn |= s->voices[size_t(v)].id != uint32_t(g) || !s->voices[size_t(v)].clip;
        // Strictly greater: acquire gives null when nothing new was published, not the same
        // snapshot again. Gaps are allowed, since the reader may skip generations.
        EXPECT_GT(g, last);
        last = g;
        ++seen;
    }
    writer.join();
    EXPECT_FALSE(torn) << "a snapshot was read while being written";
    EXPECT_EQ(last, kSnapshots) << "the reader ends on the newest snapshot";
    EXPECT_GT(seen, 0);
}

TEST(SpscQueue, CarriesEveryValueInOrderAcrossThreadsAndRefusesWhenFull) {
    engine::SpscQueue<uint32_t, 8> small;
    for (uint32_t i = 0; i < 8; ++i) EXPECT_TRUE(small.push(i));
    // All eight slots are usable, so the ninth push is the first to be refused, and the queued
    // values stay as they were.
    EXPECT_FALSE(small.push(99));
    uint32_t v = 0;
    EXPECT_TRUE(small.pop(v));
    EXPECT_EQ(v, 0u);

    // 200000 values through 64 slots wrap the queue thousands of times.
    engine::SpscQueue<uint32_t, 64> q;
    constexpr uint32_t kCount = 200000;
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        // The value advances only after a successful push, so a refused one is offered again and
        // not lost.
        for (uint32_t i = 1; i <= kCount && !stop;)
            if (q.push(i)) ++i;
    });
    uint32_t expected = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (expected <= kCount && std::chrono::steady_clock::now() < deadline) {
        if (!q.pop(v)) continue;
        // Leaving early keeps expected below kCount + 1, which fails the final check.
        if (v != expected) break;
        ++expected;
    }
    // If the reader left early, the producer would keep retrying against a full queue; the flag
    // lets it finish so that join returns.
    stop = true;
    producer.join();
    EXPECT_EQ(expected, kCount + 1) << "values lost, repeated or out of order, or timed out";
}

}  // namespace
