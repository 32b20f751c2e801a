/*
 * Edits interleaved float buffers in place, renders notes into them, and turns recipes into clips.
 * Both loop helpers expect frames beyond loopFrames, fold them into the start and cut the buffer
 * to the loop's length, so they belong after the layer is fully rendered.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/resources.h"

namespace engine::synth {

void normalize(std::vector<float>& buf, float peak) {
    float m = 0;
    for (float v : buf) m = std::max(m, std::fabs(v));
    // Silence has no peak to scale from, and dividing by it would not give a finite gain.
    if (m <= 0) return;
    const float g = peak / m;
    for (float& v : buf) v *= g;
}

void crossfadeLoop(std::vector<float>& buf, int channels, int loopFrames, int fadeFrames) {
    for (int i = 0; i < fadeFrames; ++i) {
        // The angle runs from just above 0 to just below a quarter turn, so the squares of both
        // weights sum to 1 at each step.
        const double x = (double(i) + 0.5) / fadeFrames * 1.5707963267948966;
        const float in = float(std::sin(x)), out = float(std::cos(x));
        for (int c = 0; c < channels; ++c) {
            float& head = buf[size_t(i * channels + c)];
            head = head * in + buf[size_t((loopFrames + i) * channels + c)] * out;
        }
    }
    buf.resize(size_t(loopFrames) * size_t(channels));
}

void wrapTail(std::vector<float>& buf, int channels, int loopFrames) {
    const size_t loop = size_t(loopFrames) * size_t(channels);
    // The modulo lets a tail longer than the loop wrap repeatedly: with a loop of 4 samples,
    // sample 9 lands on 1.
    for (size_t i = loop; i < buf.size(); ++i) buf[(i - loop) % loop] += buf[i];
    buf.resize(loop);
}

void mixInto(std::vector<float>& dst, const std::vector<float>& src, float gain) {
    for (size_t i = 0; i < dst.size() && i < src.size(); ++i) dst[i] += src[i] * gain;
}

void addNote(std::vector<float>& stereo, const Wavetable& w, const Note& n) {
    const int total = n.length + n.release;
    const int frames = int(stereo.size() / 2);
    Osc osc(n.hz);
    const float decay = n.decaySeconds > 0 ? decayPerFrame(n.decaySeconds) : 1.0f;
    float level = 1.0f;
    const float gl = n.gain * std::min(1.0f, 1.0f - n.pan),
                gr = n.gain * std::min(1.0f, 1.0f + n.pan);
    float held = 0;
    // A note reaching past the buffer's end is cut off there.
    for (int i = 0; i < total && n.start + i < frames; ++i) {
        float env = n.decayFloor + (1.0f - n.decayFloor) * level;
        level *= decay;
        if (i < n.attack) env *= float(i) / float(n.attack);
        // The release fades from the last level reached, even mid-attack: with length 100 and
        // release 50, frame 125 is at half of it.
        if (i < n.length)
            held = env;
        else
            env = held * (1.0f - float(i - n.length) / float(n.release));
        const float s = osc.next(w) * env;
        stereo[size_t(2 * (n.start + i))] += s * gl;
        stereo[size_t(2 * (n.start + i) + 1)] += s * gr;
    }
}

int ClipRecipe::frames() const {
    return framesFor(seconds);
}

std::shared_ptr<AudioClip> ClipRecipe::make() const {
    return std::make_shared<AudioClip>(name, channels, synthesise());
}

std::shared_ptr<AudioClip> ClipRecipe::deferred() const {
    // Only the length is worked out here; the function itself is passed on uncalled.
    return std::make_shared<AudioClip>(name, channels, frames(), synthesise);
}

void registerClips(Resources& resources, std::span<const ClipRecipe> recipes) {
    for (const ClipRecipe& r : recipes)
        resources.addAsset<AudioClip>(r.name, [&r] { return r.deferred(); });
}

}  // namespace engine::synth
