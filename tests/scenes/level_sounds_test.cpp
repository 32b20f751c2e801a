// A level synthesises only the sounds it plays: with a device that mixes them, what the
// weather and the time of day never sound keeps its samples unmade, and each clip that does
// sound is made before the audio thread gets it.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "rules/game_constants.h"
#include "scenes/game_content.h"
#include "tests/support/card_like_device.h"
#include "tests/support/shipped_content.h"

namespace {

TEST(LevelSounds, OnlyTheClipsTheLevelSoundsAreSynthesised) {
    struct Case {
        const char* what;
        int weather, daynight;
        std::map<std::string, bool> made;  ///< clip: whether its samples exist after the start
    };
    namespace s = engine::synth;
    namespace c = game::codes;
    const Case cases[] = {
        {"sunny day",
         c::kWeatherSunny,
         c::kDay,
         {{s::kEngineLoop, true},
          {s::kStartEngine, true},
          {s::kRain, false},
          {s::kThunder, false},
          {s::kNightAmbience, false},
          {s::kSiren, false},
          {s::kMenuMusic, true}}},
        {"rainy night",
         c::kWeatherRain,
         c::kNight,
         {{s::kEngineLoop, true}, {s::kRain, true}, {s::kNightAmbience, true}, {s::kSiren, false}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        game::GameContent content;
        engine::Engine eng;
        eng.store().setInt(game::keys::kWeather, k.weather);
        eng.store().setInt(game::keys::kDayNight, k.daynight);
        std::string error;
        ASSERT_TRUE(testing_support::launchLikeTheProgram(eng, content, 1, 1, error)) << error;
        int withoutSamples = 0;
        auto& mixer = eng.service<engine::AudioMixer>();
        mixer.setDevice(std::make_unique<testing_support::CardLikeDevice>(withoutSamples));
        eng.loadFirstScene(game::scenes::kGameplay);
        while (eng.time().time < 6.0) eng.frame(1.0 / 60);
        mixer.finishPrefetching();
        for (const auto& [name, made] : k.made)
            EXPECT_EQ(eng.resources().load<engine::AudioClip>(name)->hasSamples(), made) << name;
        EXPECT_EQ(withoutSamples, 0) << "every clip sounded had its samples";
        mixer.setDevice(nullptr);
    }
}

}  // namespace
