// Audio sources driven through the engine's frames against the null device: when they play,
// when they stop, what reaches the mix, and which clips get their samples made.

#include "engine/audio/audio_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/null_audio_device.h"
#include "tests/audio/audio_test_clips.h"
#include "tests/support/card_like_device.h"
#include "tests/support/headless_engine.h"

using engine::AudioSource;
using testing_support::constantClip;
using testing_support::deferredConstantClip;

namespace {

constexpr int kHalfSecond = 30;  ///< frames of 1/60 s in a 0.5 s clip

class Sources : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Test", [](engine::Scene&) {});
    }

    engine::AudioMixer& mixer() { return eng().service<engine::AudioMixer>(); }
    engine::NullAudioDevice& device() {
        auto* d = dynamic_cast<engine::NullAudioDevice*>(&mixer().device());
        if (!d) ADD_FAILURE() << "the mixer should start with the null device";
        return *d;
    }

    AudioSource& addSource(std::shared_ptr<const engine::AudioClip> clip, bool playOnEnable = false,
                           bool loop = false, const std::string& name = "source") {
        auto& s = scene().CreateGameObject(name).AddComponent<AudioSource>();
        s.playOnAwake = playOnEnable;
        s.loop = loop;
        s.clip = std::move(clip);
        return s;
    }

    /// Frames run until the source stops; fails when it still plays after `limit`.
    int framesUntilStopped(AudioSource& s, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (!s.isPlaying()) return i;
        }
        ADD_FAILURE() << "still playing after " << limit << " frames";
        return limit + 1;
    }

    /// Renders a block of the current mix by hand; the frame clock no longer moves the voices.
    std::vector<float> renderBlock(int frames = 256) {
        device().followFrameTime = false;
        return device().render(frames);
    }
};

TEST_F(Sources, SwitchingOnStartsOnlySourcesThatPlayOnEnableAndSwitchingOffStops) {
    struct Case {
        const char* what;
        bool playOnEnable;
        bool byObject;  ///< SetActive on the object, else the component's enabled flag
    };
    const Case cases[] = {
        {"play on enable, component", true, false},
        {"play on enable, object", true, true},
        {"no play on enable, component", false, false},
        {"no play on enable, object", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource& s = addSource(constantClip(0.5, 0.2f), c.playOnEnable, true, c.what);
        auto switchTo = [&](bool on) {
            if (c.byObject)
                s.gameObject().SetActive(on);
            else
                s.setEnabled(on);
        };
        // The clip is set after AddComponent, as a scene builder does: it still plays on enable.
        step();
        EXPECT_EQ(s.isPlaying(), c.playOnEnable);
        switchTo(false);
        EXPECT_FALSE(s.isPlaying());
        step();
        EXPECT_EQ(mixer().voicesSubmitted(), 0) << "a switched-off source leaves the mix";
        switchTo(true);
        EXPECT_EQ(s.isPlaying(), c.playOnEnable);
        step();
        EXPECT_EQ(mixer().voicesSubmitted(), c.playOnEnable ? 1 : 0);
        scene().Destroy(s.gameObject());
        step();
    }
}

TEST_F(Sources, PlayOnASwitchedOffSourceIsIgnored) {
    AudioSource& s = addSource(constantClip(0.5, 0.2f));
    s.setEnabled(false);
    s.Play();
    s.PlayOneShot(constantClip(0.1, 0.2f));
    step();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(mixer().voicesSubmitted(), 0);
}

TEST_F(Sources, ClipEndsUnlessItLoopsWhateverThePitchAndTimeScale) {
    struct Case {
        float pitch;
        bool loop;
        float timeScale;
        int frames;  ///< until it stops; 0: still playing after 4 s
    };
    const Case cases[] = {
        {1.0f, false, 1.0f, kHalfSecond},
        {2.0f, false, 1.0f, kHalfSecond / 2},
        {0.5f, false, 1.0f, kHalfSecond * 2},
        // Audio runs on real time: the game-over slow motion does not stretch the sounds.
        {1.0f, false, 0.01f, kHalfSecond},
        {1.0f, true, 1.0f, 0},
        {2.0f, true, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pitch " << c.pitch << " loop " << c.loop << " time scale " << c.timeScale);
        eng().time().timeScale = c.timeScale;
        AudioSource& s = addSource(constantClip(0.5, 0.2f), false, c.loop);
        s.pitch = c.pitch;
        s.Play();
        if (c.frames > 0) {
            EXPECT_NEAR(framesUntilStopped(s), c.frames, 1);
            step();
            EXPECT_EQ(mixer().voicesSubmitted(), 0);
        } else {
            step(240);
            EXPECT_TRUE(s.isPlaying());
            EXPECT_EQ(device().soundingVoices(), 1);
        }
        scene().Destroy(s.gameObject());
        step();
    }
}

TEST_F(Sources, PlayRestartsAndPauseHoldsThePlace) {
    AudioSource& s = addSource(constantClip(0.5, 0.2f));
    s.Play();
    step(20);
    s.Play();  // from the beginning again
    EXPECT_NEAR(framesUntilStopped(s), kHalfSecond, 1);

    s.Play();
    step(10);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    step(120);
    EXPECT_EQ(device().soundingVoices(), 0);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(framesUntilStopped(s), kHalfSecond - 10, 1) << "goes on from where it was paused";

    s.Play();
    step(5);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    step();
    EXPECT_EQ(mixer().voicesSubmitted(), 0);
}

TEST_F(Sources, MutedSourcePlaysOnSilently) {
    AudioSource& loud = addSource(constantClip(0.5, 0.2f), false, false, "loud");
    AudioSource& muted = addSource(constantClip(0.5, 0.2f), false, false, "muted");
    muted.mute = true;
    loud.Play();
    muted.Play();
    step();
    const std::vector<float> both = renderBlock();
    loud.Stop();
    step();
    const std::vector<float> mutedOnly = renderBlock();
    EXPECT_NEAR(both[100], 0.2f, 1e-4f) << "only the loud source is heard";
    EXPECT_EQ(*std::max_element(mutedOnly.begin(), mutedOnly.end()), 0.0f);
    EXPECT_TRUE(muted.isPlaying());

    // Muted time still counts: the muted clip ends when it would have ended aloud.
    device().followFrameTime = true;
    muted.Play();
    EXPECT_NEAR(framesUntilStopped(muted), kHalfSecond, 1);
}

TEST_F(Sources, OneShotsOverlapEachOtherAndTheClip) {
    AudioSource& s = addSource(constantClip(2.0, 0.1f), false, true);
    s.Play();
    s.PlayOneShot(constantClip(0.5, 0.2f));
    s.PlayOneShot(constantClip(0.5, 0.2f), 0.5f);
    step(10);
    s.PlayOneShot(constantClip(0.5, 0.2f));
    EXPECT_EQ(s.oneShotsPlaying(), 3);
    step();
    const std::vector<float> mix = renderBlock();
    EXPECT_NEAR(mix[0], 0.1f + 0.2f + 0.1f + 0.2f, 1e-4f) << "the clip and three one-shots sum";
    device().followFrameTime = true;
    step(kHalfSecond - 10);
    EXPECT_EQ(s.oneShotsPlaying(), 1) << "the two early one-shots ended, the later one plays on";
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_EQ(s.oneShotsPlaying(), 0) << "Stop silences one-shots too";
}

TEST_F(Sources, VolumePanAndMasterScaleTheMix) {
    struct Case {
        const char* what;
        float volume, pan, master;
        bool masterMute;
        float left, right;
    };
    const Case cases[] = {
        {"full", 1.0f, 0.0f, 1.0f, false, 0.4f, 0.4f},
        {"half volume", 0.5f, 0.0f, 1.0f, false, 0.2f, 0.2f},
        {"panned left", 1.0f, -1.0f, 1.0f, false, 0.4f, 0.0f},
        {"half right", 1.0f, 0.5f, 1.0f, false, 0.2f, 0.4f},
        {"master at a quarter", 1.0f, 0.0f, 0.25f, false, 0.1f, 0.1f},
        {"master muted", 1.0f, 0.0f, 1.0f, true, 0.0f, 0.0f},
        {"volume out of range is clamped", 3.0f, 0.0f, 1.0f, false, 0.4f, 0.4f},
    };
    AudioSource& s = addSource(constantClip(1.0, 0.4f), false, true);
    s.Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.volume = c.volume;
        s.panStereo = c.pan;
        mixer().masterVolume = c.master;
        mixer().mute = c.masterMute;
        step();
        renderBlock();  // the gains glide to their new values over one block
        const std::vector<float> mix = renderBlock();
        EXPECT_NEAR(mix[0], c.left, 1e-4f);
        EXPECT_NEAR(mix[1], c.right, 1e-4f);
        EXPECT_TRUE(s.isPlaying()) << "master mute keeps the sources' state";
    }
}

TEST_F(Sources, PlacedSourcesFadeWithDistanceAndSitToTheirSide) {
    // The listener at the origin looks down its forward axis; its right is +x.
    auto& ears = scene().CreateGameObject("camera").AddComponent<engine::AudioListener>();
    struct Case {
        const char* what;
        engine::Vec3 at;
        float blend;
        float left, right;
    };
    const float level = 0.4f;
    const Case cases[] = {
        {"inside the near distance", {0, 0, 0.5f}, 1.0f, level, level},
        {"twice the near distance", {0, 0, 4}, 1.0f, level / 2, level / 2},
        {"past the far distance it gets no fainter", {0, 0, 1000}, 1.0f, level / 50, level / 50},
        {"to the right", {2, 0, 0}, 1.0f, 0.0f, level},
        {"to the left", {-2, 0, 0}, 1.0f, level, 0.0f},
        {"half placed, far to the right", {4, 0, 0}, 0.5f, level * 0.75f * 0.5f, level * 0.75f},
        {"flat source ignores its place", {50, 0, 0}, 0.0f, level, level},
    };
    AudioSource& s = addSource(constantClip(1.0, level), false, true);
    s.minDistance = 2.0f;
    s.maxDistance = 100.0f;
    s.Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.spatialBlend = c.blend;
        s.transform().setPosition(c.at);
        step();
        renderBlock();  // the gains glide to their new values over one block
        const std::vector<float> mix = renderBlock();
        EXPECT_NEAR(mix[0], c.left, 1e-4f);
        EXPECT_NEAR(mix[1], c.right, 1e-4f);
    }
    // Without a listener a placed source is heard flat.
    ears.setEnabled(false);
    s.spatialBlend = 1.0f;
    s.transform().setPosition({0, 0, 40});
    step();
    renderBlock();
    EXPECT_NEAR(renderBlock()[0], level, 1e-4f);
}

TEST_F(Sources, LoudMixIsSoftClippedBelowFullScale) {
    for (int i = 0; i < 8; ++i)
        addSource(constantClip(1.0, 0.9f), false, true, "loud" + std::to_string(i)).Play();
    step();
    const std::vector<float> mix = renderBlock();
    for (float v : mix) {
        ASSERT_LE(std::fabs(v), 1.0f);
        ASSERT_GT(std::fabs(v), 0.99f) << "7.2 in is far into the clipping curve";
    }
}

TEST_F(Sources, NewClipStopsTheOldOne) {
    AudioSource& s = addSource(constantClip(1.0, 0.2f), false, true);
    s.Play();
    step();
    s.clip = constantClip(1.0, 0.3f);
    EXPECT_FALSE(s.isPlaying());
    step();
    EXPECT_EQ(mixer().voicesSubmitted(), 0);
    s.Play();
    step();
    EXPECT_NEAR(renderBlock()[0], 0.3f, 1e-4f);
}

TEST_F(Sources, DestroyedSourceLeavesTheMix) {
    AudioSource& s = addSource(constantClip(1.0, 0.2f), false, true);
    s.Play();
    s.PlayOneShot(constantClip(1.0, 0.2f));
    step();
    EXPECT_EQ(mixer().voicesSubmitted(), 2);
    scene().Destroy(s.gameObject());
    step(2);
    EXPECT_EQ(mixer().voicesSubmitted(), 0);
    EXPECT_EQ(device().soundingVoices(), 0);
}

TEST_F(Sources, SourceKeptAcrossASceneLoadPlaysOnWithoutRestarting) {
    // The menu music lives on an object kept across loads; the scene's other sounds go.
    auto& keep = addSource(testing_support::rampClip(engine::AudioClip::kSampleRate * 4), false,
                           true, "music");
    scene().DontDestroyOnLoad(keep.gameObject());
    addSource(constantClip(1.0, 0.2f), false, true, "rain").Play();
    keep.Play();
    step(30);
    eng().scenes().registerScene("Next", [](engine::Scene&) {});
    eng().scenes().LoadScene("Next");
    step(2);
    ASSERT_EQ(scene().Find("music"), &keep.gameObject());
    EXPECT_TRUE(keep.isPlaying());
    EXPECT_EQ(mixer().voicesSubmitted(), 1) << "the rain went with its scene";
    // 32 frames played of the 4 s ramp: the music is near 0.5 s in, not back at the start.
    const float at = renderBlock(1)[0];
    EXPECT_NEAR(at, 32.0f / 60.0f / 4.0f, 0.01f);
}

TEST_F(Sources, ClipsAreSynthesisedOnlyWhenADeviceMixesThem) {
    // Nobody hears the null device: a clip made on first need plays and ends on time unmade.
    std::atomic<int> made{0};
    AudioSource& s = addSource(deferredConstantClip(0.5, 0.2f, made));
    s.Play();
    EXPECT_NEAR(framesUntilStopped(s), kHalfSecond, 1);
    EXPECT_EQ(made, 0);
    // A block rendered by hand is mixed from real samples, made then.
    s.Play();
    step();
    EXPECT_NEAR(renderBlock()[0], 0.2f, 1e-4f);
    EXPECT_EQ(made, 1);

    // A clip asked for ahead waits for a device that mixes; that one gets every clip made
    // before it is handed over, each once however often it plays.
    std::atomic<int> aheadMade{0}, onPlayMade{0};
    auto ahead = deferredConstantClip(0.2, 0.1f, aheadMade);
    mixer().prefetch(ahead);
    step(3);
    EXPECT_EQ(aheadMade, 0);
    int withoutSamples = 0;
    mixer().setDevice(std::make_unique<testing_support::CardLikeDevice>(withoutSamples));
    mixer().finishPrefetching();
    EXPECT_TRUE(ahead->hasSamples()) << "made on a worker before anything played it";
    AudioSource& later = addSource(deferredConstantClip(0.2, 0.1f, onPlayMade), false, true);
    later.Play();
    later.PlayOneShot(ahead);
    step(20);
    later.Play();
    step(5);
    EXPECT_EQ(withoutSamples, 0);
    EXPECT_EQ(onPlayMade, 1);
    EXPECT_EQ(aheadMade, 1);
    mixer().setDevice(nullptr);
}

}  // namespace
