#pragma once
// A driver with a person's limits: it presses the player's own keys (on or off, never half
// way), acts on what it saw a quarter of a second ago, and knows only what the screen shows a
// person: the HUD's arrow (bearing and distance to the objective), the speedometer, the stop
// gauge and the door button, and the road ahead as seen (where the road surface lies, looked
// for along a few lines in front of the bus, as eyes follow a road's edges). It never reads the
// level's route.
//
// It confirms the objective dialog with Space, starts the engine (E) and selects drive (F);
// then steers (A / D) towards the road ahead, holding a speed the bends it sees allow (W / S);
// near a stop it leaves the road's middle for the arrow, creeps into the bay, stands still
// while the gauge fills, opens the doors (G) once the door button shows and waits for the
// arrow to move on. Pulling without moving for a few seconds, it reverses (R) a little and
// tries again (F); lying on its side, it presses the reset key. Asked "STUCK?" it lets go of
// the pedals and answers with Enter, which takes the offer's first pick, NO. Its eyes and
// hands keep real time, so a dialog that stops the game's clock is still seen and answered.

#include <deque>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {
class GameObject;
}

namespace game {

class RouteGuide;

class HumanDriver final : public engine::Component {
public:
    engine::Handle<RouteGuide> guide;  ///< the HUD's arrow
    /// The ground seen out of the windows: whether the road surface lies at a point (x, z).
    std::function<bool(engine::Vec2 xz)> onRoad;
    engine::Handle<engine::GameObject> gauge;        ///< the stop gauge, shown while in a bay
    engine::Handle<engine::GameObject> doorButton;   ///< shown while the bus is parked at a stop
    engine::Handle<engine::GameObject> offerDialog;  ///< "STUCK?": back to the last checkpoint?

    float reactionS = 0.25f;        ///< seconds from seeing to pressing
    float cruiseSpeed = 9.0f;       ///< m/s on a straight road
    float lateralAccel = 1.6f;      ///< m/s^2 it is willing to feel in a bend
    float steerDeadbandDeg = 2.0f;  ///< aim error it lets be
    float steerFullDeg = 25.0f;     ///< aim error past the dead band that holds a key a whole tap
    float steerPeriodS = 0.25f;     ///< one steering tap this often at most
    float gentleSpeed = 4.0f;       ///< m/s above which its taps grow shorter with the speed
    float anticipateS = 0.45f;      ///< how far ahead it judges the bus's turning
    float approachM = 45.0f;        ///< metres from a stop within which it heads for the bay
    float stuckBelowSpeed = 0.8f;   ///< m/s that, with the accelerator held 3 s, count as stuck
    /// Share of its speeds it keeps in rain and in snow, which it sees falling; bends are
    /// taken at this share squared of the sideways pull.
    float rainCare = 0.85f;
    float snowCare = 0.7f;

    void Update() override;

private:
    /// What the screen showed at one moment.
    struct Seen {
        double at = 0;
        bool running = false;  ///< the driving controls are out
        bool dialog = false;   ///< the objective dialog is up
        bool upright = true;
        float speed = 0;       ///< m/s, as the speedometer shows it (signed forward)
        int objective = 0;     ///< RouteGuide::Kind
        float bearingDeg = 0;  ///< the arrow
        float distanceM = 0;   ///< under the arrow
        bool gaugeShown = false;
        bool doorButtonShown = false;
        bool offerShown = false;
        bool roadSeen = false;   ///< the road ahead could be followed at all
        float roadAimDeg = 0;    ///< where the road ahead is, degrees right of the bus's nose
        float roadOffsetM = 0;   ///< how far the bus stands right of the road's middle
        float bendSpeed = 9.0f;  ///< what the bends seen ahead allow, m/s
        float yawRateDegS = 0;   ///< how fast the view turns
    };
    Seen look();
    double now() const;  ///< real seconds: the clock its sight and its taps keep
    void act(const Seen& s);
    void hold(engine::Key k, bool on);
    bool tap(engine::Key k);    ///< false while the last tap is still down
    float weatherCare() const;  ///< share of its speeds it keeps in the weather it sees

    /// Seconds after a tap ends before the next may start: the rest of its period.
    double steerGapS() const { return steerPeriodS - (steerUntil_ - steerFrom_); }

    std::deque<Seen> seen_;
    double steerFrom_ = -1, steerUntil_ = -1;
    int steerSide_ = 0;
    double pedalLiftedAt_ = -1;
    float lastHeadingDeg_ = 0;
    bool haveHeading_ = false;
    double lastTapAt_ = -1;
    int stage_ = 0;  ///< 0 dialog, 1 engine, 2 drive, 3 driving
    double stageAt_ = 0;
    float stuckFor_ = 0;
    float backingOff_ = 0;
    float lyingFor_ = 0;
    engine::Key tapped_ = engine::Key::Unknown;
};

}  // namespace game
