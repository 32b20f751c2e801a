#pragma once
// Plays a clip on its object: the click of a button, the bus's horn and engine, the rain, the
// menu music. Switching the source on starts it when it plays on enable, switching it off
// stops it; a clip that does not loop stops at its end. The engine-wide mixer reads the
// settings below once a frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioMixer;

class AudioSource final : public Component {
public:
    /// What Play plays; none: Play does nothing. A new clip stops the old one.
    std::shared_ptr<const AudioClip> clip;
    /// Repeat the clip's loop region (all of it unless it has loop points).
    bool loop = false;
    float volume = 1.0f;  ///< linear gain 0..1
    /// Playback rate 0..16: 1 = as recorded, 2 = twice as fast and an octave up.
    float pitch = 1.0f;
    bool mute = false;           ///< keeps playing, silently
    bool playOnAwake = true;     ///< play whenever the source is switched on
    float panStereo = 0.0f;      ///< -1 = left only, 0 = centre, +1 = right only
    float spatialBlend = 0.0f;   ///< 0 = flat, 1 = placed in the world relative to the listener
    float minDistance = 1.0f;    ///< metres within which a placed source is at full volume
    float maxDistance = 500.0f;  ///< metres beyond which it gets no fainter

    AudioSource() = default;
    ~AudioSource() override;

    /// Starts the clip from its beginning (again, if it was playing). Ignored, with a log line,
    /// on a source that is switched off.
    void Play();
    /// Stops the clip and every one-shot.
    void Stop();
    /// Holds the clip where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    /// The clip is playing: started, not paused, not at its end, not replaced by another
    /// clip since. Muted still counts.
    bool isPlaying() const { return voice_ != 0 && !paused_ && clip == voiceClip_; }
    /// Plays `oneShot` once on top of whatever plays, at volume × `volumeScale`; several
    /// overlap. Ignored on a source that is switched off.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    /// One-shots still sounding.
    int oneShotsPlaying() const { return int(oneShots_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(TypeInfo&);

private:
    friend class AudioMixer;
    struct OneShot {
        uint32_t voice;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale;
    };
    AudioMixer& mixer();
    void start();
    /// The device reports the voice `id` reached its end.
    void voiceEnded(uint32_t id);

    AudioMixer* mixer_ = nullptr;
    uint32_t voice_ = 0;                          ///< the clip's voice; 0 when not playing
    std::shared_ptr<const AudioClip> voiceClip_;  ///< the clip the voice started with
    bool paused_ = false;
    bool playPending_ = false;  ///< switched on without a clip: plays once it has one this frame
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
