// Audio figures: the cost of synthesising every clip, and the audio thread's cost of
// mixing one block.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/figures.h"
#include "engine/audio/voice_renderer.h"
#include "scenes/sound_recipes.h"

namespace {

// Every clip the game can synthesise (each is made only when first sounded), made afresh each
// iteration.
void synth_all_clips_ms(benchmark::State& state) {
    size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        for (const engine::synth::ClipRecipe& r : game::sounds::recipes()) {
            auto clip = r.make();
            samples += clip->samples().size();
            benchmark::DoNotOptimize(clip->samples().data());
        }
    }
    if (samples == 0) state.SkipWithError("no samples made");
}
BENCHMARK(synth_all_clips_ms)->Unit(benchmark::kMillisecond);

// One 512-frame block (10.7 ms of sound) with 32 voices: the looping clips at assorted pitches,
// mono and stereo, one new snapshot a block as the game sends once a frame.
void audio_mix_32_voices_us(benchmark::State& state) {
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    for (const engine::synth::ClipRecipe& r : game::sounds::recipes())
        if (r.loop) clips.push_back(r.make());
    engine::MixSnapshot snapshot;
    snapshot.count = 32;
    for (int v = 0; v < 32; ++v) {
        engine::VoiceState& s = snapshot.voices[size_t(v)];
        s.id = uint32_t(v + 1);
        s.clip = clips[size_t(v) % clips.size()];
        s.pitch = 0.6f + 0.05f * float(v);
        s.loop = true;
        s.gainLeft = 0.05f;
        s.gainRight = 0.04f;
    }
    engine::VoiceRenderer renderer(engine::AudioClip::kSampleRate);
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        renderer.adopt(snapshot);
        renderer.render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    if (renderer.soundingVoices() != 32) state.SkipWithError("voices stopped");
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    if (peak <= 0.0f || peak >= 1.0f) state.SkipWithError("mix silent or out of range");
}
BENCHMARK(audio_mix_32_voices_us)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int c, char** v) {
    return bench::runFigures(c, v);
}
