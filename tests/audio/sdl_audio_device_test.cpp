// The SDL output end to end, on SDL's file-writing driver: what the audio thread mixed lands
// in a raw file we read back, and finished clips come back to their sources.

#include "engine/platform/sdl_audio_device.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "tests/audio/audio_test_clips.h"
#include "tests/support/headless_engine.h"

using engine::AudioSource;
using engine::SdlAudioDevice;
using testing_support::constantClip;

namespace {

class SdlOutput : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        file_ = std::filesystem::temp_directory_path() /
                ("switchback_audio_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        loadScene("Test", [](engine::Scene&) {});
    }
    void TearDown() override {
        eng().service<engine::AudioMixer>().setDevice(nullptr);
        std::filesystem::remove(file_);
    }

    /// Opens the device into the mixer; the test stops when there is no SDL audio at all.
    SdlAudioDevice* openDevice() {
        auto device = SdlAudioDevice::open();
        if (!device) return nullptr;
        SdlAudioDevice* raw = device.get();
        eng().service<engine::AudioMixer>().setDevice(std::move(device));
        return raw;
    }

    /// Runs frames at about real time until `done`, for at most 5 s of wall time.
    template <class Done>
    bool runUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::vector<float> readOutput() const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

    std::filesystem::path file_;
};

TEST_F(SdlOutput, AudioThreadMixesTheSourcesAtTheirLevel) {
    // A clip with its samples, and one whose samples are made only when it first sounds: the
    // audio thread hears both the same.
    struct Case {
        const char* what;
        bool deferred;
    };
    for (const Case& c : {Case{"made up front", false}, Case{"made when first sounded", true}}) {
        SCOPED_TRACE(c.what);
        SdlAudioDevice* device = openDevice();
        ASSERT_NE(device, nullptr) << "SDL's disk audio driver should always open";
        std::atomic<int> made{0};
        auto& s = scene().CreateGameObject("hum").AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.loop = true;
        s.clip = c.deferred ? testing_support::deferredConstantClip(0.05, 0.25f, made)
                            : constantClip(0.05, 0.25f);
        s.panStereo = -0.5f;
        s.Play();
        ASSERT_TRUE(runUntil([&] {
            return device->framesMixed() >= engine::AudioClip::kSampleRate / 4;
        })) << "the audio thread did not run";
        eng().service<engine::AudioMixer>().setDevice(
            nullptr);  // closes the output and flushes the file
        EXPECT_EQ(made, c.deferred ? 1 : 0);

        const std::vector<float> out = readOutput();
        ASSERT_GE(out.size(), size_t(engine::AudioClip::kSampleRate / 4));
        size_t atLevel = 0;
        for (size_t i = 0; i + 1 < out.size(); i += 2) {
            ASSERT_LE(std::fabs(out[i]), 1.0f);
            if (std::fabs(out[i] - 0.25f) < 1e-4f && std::fabs(out[i + 1] - 0.125f) < 1e-4f)
                ++atLevel;
        }
        EXPECT_GT(atLevel, out.size() / 4)
            << "most of the output is the looping clip, half as loud on the right";
        scene().Destroy(s.gameObject());
        step();
        std::filesystem::remove(file_);
    }
}

TEST_F(SdlOutput, ClipThatEndsOnTheAudioThreadStopsItsSource) {
    SdlAudioDevice* device = openDevice();
    ASSERT_NE(device, nullptr);
    auto& s = scene().CreateGameObject("beep").AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = constantClip(0.1, 0.25f);
    s.Play();
    s.PlayOneShot(constantClip(0.05, 0.1f));
    EXPECT_TRUE(runUntil([&] { return !s.isPlaying() && s.oneShotsPlaying() == 0; }));
    EXPECT_GE(device->framesMixed(), engine::AudioClip::kSampleRate / 10)
        << "not before the clip could have played";
    EXPECT_EQ(device->endsDropped(), 0);
}

}  // namespace
