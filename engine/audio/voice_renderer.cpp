#include "engine/audio/voice_renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
/// A cursor past the loop's end, brought back into [start, end).
double wrap(double cursor, int start, int end) {
    return double(start) + std::fmod(cursor - double(start), double(end - start));
}
}  // namespace

VoiceRenderer::VoiceRenderer(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : AudioClip::kSampleRate) {}

float VoiceRenderer::softClip(float x) {
    const float a = std::fabs(x);
    if (a <= kClipKnee) return x;
    // tanh above the knee, scaled so that slope and value join the straight part.
    const float headroom = 1.0f - kClipKnee;
    const float bent = kClipKnee + headroom * std::tanh((a - kClipKnee) / headroom);
    return x < 0 ? -bent : bent;
}

void VoiceRenderer::adopt(const MixSnapshot& snapshot) {
    int n = 0;
    int hint = 0;  // snapshots usually list voices in the same order as before
    const int count = std::clamp(snapshot.count, 0, MixSnapshot::kMaxVoices);
    for (int i = 0; i < count; ++i) {
        const VoiceState& s = snapshot.voices[size_t(i)];
        if (!s.clip || s.clip->frames() == 0 || s.id == 0) continue;
        Voice v;
        int found = -1;
        for (int k = 0; k < count_; ++k) {
            const int j = (hint + k) % count_;
            if (voices_[size_t(j)].id == s.id) {
                found = j;
                break;
            }
        }
        if (found >= 0) {
            v = voices_[size_t(found)];
            hint = found + 1;
        } else {
            // A new voice starts at its gain: a click must not fade in.
            v.id = s.id;
            v.gainLeft = s.paused ? 0.0f : s.gainLeft;
            v.gainRight = s.paused ? 0.0f : s.gainRight;
        }
        v.clip = s.clip.get();
        v.targetLeft = s.gainLeft;
        v.targetRight = s.gainRight;
        v.pitch = std::max(0.0f, s.pitch);
        v.loop = s.loop;
        v.paused = s.paused;
        const int end = v.loop ? v.clip->loopEnd() : v.clip->frames();
        if (v.cursor >= double(end)) {
            // The clip changed under a running id, or the loop was switched on or off.
            if (v.loop)
                v.cursor = wrap(v.cursor, v.clip->loopStart(), end);
            else
                v.ended = true;
        }
        next_[size_t(n++)] = v;
    }
    for (int i = 0; i < n; ++i) voices_[size_t(i)] = next_[size_t(i)];
    count_ = n;
    targetMaster_ = std::max(0.0f, snapshot.master);
}

template <int Channels>
void VoiceRenderer::mixVoice(Voice& v, const float* data, float* out, int frames) {
    // A loop runs to its end point and goes back to its start point; otherwise the clip plays
    // to its last frame.
    const int length = v.loop ? v.clip->loopEnd() : v.clip->frames();
    const int loopStart = v.clip->loopStart();
    const double step = double(v.pitch) * double(v.clip->sampleRate()) / double(sampleRate_);
    const float inv = 1.0f / float(frames);
    const float dl = (v.targetLeft - v.gainLeft) * inv;
    const float dr = (v.targetRight - v.gainRight) * inv;
    float gl = v.gainLeft;
    float gr = v.gainRight;
    double cursor = v.cursor;
    for (int i = 0; i < frames; ++i) {
        const int i0 = int(cursor);
        if (i0 >= length) {
            v.ended = true;
            break;
        }
        const float frac = float(cursor - double(i0));
        // The sample after the last is the first for a loop and silence otherwise.
        const int i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? loopStart : -1);
        gl += dl;
        gr += dr;
        if constexpr (Channels == 1) {
            const float a = data[i0];
            const float b = i1 >= 0 ? data[i1] : 0.0f;
            const float s = a + (b - a) * frac;
            out[2 * i] += s * gl;
            out[2 * i + 1] += s * gr;
        } else {
            const float al = data[2 * i0], ar = data[2 * i0 + 1];
            const float bl = i1 >= 0 ? data[2 * i1] : 0.0f;
            const float br = i1 >= 0 ? data[2 * i1 + 1] : 0.0f;
            out[2 * i] += (al + (bl - al) * frac) * gl;
            out[2 * i + 1] += (ar + (br - ar) * frac) * gr;
        }
        cursor += step;
        if (cursor >= double(length)) {
            if (!v.loop) {
                v.ended = true;  // reported with the block that played its last sample
                break;
            }
            cursor = wrap(cursor, loopStart, length);
        }
    }
    v.cursor = cursor;
    v.gainLeft = v.targetLeft;
    v.gainRight = v.targetRight;
}

void VoiceRenderer::render(float* out, int frames) {
    endedCount_ = 0;
    if (frames <= 0) return;
    std::fill(out, out + 2 * size_t(frames), 0.0f);
    for (int k = 0; k < count_; ++k) {
        Voice& v = voices_[size_t(k)];
        if (v.ended) continue;
        if (v.paused) {
            v.gainLeft = v.gainRight = 0.0f;  // resumes with a short fade in
            continue;
        }
        // The game makes a clip's samples before it hands the voice over; one without them
        // moves on silently rather than be synthesised here.
        const float* data = v.clip->madeSamples();
        if (!data)
            advance(v, frames);
        else if (v.clip->channels() == 1)
            mixVoice<1>(v, data, out, frames);
        else
            mixVoice<2>(v, data, out, frames);
        if (v.ended) ended_[size_t(endedCount_++)] = v.id;
    }
    const float dm = (targetMaster_ - master_) / float(frames);
    float m = master_;
    for (int i = 0; i < frames; ++i) {
        m += dm;
        out[2 * i] = softClip(out[2 * i] * m);
        out[2 * i + 1] = softClip(out[2 * i + 1] * m);
    }
    master_ = targetMaster_;
}

void VoiceRenderer::advance(Voice& v, int frames) {
    const int length = v.loop ? v.clip->loopEnd() : v.clip->frames();
    const double step = double(v.pitch) * double(v.clip->sampleRate()) / double(sampleRate_);
    double cursor = v.cursor + step * double(frames);
    if (cursor >= double(length)) {
        if (!v.loop) {
            v.ended = true;
            cursor = double(length);
        } else {
            cursor = wrap(cursor, v.clip->loopStart(), length);
        }
    }
    v.cursor = cursor;
    v.gainLeft = v.targetLeft;
    v.gainRight = v.targetRight;
}

void VoiceRenderer::skip(int frames) {
    endedCount_ = 0;
    if (frames <= 0) return;
    for (int k = 0; k < count_; ++k) {
        Voice& v = voices_[size_t(k)];
        if (v.ended || v.paused) continue;
        advance(v, frames);
        if (v.ended) ended_[size_t(endedCount_++)] = v.id;
    }
    master_ = targetMaster_;
}

int VoiceRenderer::soundingVoices() const {
    int n = 0;
    for (int k = 0; k < count_; ++k) n += !voices_[size_t(k)].ended && !voices_[size_t(k)].paused;
    return n;
}

}  // namespace engine
