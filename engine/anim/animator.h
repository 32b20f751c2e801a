#pragma once
// A small state machine of clips driven by boolean parameters, as the game's content expects
// ("Show"/"Close" on dialog parts, "open"/"close" on bus doors, "walk" on passengers). Each
// Update it takes the first transition whose conditions hold, then advances and applies the
// current clip, cross-fading over the transition's duration. Enabling the component (or
// activating its object) restarts it in the default state, which is how a disabled train or
// barrier animator is set off; parameters keep their values.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

class Transform;

struct AnimCondition {
    std::string parameter;
    bool value = true;
};

struct AnimTransition {
    std::string from;  ///< "" = from any state
    std::string to;
    std::vector<AnimCondition> conditions;
    float duration = 0.0f;   ///< seconds of cross-fade
    bool afterClip = false;  ///< only once the current clip has played through
};

class Animator final : public Component {
public:
    struct State {
        std::string name;
        AnimClip clip;
        float speed = 1.0f;  ///< playback rate
    };

    /// Adds a state; the first one added is the default.
    State& addState(std::string name, AnimClip clip = {});
    void addTransition(AnimTransition t) { transitions_.push_back(std::move(t)); }
    /// Declares a parameter with its starting value.
    void addBool(std::string name, bool value = false) { params_[std::move(name)] = value; }
    std::string defaultState;  ///< empty: the first state added

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const { return params_.find(name) != params_.end(); }
    /// Jumps to a state now, from its start.
    void Play(std::string_view state);

    const std::string& currentState() const { return current_; }
    /// Seconds played in the current state.
    float stateTime() const { return time_; }
    bool inTransition() const { return !next_.empty(); }
    /// Whether the current, non-looping clip has reached its end (and no fade is running).
    bool finished() const;

    void OnEnable() override;
    void Update() override;

private:
    struct Rest {
        Vec3 position, scale;
        Quat rotation;
    };
    const State* find(std::string_view name) const;
    void beginTransition(const AnimTransition& t);
    bool conditionsHold(const AnimTransition& t) const;
    void apply(const State& s, float t, float weight);
    Transform* resolve(const std::string& path);

    std::vector<State> states_;
    std::vector<AnimTransition> transitions_;
    std::map<std::string, bool, std::less<>> params_;
    std::map<std::string, Rest> rest_;
    /// A track's last look-up, good while the hierarchy is unchanged.
    struct Resolved {
        std::string path;
        Handle<Transform> target;
        const Rest* rest = nullptr;
        uint64_t version = 0;
        bool valid = false;
        /// The last rotation track value and its quaternion: a held pose gives the same again.
        Vec3 euler{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        bool haveRotation = false;
    };
    std::vector<std::vector<Resolved>> resolved_;  ///< per state, per track
    std::string current_;
    float time_ = 0;
    std::string next_;
    float nextTime_ = 0;
    float fade_ = 0, fadeLength_ = 0;
};

}  // namespace engine
