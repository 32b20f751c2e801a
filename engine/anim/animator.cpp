/*
 * Plays clips as a state machine and writes their values onto transforms and UI alpha. Each update
 * first takes at most one transition, then advances the clocks, then applies the current state at
 * full weight and, during a fade, the next state mixed over it. Rest poses are captured once per
 * path and outlive restarts, so relative clips keep building on the same base.
 */
#include "engine/anim/animator.h"

#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/fadeable.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

// The returned reference points into a vector, so it holds only until the next state is added.
Animator::State& Animator::addState(std::string name, AnimClip clip) {
    states_.push_back({std::move(name), std::move(clip), 1.0f});
    return states_.back();
}

const Animator::State* Animator::find(std::string_view name) const {
    for (const State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = params_.find(name);
    if (it == params_.end()) {
        logWarn("anim",
                "parameter " + std::string(name) + " does not exist on " + gameObject().name());
        // Stored despite the warning, so the value counts from now on and the same name warns only
        // once.
        params_[std::string(name)] = value;
        return;
    }
    it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = params_.find(name);
    // An unknown name reads as false, so a condition that wants false holds for an undeclared
    // parameter.
    return it != params_.end() && it->second;
}

void Animator::Play(std::string_view state) {
    if (!find(state)) {
        logWarn("anim", "no state " + std::string(state) + " on " + gameObject().name());
        return;
    }
    current_ = std::string(state);
    time_ = 0;
    next_.clear();
}

bool Animator::finished() const {
    const State* s = find(current_);
    // Clip time is seconds played times speed: a 1 s clip at speed 2 ends after 0.5 s.
    return s && !s->clip.loop && next_.empty() && time_ * s->speed >= s->clip.length();
}

void Animator::OnEnable() {
    current_ = defaultState.empty() ? (states_.empty() ? std::string() : states_.front().name)
                                    : defaultState;
    time_ = 0;
    next_.clear();
}

bool Animator::conditionsHold(const AnimTransition& t) const {
    for (const AnimCondition& c : t.conditions)
        if (GetBool(c.parameter) != c.value) return false;
    return true;
}

void Animator::beginTransition(const AnimTransition& t) {
    if (!next_.empty()) {  // a fade still running: finish it at once
        current_ = next_;
        // The state fading in has already played for nextTime_, so it goes on from there instead
        // of restarting.
        time_ = nextTime_;
        next_.clear();
    }
    if (t.duration <= 0) {
        current_ = t.to;
        time_ = 0;
        return;
    }
    next_ = t.to;
    nextTime_ = 0;
    fade_ = 0;
    fadeLength_ = t.duration;
}

Transform* Animator::resolve(const std::string& path) {
    Transform* t = path.empty() ? &transform() : transform().Find(path);
    // Recorded before the first write to the target; taken later, it would already contain
    // animation and relative clips would drift.
    if (t && rest_.find(path) == rest_.end())
        rest_[path] = {t->localPosition(), t->localScale(), t->localRotation()};
    return t;
}

void Animator::apply(const State& s, float t, float weight) {
    const AnimClip& clip = s.clip;
    const float len = clip.length();
    float at = t * s.speed;
    // Wraps into one pass: 5 s into a 2 s loop samples at 1 s. Zero length is excluded because
    // fmod by zero gives NaN.
    if (clip.loop && len > 0) at = std::fmod(at, len);
    // Finding each track's object by its path every frame is most of the work: the answer is
    // kept until any object of the scene is renamed or moved to another parent.
    const size_t state = size_t(&s - states_.data());
    if (resolved_.size() < states_.size()) resolved_.resize(states_.size());
    std::vector<Resolved>& found = resolved_[state];
    if (found.size() != clip.tracks.size()) found.assign(clip.tracks.size(), Resolved{});
    const uint64_t version = transform().hierarchyVersion();
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        const AnimTrack& track = clip.tracks[k];
        Resolved& r = found[k];
        if (!r.valid || r.version != version || r.path != track.path) {
            r.path = track.path;
            r.target = resolve(track.path);
            // Map entries stay put when others are added, so this pointer remains good.
            r.rest = r.target ? &rest_[track.path] : nullptr;
            r.version = version;
            r.valid = true;
        }
        Transform* target = r.target;
        // A path that finds nothing is skipped, and is searched again once the hierarchy version
        // changes.
        if (!target) continue;
        const Rest& rest = *r.rest;
        const Vec3 v = track.sample(at);
        switch (track.property) {
            case AnimProperty::Position: {
                const Vec3 goal = track.relative ? rest.position + v : v;
                target->setLocalPosition(glm::mix(target->localPosition(), goal, weight));
                break;
            }
            case AnimProperty::Rotation: {
                if (!r.haveRotation || std::memcmp(&r.euler, &v, sizeof v) != 0) {
                    r.euler = v;
                    r.rotation = quatFromEulerDeg(v);
                    r.haveRotation = true;
                }
                const Quat q = r.rotation;
                // With the rest rotation on the left, the clip turns about the target's own axes
                // at rest.
                const Quat goal = track.relative ? rest.rotation * q : q;
                target->setLocalRotation(glm::slerp(target->localRotation(), goal, weight));
                break;
            }
            case AnimProperty::Scale: {
                const Vec3 goal = track.relative ? rest.scale * v : v;
                target->setLocalScale(glm::mix(target->localScale(), goal, weight));
                break;
            }
            case AnimProperty::Alpha:
                for (const auto& c : target->gameObject().components())
                    if (auto* f = dynamic_cast<Fadeable*>(c.get()))
                        f->setAlpha(f->alpha() + (clamp01(v.x) - f->alpha()) * weight);
                break;
        }
    }
}

void Animator::Update() {
    if (states_.empty()) return;
    if (current_.empty() || !find(current_)) OnEnable();

    // Transitions: the first that applies, never into the state already playing or fading in.
    const std::string& active = next_.empty() ? current_ : next_;
    for (const AnimTransition& t : transitions_) {
        if (!t.from.empty() && t.from != active) continue;
        if (t.to == active || !find(t.to) || !conditionsHold(t)) continue;
        if (t.afterClip) {
            const State* s = find(active);
            const float played = next_.empty() ? time_ : nextTime_;
            // Looping clips have no end to wait for, so they let the transition through.
            if (s && !s->clip.loop && played * s->speed < s->clip.length()) continue;
        }
        beginTransition(t);
        // Stopping here also matters because active refers to current_ or next_, which
        // beginTransition has just changed.
        break;
    }

    const State* cur = find(current_);
    const State* nxt = next_.empty() ? nullptr : find(next_);
    // One clip on real time puts both on it for the fade, so a pause cannot freeze it halfway.
    const bool unscaled = cur->clip.unscaledTime || (nxt && nxt->clip.unscaledTime);
    const float dt = unscaled ? time().unscaledDeltaTime : time().deltaTime;
    time_ += dt;
    if (nxt) {
        nextTime_ += dt;
        fade_ += dt;
        const float w = fadeLength_ > 0 ? clamp01(fade_ / fadeLength_) : 1.0f;
        // Full weight comes first, since each mix starts from the pose the target has now: 0.1 s
        // into a 0.4 s fade, the next state then pulls it a quarter of the way.
        apply(*cur, time_, 1.0f);
        apply(*nxt, nextTime_, w);
        if (w >= 1.0f) {
            current_ = next_;
            time_ = nextTime_;
            next_.clear();
        }
    } else {
        apply(*cur, time_, 1.0f);
    }
}

}  // namespace engine
