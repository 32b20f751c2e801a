/*
 * Synthesises the game's sounds as float samples and ties each one to an asset name. Each
 * synthesise function fills a buffer from oscillators, noise and filters, normalises it and
 * returns it, with stereo ones interleaved left, right. The table in recipes() pairs each of these
 * functions with its name, loop flag, channel count and length in seconds, and these must agree
 * with the buffer the function builds. Both ways to a clip start from that table: registerSounds
 * passes it whole to the resources, while the make functions look up one row by name and build its
 * clip at once. The functions share no state, so each can be changed on its own.
 */
#include "scenes/sound_recipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"

namespace game::sounds {

namespace {

using engine::synth::addNote;
using engine::synth::BandPass;
using engine::synth::ClipRecipe;
using engine::synth::crossfadeLoop;
using engine::synth::decayPerFrame;
using engine::synth::framesFor;
using engine::synth::HighPass;
using engine::synth::kRate;
using engine::synth::kTwoPi;
using engine::synth::LowPass;
using engine::synth::mixInto;
using engine::synth::Noise;
using engine::synth::normalize;
using engine::synth::Note;
using engine::synth::Osc;
using engine::synth::phaseOf;
using engine::synth::phaseStep;
using engine::synth::Wavetable;
using engine::synth::wrapTail;

std::vector<float> synthesiseClick() {
    const int n = framesFor(0.03);
    std::vector<float> out(static_cast<size_t>(n));
    Noise noise(0x51c4u);
    HighPass hp(3000);
    const Wavetable sine{1.0f};
    Osc tone(2400);
    const float toneDecay = decayPerFrame(0.004), snapDecay = decayPerFrame(0.0015);
    float te = 1, se = 1;
    for (int i = 0; i < n; ++i) {
        // Ramps up over the first 24 frames, so the first sample is zero and the sound does not
        // start with a jump.
        const float attack = std::min(1.0f, float(i) / 24.0f);
        out[size_t(i)] = attack * (0.7f * tone.next(sine) * te + 0.5f * hp(noise.bipolar()) * se);
        te *= toneDecay;
        se *= snapDecay;
    }
    normalize(out, 0.6f);
    return out;
}

// Builds a loop that needs no cross-fade: in 0.5 s the 400 Hz tone makes 200 cycles and the 500 Hz
// tone 250, so both end where they began. A new pitch or length must keep these counts whole.
std::vector<float> synthesiseHorn() {
    // Two pitches a major third apart, both whole numbers of cycles in the loop.
    const int loop = framesFor(0.5), warm = framesFor(0.1);
    std::vector<float> out(static_cast<size_t>(loop));
    const Wavetable reed{1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.14f, 0.12f};
    Osc low(400), high(500);
    LowPass lp(2500);
    // Starts 0.1 s early and throws those frames away, so the low-pass filter has settled before
    // the first stored sample. Without this the start of the loop would carry the filter's run-in
    // and not match its end. The warm-up is itself 40 and 50 whole cycles.
    for (int i = -warm; i < loop; ++i) {
        const float s = lp(0.5f * low.next(reed) + 0.45f * high.next(reed));
        if (i >= 0) out[size_t(i)] = s;
    }
    normalize(out, 0.55f);
    return out;
}

// Makes the periodic firing tone and the noise apart, because only the noise needs a cross-fade,
// then mixes them.
std::vector<float> synthesiseEngineLoop() {
    // Firing at 35 Hz (idle) with its harmonics and a 5 Hz lope: all whole numbers of cycles
    // per second, so the one-second loop is periodic. A breath of filtered noise on top is
    // cross-faded round the seam.
    const int loop = framesFor(1.0), fade = framesFor(0.2);
    const Wavetable firing{1.0f, 0.8f,  0.6f,  0.7f, 0.35f, 0.3f,
                           0.2f, 0.25f, 0.12f, 0.1f, 0.08f, 0.06f};
    const Wavetable sine{1.0f};
    Osc base(35), lope(5);
    std::vector<float> out(static_cast<size_t>(loop));
    for (int i = 0; i < loop; ++i)
        out[size_t(i)] = base.next(firing) * (1.0f + 0.15f * lope.next(sine));
    // Both layers are brought to the same level before mixing, so the 0.15 below is the noise's
    // real share whatever the filters did to its loudness.
    normalize(out, 1.0f);

    // Holds one loop plus the 0.2 s that the cross-fade uses up. The 35 Hz pulse makes whole
    // cycles in one second, so the extra frames pulse in step with the loop's start that they are
    // blended with.
    std::vector<float> breath(size_t(loop + fade));
    Noise noise(0xe61eu);
    LowPass lp(700);
    Osc pulse(35);
    for (size_t i = 0; i < breath.size(); ++i)
        breath[i] = lp(noise.bipolar()) * (0.6f + 0.4f * pulse.next(sine));
    normalize(breath, 1.0f);
    crossfadeLoop(breath, 1, loop, fade);
    mixInto(out, breath, 0.15f);
    normalize(out, 0.6f);
    return out;
}

// Sounds for 0.45 s and leaves the rest of the second at the zeros the vector was created with.
// The loop's seam therefore joins silence to the beep's zero first sample, and the tone need not
// fit the loop in whole cycles.
std::vector<float> synthesiseReverseBeeper() {
    const int loop = framesFor(1.0), beep = framesFor(0.45), edge = framesFor(0.004);
    std::vector<float> out(static_cast<size_t>(loop));
    // Odd harmonics at about 1, 1/3 and 1/5, the start of a square wave's series.
    const Wavetable square{1.0f, 0.0f, 0.33f, 0.0f, 0.2f};
    Osc tone(1200);
    for (int i = 0; i < beep; ++i) {
        // The smallest of three values: full level, a 4 ms rise from the start and a 4 ms fall to
        // the end. It is zero at i = 0 and again at i = beep - 1, which keeps both edges free of
        // clicks.
        const float env =
            std::min({1.0f, float(i) / float(edge), float(beep - 1 - i) / float(edge)});
        out[size_t(i)] = tone.next(square) * env;
    }
    normalize(out, 0.5f);
    return out;
}

// Layers filtered noise, a metallic clank and a falling thump, each with its own decay, so that
// the noise goes first and the clank rings longest.
std::vector<float> synthesiseCrash() {
    const int n = framesFor(1.2);
    std::vector<float> out(static_cast<size_t>(n));
    Noise noise(0xc4a5u);
    LowPass body(4000);
    const Wavetable sine{1.0f};
    // These pitches are not multiples of one another, so they are heard as struck metal and not as
    // one note.
    Osc clank[] = {Osc(310), Osc(720), Osc(1130), Osc(1810)};
    const float burstDecay = decayPerFrame(0.12), clankDecay = decayPerFrame(0.25),
                thumpDecay = decayPerFrame(0.2), sweepDecay = decayPerFrame(0.05);
    float be = 1, ce = 1, te = 1, sweep = 1;
    // Phase in cycles, added up frame by frame. Computing it as frequency times time would bend
    // the pitch wrongly, since the frequency changes as the sound goes on.
    double thumpPhase = 0;
    const int attack = framesFor(0.001);
    for (int i = 0; i < n; ++i) {
        const float a = std::min(1.0f, float(i) / float(attack));
        float s = body(noise.bipolar()) * be * 1.2f;
        float metal = 0;
        for (Osc& o : clank) metal += o.next(sine);
        s += 0.15f * metal * ce;
        // The thump falls from 120 Hz to 40 Hz as it dies away.
        thumpPhase += (40.0 + 80.0 * sweep) / kRate;
        s += float(std::sin(kTwoPi * thumpPhase)) * te;
        out[size_t(i)] = s * a;
        be *= burstDecay;
        ce *= clankDecay;
        te *= thumpDecay;
        sweep *= sweepDecay;
    }
    // The last 50 ms fade to nothing.
    const int tail = framesFor(0.05);
    // Counts back from the last frame, which is multiplied by zero, so the clip ends in silence
    // however much of the decays is left.
    for (int i = 0; i < tail; ++i) out[size_t(n - 1 - i)] *= float(i) / float(tail);
    normalize(out, 0.9f);
    return out;
}

// Runs each ear separately with its own noise seed and fresh filters; sharing either would tie the
// two sides together and narrow the sound.
std::vector<float> synthesiseRain() {
    // Band-limited hiss with the patter of drops, different in each ear.
    const int loop = framesFor(4.0), fade = framesFor(0.3);
    std::vector<float> out(size_t(loop + fade) * 2);
    for (int c = 0; c < 2; ++c) {
        Noise noise(0x7a1u + uint32_t(c) * 7919u);
        LowPass top(6000);
        HighPass bottom(400);
        BandPass drops(3200, 0.35f);
        for (int i = 0; i < loop + fade; ++i) {
            // The low-pass and high-pass together keep roughly the band from 400 Hz to 6000 Hz.
            const float hiss = bottom(top(noise.bipolar()));
            // About 300 drops a second in each ear.
            const float hit = noise.unit() < 300.0f / kRate ? noise.bipolar() * 4.0f : 0.0f;
            out[size_t(2 * i + c)] = 0.5f * hiss + drops(hit);
        }
    }
    normalize(out, 1.0f);
    crossfadeLoop(out, 2, loop, fade);
    normalize(out, 0.45f);
    return out;
}

// The loop holds four joints of 0.8 s. The extra 0.2 s for the cross-fade ends before the next
// strike, due 0.3 s into a joint, so no clack starts inside the blend.
std::vector<float> synthesiseTrain() {
    // A passing train: low rumble with the clack-clack of wheels over rail joints, two axles a
    // car, one joint every 0.8 s.
    const int loop = framesFor(3.2), fade = framesFor(0.2);
    std::vector<float> out(static_cast<size_t>(loop + fade));
    Noise noise(0x7a2du);
    LowPass rumble1(90), rumble2(90);
    BandPass clack(900, 0.5f);
    float brown = 0, hit = 0;
    const float hitFall = decayPerFrame(0.05);
    for (int i = 0; i < loop + fade; ++i) {
        // Brown noise: a running sum of white noise. The factor 0.995 leaks a little away each
        // frame, so the sum cannot drift off without limit.
        brown = 0.995f * brown + 0.05f * noise.bipolar();
        const int inJoint = i % framesFor(0.8);
        // Strikes 0.3 s and 0.42 s into each joint, one for each axle. The test for equality is
        // enough because i goes up by one and so lands on every frame. A strike resets the level
        // to 1, whatever is left of the one before.
        if (inJoint == framesFor(0.3) || inJoint == framesFor(0.42)) hit = 1.0f;
        hit *= hitFall;
        out[size_t(i)] = 2.0f * rumble2(rumble1(brown)) + clack(noise.bipolar() * hit * 3.0f);
    }
    normalize(out, 1.0f);
    crossfadeLoop(out, 1, loop, fade);
    normalize(out, 0.6f);
    return out;
}

// Builds rumble and crackle in separate buffers, so that each can be normalised before the crackle
// goes in at half level.
std::vector<float> synthesiseThunder() {
    const int n = framesFor(5.0);
    Noise noise(0x7b0du);
    // Rumble: heavily filtered brown noise under a crack and two later swells.
    std::vector<float> rumble(static_cast<size_t>(n));
    LowPass lp1(120), lp2(120);
    float brown = 0;
    struct Swell {
        double at, rise, fall;
        float level;
    };
    // Each row gives start, rise time, fall and peak level. The second swell starts at 0.5 s and
    // peaks at 0.8 on reaching 0.8 s; at 0.65 s it is halfway up, at 0.4. The crackle has no such
    // delay and so comes before the first swell at 0.05 s.
    const Swell swells[] = {{0.05, 0.02, 0.4, 1.0f}, {0.5, 0.3, 1.2, 0.8f}, {1.6, 0.4, 1.5, 0.5f}};
    float swellLevel[3] = {0, 0, 0};
    float fall[3];
    for (int k = 0; k < 3; ++k) fall[k] = decayPerFrame(swells[k].fall);
    for (int i = 0; i < n; ++i) {
        brown = 0.995f * brown + 0.05f * noise.bipolar();
        const double t = double(i) / kRate;
        float env = 0;
        // Swells overlap, so their levels are summed. During the rise the level is worked out from
        // the time; after it, the last level is multiplied down frame by frame, which is why
        // swellLevel must outlive the frame.
        for (int k = 0; k < 3; ++k) {
            const Swell& s = swells[k];
            if (t < s.at) continue;
            if (t < s.at + s.rise)
                swellLevel[k] = s.level * float((t - s.at) / s.rise);
            else
                swellLevel[k] *= fall[k];
            env += swellLevel[k];
        }
        rumble[size_t(i)] = lp2(lp1(brown)) * env;
    }
    normalize(rumble, 1.0f);
    // Crackle: sparse sharp ticks in the first second, thinning out.
    std::vector<float> crackle(static_cast<size_t>(n));
    HighPass hp(1500);
    const int crackleEnd = framesFor(0.9);
    const float crackleDecay = decayPerFrame(0.3);
    float ce = 1;
    for (int i = 0; i < crackleEnd; ++i) {
        // The falling ce is used twice: here it makes ticks rarer, from about 900 a second at the
        // start, and on the next line it also makes them quieter.
        const float tick = noise.unit() < 900.0f / kRate * ce ? noise.bipolar() : 0.0f;
        crackle[size_t(i)] = hp(tick) * ce;
        ce *= crackleDecay;
    }
    normalize(crackle, 1.0f);
    std::vector<float> out = rumble;
    mixInto(out, crackle, 0.5f);
    const int tail = framesFor(0.3);
    for (int i = 0; i < tail; ++i) out[size_t(n - 1 - i)] *= float(i) / float(tail);
    normalize(out, 0.9f);
    return out;
}

// Works out the phase directly from the time, so no rounding error builds up over the loop. At t =
// 2 s the sine term is back to zero and 950 * 2 = 1900 whole cycles have passed.
std::vector<float> synthesiseSiren() {
    // Wails from 550 Hz up to 1350 Hz and back every 2 s. The sweep averages 950 Hz, a whole
    // number of cycles per loop, so the phase closes exactly.
    const double period = 2.0;
    const int loop = framesFor(period);
    std::vector<float> out(static_cast<size_t>(loop));
    const Wavetable tone{1.0f, 0.0f, 0.25f, 0.0f, 0.1f};
    for (int i = 0; i < loop; ++i) {
        const double t = double(i) / kRate;
        // Phase in cycles: the integral of 950 - 400 cos(2 pi t / period).
        const double cycles = 950.0 * t - 400.0 * period / kTwoPi * std::sin(kTwoPi * t / period);
        out[size_t(i)] = tone.at(phaseOf(cycles));
    }
    normalize(out, 0.5f);
    return out;
}

// Writes the chirps into a buffer 0.2 s longer than the loop and wraps that tail before adding the
// air, which has its own longer fade and is closed separately.
std::vector<float> synthesiseNightAmbience() {
    // Three crickets chirping at their own pace and place, over a faint breath of air.
    const int loop = framesFor(6.0), tail = framesFor(0.2), fade = framesFor(0.3);
    std::vector<float> out(size_t(loop + tail) * 2);
    const Wavetable sine{1.0f};
    struct Cricket {
        double hz, period;
        int pulses;
        float pan, level;
        uint32_t seed;
    };
    const Cricket crickets[] = {{4400, 0.62, 3, -0.6f, 0.5f, 11u},
                                {4700, 0.81, 4, 0.5f, 0.35f, 23u},
                                {5100, 1.07, 3, 0.1f, 0.25f, 37u}};
    const int pulseLength = framesFor(0.014), pulseGap = framesFor(1.0 / 30.0);
    for (const Cricket& c : crickets) {
        Noise jitter(c.seed);
        // The side a cricket leans towards keeps its full level and only the other is turned down.
        // For pan -0.6 and level 0.5, left gets 0.5 and right 0.5 * 0.4 = 0.2.
        const float gl = c.level * std::min(1.0f, 1.0f - c.pan),
                    gr = c.level * std::min(1.0f, 1.0f + c.pan);
        // Each wait is the cricket's period varied by up to about a tenth either way, so the three
        // never settle into a common rhythm. The pitch varies by about one percent per chirp, from
        // the same noise source.
        for (double t = 0; t < 6.0; t += c.period * (0.9 + 0.2 * jitter.unit())) {
            Osc carrier(c.hz * (0.99 + 0.02 * jitter.unit()));
            const int start = framesFor(t);
            for (int p = 0; p < c.pulses; ++p) {
                for (int i = 0; i < pulseLength; ++i) {
                    const int f = start + p * pulseGap + i;
                    // Keeps writes inside the buffer. With the present numbers the longest chirp,
                    // four pulses, lasts about 3 * 33 + 14 = 114 ms, so even one starting just
                    // before 6 s fits in the tail.
                    if (f >= loop + tail) break;
                    // Squared below, this half sine gives each pulse a smooth swell from zero and
                    // back, so the pulses do not click.
                    const float w = float(std::sin(3.141592653589793 * i / pulseLength));
                    const float s = carrier.next(sine) * w * w;
                    out[size_t(2 * f)] += s * gl;
                    out[size_t(2 * f + 1)] += s * gr;
                }
            }
        }
    }
    wrapTail(out, 2, loop);
    std::vector<float> air(size_t(loop + fade) * 2);
    for (int c = 0; c < 2; ++c) {
        Noise noise(0xa1u + uint32_t(c));
        LowPass lp(500);
        for (int i = 0; i < loop + fade; ++i) air[size_t(2 * i + c)] = lp(noise.bipolar());
    }
    normalize(air, 1.0f);
    crossfadeLoop(air, 2, loop, fade);
    mixInto(out, air, 0.04f);
    normalize(out, 0.35f);
    return out;
}

// Each click lasts at most 0.06 s, so the second is over by 0.41 s and the rest of the 0.7 s loop
// is silent, which hides the seam.
std::vector<float> synthesiseIndicator() {
    // One blink cycle: a tick as the lamp comes on and a lower tock as it goes off, 0.35 s apart.
    const int loop = framesFor(0.7);
    std::vector<float> out(static_cast<size_t>(loop));
    const Wavetable sine{1.0f};
    Noise noise(0x1d1cu);
    const int clickLength = framesFor(0.06), attack = framesFor(0.0003);
    const double starts[] = {0.0, 0.35};
    const double pitches[] = {2800, 2300};
    for (int k = 0; k < 2; ++k) {
        // Made anew for each click, so the tock starts from the same fresh state as the tick and
        // differs by its pitch, 2300 Hz against 2800 Hz, and its noise.
        Osc hi(pitches[k]), body(900);
        HighPass hp(2000);
        const float hiDecay = decayPerFrame(0.004), bodyDecay = decayPerFrame(0.01),
                    snapDecay = decayPerFrame(0.001);
        float he = 1, be = 1, se = 1;
        const int start = framesFor(starts[k]);
        for (int i = 0; i < clickLength && start + i < loop; ++i) {
            const float a = std::min(1.0f, float(i) / float(attack));
            out[size_t(start + i)] += a * (hi.next(sine) * he + 0.5f * body.next(sine) * be +
                                           0.3f * hp(noise.bipolar()) * se);
            he *= hiDecay;
            be *= bodyDecay;
            se *= snapDecay;
        }
    }
    normalize(out, 0.5f);
    return out;
}

// Two passes over one buffer: cranking up to 1.05 s, then the running engine added from 1.0 s. In
// the shared 50 ms the first fades out while the second fades in, so there is no gap between them.
std::vector<float> synthesiseStartEngine() {
    const int n = framesFor(1.8), crankEnd = framesFor(1.05), catchAt = framesFor(1.0);
    std::vector<float> out(static_cast<size_t>(n));
    Noise noise(0x57a7u);
    const Wavetable whineWave{1.0f, 0.4f, 0.2f, 0.1f};
    // The same harmonics as in synthesiseEngineLoop; change both together to keep the started
    // engine sounding like the idling one.
    const Wavetable firing{1.0f, 0.8f,  0.6f,  0.7f, 0.35f, 0.3f,
                           0.2f, 0.25f, 0.12f, 0.1f, 0.08f, 0.06f};
    const Wavetable sine{1.0f};
    LowPass grit(900);
    // Cranking: the starter's whine, dipping as each cylinder compresses (6.5 a second), and a
    // low thud on each stroke.
    Osc thud(70), load(6.5);
    const int stroke = framesFor(1.0 / 6.5);
    const float thudDecay = decayPerFrame(0.06);
    float te = 0;
    double whinePhase = 0;
    for (int i = 0; i < crankEnd; ++i) {
        if (i % stroke == 0) te = 1;
        // Goes between 0 and 1 at 6.5 Hz, the stroke rate, and moves the whine's pitch between 150
        // and 170 Hz and its loudness with it, so both sag together.
        const float dip = 0.5f + 0.5f * load.next(sine);
        whinePhase += (150.0 + 20.0 * dip) / kRate;
        float s = 0.25f * whineWave.at(phaseOf(whinePhase)) * (0.6f + 0.4f * dip);
        s += 0.6f * thud.next(sine) * te + 0.15f * grit(noise.bipolar()) * te;
        te *= thudDecay;
        const float fadeOut =
            i > catchAt ? 1.0f - float(i - catchAt) / float(crankEnd - catchAt) : 1.0f;
        const float fadeIn = std::min(1.0f, float(i) / float(framesFor(0.02)));
        out[size_t(i)] = s * fadeOut * fadeIn;
    }
    // The catch: the engine flares to about 85 Hz firing and settles to its 35 Hz idle.
    double phase = 0;
    const int rise = framesFor(0.05), fadeStart = framesFor(1.65);
    for (int i = catchAt; i < n; ++i) {
        // Time since the catch in units of 0.15 s. The curve x * exp(1 - x) is 0 at x = 0 and
        // peaks at 1 when x = 1, so the pitch starts at 35 Hz, reaches 35 + 50 = 85 Hz after 0.15
        // s, then sinks back towards 35 Hz.
        const double x = double(i - catchAt) / kRate / 0.15;
        phase += (35.0 + 50.0 * x * std::exp(1.0 - x)) / kRate;
        float env = std::min(1.0f, float(i - catchAt) / float(rise));
        // Fades the last 0.15 s out, as the engine would otherwise be cut off at full level.
        if (i >= fadeStart) env *= 1.0f - float(i - fadeStart) / float(n - fadeStart);
        out[size_t(i)] +=
            0.8f * firing.at(phaseOf(phase)) * env + 0.1f * grit(noise.bipolar()) * env;
    }
    normalize(out, 0.7f);
    return out;
}

std::vector<float> synthesiseMenuMusic() {
    // 120 beats a minute, eight bars of four: C, G, A minor, F, two bars each. A soft pad holds
    // the chords, the bass plucks each beat, and a flute-like lead plays eighth notes.
    constexpr double kBeat = 0.5;
    const int loop = framesFor(16.0), tail = framesFor(1.0);
    std::vector<float> out(size_t(loop + tail) * 2);
    // Equal temperament from A = 440 Hz at note 69, with 12 steps to the octave: note 45 is two
    // octaves lower, at 110 Hz.
    auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    struct Chord {
        int bass;
        int tones[3];
    };
    // One row for each two bars: the bass root, then three pad tones. The tones are inverted to
    // stay between 59 and 69, so the pad moves little from chord to chord.
    const Chord chords[] = {
        {36, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}}};
    const Wavetable padWave{1.0f, 0.3f, 0.15f, 0.05f};
    const Wavetable bassWave{1.0f, 0.5f, 0.2f};
    const Wavetable leadWave{1.0f, 0.0f, 0.2f, 0.0f, 0.05f};
    const float pans[] = {-0.35f, 0.0f, 0.35f};
    for (int c = 0; c < 4; ++c) {
        const Chord& chord = chords[c];
        for (int k = 0; k < 3; ++k) {
            Note pad;
            pad.start = framesFor(c * 8 * kBeat);
            pad.length = framesFor(8 * kBeat);
            pad.attack = framesFor(0.25);
            pad.release = framesFor(0.6);
            pad.hz = hz(chord.tones[k]);
            pad.gain = 0.12f;
            pad.pan = pans[k];
            addNote(out, padWave, pad);
        }
        // Root, root, fifth, root on each bar's beats.
        const int pattern[] = {0, 0, 7, 0};
        for (int b = 0; b < 8; ++b) {
            Note bass;
            bass.start = framesFor((c * 8 + b) * kBeat);
            bass.length = framesFor(0.45);
            bass.attack = framesFor(0.005);
            bass.release = framesFor(0.03);
            bass.hz = hz(chord.bass + pattern[b % 4]);
            bass.gain = 0.3f;
            bass.decaySeconds = 0.25;
            bass.decayFloor = 0.2f;
            addNote(out, bassWave, bass);
        }
    }
    // One entry for each eighth note, eight to a bar, with -1 where no new note starts.
    const int melody[64] = {76, -1, 79, 76, 74, 72, 74, -1, 72, 74, 76, 79, 76, -1, 74, -1,
                            74, -1, 71, 74, 79, -1, 74, 71, 74, 76, 74, 71, 67, -1, -1, -1,
                            72, -1, 76, 72, 81, 79, 76, -1, 72, 74, 76, 72, 69, -1, 71, 72,
                            77, -1, 76, 74, 72, -1, 69, 72, 74, 72, 69, 67, 72, -1, -1, -1};
    for (int i = 0; i < 64; ++i) {
        if (melody[i] < 0) continue;
        // A note takes over at most one following -1; any further ones are rests. The opening 76
        // therefore lasts two eighths, 0.5 s less the 0.03 s gap, or 0.47 s, and the 67 that ends
        // the fourth bar is followed by two eighths of rest.
        int eighths = 1;
        while (eighths < 2 && i + eighths < 64 && melody[i + eighths] < 0) ++eighths;
        Note lead;
        lead.start = framesFor(i * kBeat / 2);
        lead.length = framesFor(eighths * kBeat / 2 - 0.03);
        lead.attack = framesFor(0.008);
        lead.release = framesFor(0.04);
        lead.hz = hz(melody[i]);
        lead.gain = 0.22f;
        lead.pan = 0.25f;
        lead.decaySeconds = 0.3;
        lead.decayFloor = 0.6f;
        addNote(out, leadWave, lead);
    }
    wrapTail(out, 2, loop);
    normalize(out, 0.55f);
    return out;
}

}  // namespace

// The table is static, so the span and pointers into it stay valid after the return. A new sound
// needs a row here, with the seconds and channels its function really produces; the stereo rows
// are those with 2.
std::span<const ClipRecipe> recipes() {
    static constexpr ClipRecipe kRecipes[] = {
        {kClick, false, 1, 0.03, &synthesiseClick},
        {kHorn, true, 1, 0.5, &synthesiseHorn},
        {kEngineLoop, true, 1, 1.0, &synthesiseEngineLoop},
        {kReverseBeeper, true, 1, 1.0, &synthesiseReverseBeeper},
        {kCrash, false, 1, 1.2, &synthesiseCrash},
        {kRain, true, 2, 4.0, &synthesiseRain},
        {kThunder, false, 1, 5.0, &synthesiseThunder},
        {kSiren, true, 1, 2.0, &synthesiseSiren},
        {kNightAmbience, true, 2, 6.0, &synthesiseNightAmbience},
        {kIndicator, true, 1, 0.7, &synthesiseIndicator},
        {kStartEngine, false, 1, 1.8, &synthesiseStartEngine},
        {kMenuMusic, true, 2, 16.0, &synthesiseMenuMusic},
        {kTrain, true, 1, 3.2, &synthesiseTrain},
    };
    return kRecipes;
}

// Compares text, not pointers, row by row, so any string with the right characters finds its
// recipe.
const ClipRecipe* recipe(std::string_view name) {
    for (const ClipRecipe& r : recipes())
        if (name == r.name) return &r;
    return nullptr;
}

namespace {
// The name must have a row in recipes(), since the lookup is used without a null test. Taking a
// row out of the table therefore breaks the make function that asks for it.
std::shared_ptr<engine::AudioClip> made(const char* name) {
    return recipe(name)->make();
}
}  // namespace

// Like those below, goes through the table, so a clip made directly comes from the same recipe as
// the registered one.
std::shared_ptr<engine::AudioClip> makeClick() {
    return made(kClick);
}
std::shared_ptr<engine::AudioClip> makeHorn() {
    return made(kHorn);
}
std::shared_ptr<engine::AudioClip> makeEngineLoop() {
    return made(kEngineLoop);
}
std::shared_ptr<engine::AudioClip> makeReverseBeeper() {
    return made(kReverseBeeper);
}
std::shared_ptr<engine::AudioClip> makeCrash() {
    return made(kCrash);
}
std::shared_ptr<engine::AudioClip> makeRain() {
    return made(kRain);
}
std::shared_ptr<engine::AudioClip> makeThunder() {
    return made(kThunder);
}
std::shared_ptr<engine::AudioClip> makeSiren() {
    return made(kSiren);
}
std::shared_ptr<engine::AudioClip> makeNightAmbience() {
    return made(kNightAmbience);
}
std::shared_ptr<engine::AudioClip> makeIndicator() {
    return made(kIndicator);
}
std::shared_ptr<engine::AudioClip> makeStartEngine() {
    return made(kStartEngine);
}
std::shared_ptr<engine::AudioClip> makeMenuMusic() {
    return made(kMenuMusic);
}
std::shared_ptr<engine::AudioClip> makeTrain() {
    return made(kTrain);
}

}  // namespace game::sounds

namespace game {

// Passes on the whole table, so a row added to recipes() is registered with no change here.
void registerSounds(engine::Resources& resources) {
    engine::synth::registerClips(resources, sounds::recipes());
}

}  // namespace game
