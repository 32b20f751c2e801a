// The synthesised clips: audible, within full scale, seamless where they loop, quiet at the
// ends where they do not, and the same samples every time they are made, whether up front or
// when first needed.

#include "scenes/sound_recipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/resources.h"

using engine::AudioClip;
namespace synth = engine::synth;
namespace sounds = game::sounds;

namespace {

struct ChannelStats {
    double rms = 0;
    float peak = 0;
    bool finite = true;
    double bigStep = 0;  ///< 99.9th percentile of |s[i] - s[i-1]|
    double bigBend = 0;  ///< 99.9th percentile of |s[i+1] - 2 s[i] + s[i-1]|
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const size_t k = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return v[k];
}

ChannelStats stats(const AudioClip& c, int channel) {
    ChannelStats s;
    double sum = 0;
    std::vector<double> steps, bends;
    for (int i = 0; i < c.frames(); ++i) {
        const float v = c.sample(i, channel);
        s.finite &= std::isfinite(v);
        s.peak = std::max(s.peak, std::fabs(v));
        sum += double(v) * v;
        if (i > 0) steps.push_back(std::fabs(v - c.sample(i - 1, channel)));
        if (i > 0 && i + 1 < c.frames())
            bends.push_back(
                std::fabs(c.sample(i + 1, channel) - 2.0 * v + c.sample(i - 1, channel)));
    }
    s.rms = std::sqrt(sum / c.frames());
    s.bigStep = percentile(std::move(steps), 0.999);
    s.bigBend = percentile(std::move(bends), 0.999);
    return s;
}

TEST(Synth, EveryClipIsAudibleWithinFullScaleAndSeamlessWhereItLoops) {
    for (const synth::ClipRecipe& r : sounds::recipes()) {
        SCOPED_TRACE(r.name);
        const auto clip = r.make();
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), r.name);
        EXPECT_EQ(clip->sampleRate(), AudioClip::kSampleRate);
        ASSERT_GT(clip->frames(), 100);
        const int n = clip->frames();
        for (int ch = 0; ch < clip->channels(); ++ch) {
            SCOPED_TRACE(testing::Message() << "channel " << ch);
            const ChannelStats s = stats(*clip, ch);
            ASSERT_TRUE(s.finite);
            EXPECT_LE(s.peak, 0.95f) << "leaves headroom for the mix";
            EXPECT_GT(s.peak, 0.2f);
            EXPECT_GT(s.rms, 0.005) << "not silent";
            auto at = [&](int i) { return double(clip->sample((i + n) % n, ch)); };
            if (r.loop) {
                // Running from the end into the start is no bigger a step, and no sharper a
                // bend, than the clip already makes: value and slope carry over the seam.
                EXPECT_LE(std::fabs(at(0) - at(-1)), s.bigStep + 1e-4) << at(-1) << " -> " << at(0);
                EXPECT_LE(std::fabs(at(1) - 2 * at(0) + at(-1)), s.bigBend + 1e-4);
                EXPECT_LE(std::fabs(at(0) - 2 * at(-1) + at(-2)), s.bigBend + 1e-4);
            } else {
                // A one-shot starts and stops without a click.
                EXPECT_LT(std::fabs(at(0)), 0.02);
                EXPECT_LT(std::fabs(at(-1)), 0.02);
            }
        }
    }
}

TEST(Synth, ClipsHaveTheirIntendedLengths) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {sounds::kClick, 0.01, 0.1},      {sounds::kMenuMusic, 15.0, 17.0},
        {sounds::kIndicator, 0.69, 0.71}, {sounds::kStartEngine, 1.0, 3.0},
        {sounds::kThunder, 2.0, 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Resources res;
        game::registerSounds(res);
        const auto clip = res.load<AudioClip>(c.name);
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
    }
}

TEST(Synth, SameSamplesEveryTimeInAnyOrder) {
    // Made forwards and then backwards: no clip may draw on state another clip left behind.
    const auto all = sounds::recipes();
    std::vector<std::shared_ptr<AudioClip>> forwards;
    for (const synth::ClipRecipe& r : all) forwards.push_back(r.make());
    for (size_t i = all.size(); i-- > 0;) {
        SCOPED_TRACE(all[i].name);
        const auto again = all[i].make();
        EXPECT_EQ(again->channels(), forwards[i]->channels());
        EXPECT_TRUE(again->samples() == forwards[i]->samples());
    }
}

TEST(Synth, EveryClipIsANamedAssetMadeOnceOnFirstLoadItsSamplesWhenFirstNeeded) {
    engine::Resources res;
    game::registerSounds(res);
    for (const synth::ClipRecipe& r : sounds::recipes()) {
        SCOPED_TRACE(r.name);
        const auto clip = res.load<AudioClip>(r.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), r.name);
        EXPECT_EQ(res.load<AudioClip>(r.name), clip) << "shared, not made again";
        EXPECT_FALSE(clip->hasSamples()) << "nothing has sounded it yet";
        EXPECT_EQ(clip->frames(), r.frames());
    }
    EXPECT_EQ(res.load<AudioClip>("no such clip"), nullptr);
}

TEST(Synth, ClipMadeWhenFirstNeededIsTheClipMadeUpFront) {
    for (const synth::ClipRecipe& r : sounds::recipes()) {
        SCOPED_TRACE(r.name);
        const auto upFront = r.make();
        const auto later = r.deferred();
        // Its shape is known before any sample is: sources time their ends by it.
        EXPECT_EQ(later->madeSamples(), nullptr);
        EXPECT_EQ(later->channels(), upFront->channels());
        EXPECT_EQ(later->frames(), upFront->frames());
        EXPECT_EQ(later->channels(), r.channels);
        EXPECT_EQ(later->frames(), r.frames());
        EXPECT_EQ(later->loopStart(), upFront->loopStart());
        EXPECT_EQ(later->loopEnd(), upFront->loopEnd());
        EXPECT_FALSE(later->hasSamples());
        EXPECT_TRUE(later->samples() == upFront->samples()) << "the same sound, sample for sample";
        EXPECT_TRUE(later->hasSamples());
        EXPECT_EQ(later->madeSamples(), later->samples().data());
    }
}

}  // namespace
