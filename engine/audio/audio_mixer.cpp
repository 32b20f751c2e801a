/*
 * Collects the registered sources and listeners into one snapshot of voices per frame and feeds it
 * to the current device. The per-frame path is endFrame: it picks a listener, works out each
 * source's gain and pan with place, fills slots through pushVoice, submits, lets time pass, and
 * passes ended voice ids back to the sources. Sources and listeners are held as raw pointers, so
 * each must be removed before it is destroyed. Prefetching runs beside this and shares only the
 * device's answer on whether samples are needed.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <chrono>
#include <glm/geometric.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/game_object.h"
#include "engine/core/job_queue.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
constexpr float kMaxPitch = 16.0f;  ///< playback rate cap
}

AudioMixer::AudioMixer(Engine& engine)
    : engine_(engine), device_(std::make_unique<NullAudioDevice>()) {}

AudioMixer::~AudioMixer() {
    // Sources and listeners may outlive the mixer, so their back-pointers are cleared here rather
    // than left dangling.
    for (AudioSource* s : sources_) s->mixer_ = nullptr;
    for (AudioListener* l : listeners_) l->mixer_ = nullptr;
}

void AudioMixer::setDevice(std::unique_ptr<AudioDevice> device) {
    // A null argument becomes a null device, so device_ is never empty and the other methods use
    // it unchecked.
    device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    // Clips that waited because the old device needed no samples go to workers now if the new one
    // does.
    startPrefetching();
}

void AudioMixer::prefetch(std::shared_ptr<const AudioClip> clip) {
    if (!clip || clip->hasSamples()) return;
    const auto same = [&](const auto& c) { return c == clip; };
    if (std::any_of(prefetchWanted_.begin(), prefetchWanted_.end(), same) ||
        std::any_of(prefetching_.begin(), prefetching_.end(),
                    [&](const Prefetch& p) { return p.clip == clip; }))
        return;
    prefetchWanted_.push_back(std::move(clip));
    startPrefetching();
}

void AudioMixer::startPrefetching() {
    // The zero timeout polls each future without blocking. This sweep comes before the early
    // return, so finished entries let go of their clips even when nothing new is waiting.
    std::erase_if(prefetching_, [](const Prefetch& p) {
        return p.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (prefetchWanted_.empty() || !device_->needsSamples()) return;
    for (auto& clip : prefetchWanted_) {
        // The job copies the shared pointer, giving the worker its own reference; the move on the
        // next line must therefore come after the submit.
        auto done = jobQueue().submit([c = clip] { c->prepare(); });
        prefetching_.push_back({std::move(clip), std::move(done)});
    }
    prefetchWanted_.clear();
}

void AudioMixer::finishPrefetching() {
    for (Prefetch& p : prefetching_) p.done.wait();
    prefetching_.clear();
}

void AudioMixer::add(AudioSource* source) {
    sources_.push_back(source);
}

void AudioMixer::remove(AudioSource* source) {
    std::erase(sources_, source);
}

void AudioMixer::addListener(AudioListener* listener) {
    listeners_.push_back(listener);
}

void AudioMixer::removeListener(AudioListener* listener) {
    std::erase(listeners_, listener);
}

void AudioMixer::place(const AudioSource& s, const AudioListener* listener, float& gain,
                       float& pan) const {
    // A muted source gets gain 0 but still goes into the snapshot, so its voice keeps its id and
    // its place.
    gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);
    pan = std::clamp(s.panStereo, -1.0f, 1.0f);
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    if (!listener || blend <= 0.0f) return;
    const Vec3 offset = s.transform().position() - listener->transform().position();
    const float distance = glm::length(offset);
    // Inverse-distance roll-off: full inside minDistance, held at its far value past
    // maxDistance.
    const float nearDistance = std::max(1e-3f, s.minDistance);
    // Keeping the far limit at or above the near one gives std::clamp ordered bounds. With 1 and
    // 500, a source at 4 m gets 1/4, and one at 1000 m is held at 1/500.
    const float farDistance = std::max(nearDistance, s.maxDistance);
    const float rolloff = nearDistance / std::clamp(distance, nearDistance, farDistance);
    // Source and listener at the same spot have no direction, so the side is centre there instead
    // of a division by zero.
    const float side =
        distance > 1e-4f ? glm::dot(offset / distance, listener->transform().right()) : 0.0f;
    // Moves from the flat value towards the placed one: a roll-off of 0.25 at blend 0.5 scales the
    // gain by 0.625.
    gain *= 1.0f + (rolloff - 1.0f) * blend;
    pan += (side - pan) * blend;
}

void AudioMixer::pushVoice(uint32_t id, const AudioSource& s,
                           const std::shared_ptr<const AudioClip>& clip, float gain, float pan,
                           bool loop, bool paused) {
    if (snapshot_.count >= MixSnapshot::kMaxVoices) {
        if (!warnedFull_)
            logWarn("audio", "more voices than the mixer holds; the latest are not heard");
        warnedFull_ = true;
        return;
    }
    VoiceState& v = snapshot_.voices[size_t(snapshot_.count++)];
    v.id = id;
    v.clip = clip;
    // Panning only lowers the opposite side: pan 0.5 gives left half the gain and right all of it,
    // and centre leaves both at full.
    v.gainLeft = gain * std::min(1.0f, 1.0f - pan);
    v.gainRight = gain * std::min(1.0f, 1.0f + pan);
    v.pitch = std::clamp(s.pitch, 0.0f, kMaxPitch);
    v.loop = loop;
    v.paused = paused;
}

void AudioMixer::endFrame() {
    const int previous = snapshot_.count;
    snapshot_.count = 0;
    snapshot_.master = mute ? 0.0f : std::clamp(masterVolume, 0.0f, 1.0f);
    const AudioListener* listener = nullptr;
    for (AudioListener* l : listeners_)
        if (l->isActiveAndEnabled()) {
            listener = l;
            break;
        }
    for (AudioSource* s : sources_) {
        if (!s->isActiveAndEnabled()) continue;
        if (s->playPending_ && s->clip && s->playOnAwake) s->start();
        // A new clip stops the old one; Play starts the new one.
        if (s->voice_ != 0 && s->clip != s->voiceClip_) {
            s->voice_ = 0;
            s->voiceClip_.reset();
            s->paused_ = false;
        }
        if (s->voice_ == 0 && s->oneShots_.empty()) continue;
        float gain = 0, pan = 0;
        place(*s, listener, gain, pan);
        // The main voice goes in before the one-shots, so within a source it is the first to get a
        // slot when few are left.
        if (s->voice_ != 0) pushVoice(s->voice_, *s, s->clip, gain, pan, s->loop, s->paused_);
        for (const AudioSource::OneShot& o : s->oneShots_)
            pushVoice(o.voice, *s, o.clip, gain * std::max(0.0f, o.volumeScale), pan, false, false);
    }
    // Drop the clips of voices that went away so they can be freed.
    for (int i = snapshot_.count; i < previous; ++i) snapshot_.voices[size_t(i)].clip.reset();
    // Rearms the warning once a slot is free again, so a long stretch of overflow logs one line
    // instead of one per frame.
    if (snapshot_.count < MixSnapshot::kMaxVoices) warnedFull_ = false;
    // The audio thread only ever reads samples: a clip first sounded now is made here, or
    // waited for if a worker is making it.
    if (device_->needsSamples())
        for (int i = 0; i < snapshot_.count; ++i)
            if (const auto& clip = snapshot_.voices[size_t(i)].clip) clip->prepare();

    // Submitting before advancing lets this frame's time run on this frame's voices, and
    // collecting afterwards picks up clips that ended within it.
    device_->submit(snapshot_);
    device_->advance(engine_.time().unscaledDeltaTime);

    // A voice reported here may already have been replaced by a new Play: ids never repeat,
    // so the report then matches nothing.
    ended_.clear();
    device_->collectEnded(ended_);
    for (uint32_t id : ended_)
        for (AudioSource* s : sources_)
            if (s->voice_ == id || !s->oneShots_.empty()) s->voiceEnded(id);
}

}  // namespace engine
