/*
 * Stores the driver's demands as they arrive and hands them to the vehicle in the physics step.
 * The pedal and steer calls write MyRaceInput, MyHandbrakeInput and MySteerInput; FixedUpdate
 * turns these into throttle and brakes through pedalsToVehicle, then carries out a pending reset.
 * The accelerator has no effect until startEngine has set isneutral in the shared run state.
 * Update moves the brake meter and watches the reset key.
 */
#include "cockpit/vehicle_standard_input.h"

#include <algorithm>

#include "cockpit/drive_rules.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/input/bindings.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "vehicle/vehicle_controller.h"

namespace game {

// SteeringWheel sends "SetSteerInput" as text, so these strings must stay as they are even if a
// method is renamed.
void VehicleStandardInput::Describe(engine::TypeInfo& t) {
    t.op("startEngine", &VehicleStandardInput::startEngine)
        .op("DriveButtonClicked", &VehicleStandardInput::DriveButtonClicked)
        .op("ReverseButtonClicked", &VehicleStandardInput::ReverseButtonClicked)
        .op("SetRaceInput", &VehicleStandardInput::SetRaceInput)
        .op("SetRaceInputup", &VehicleStandardInput::SetRaceInputup)
        .op("SetBrakeInput", &VehicleStandardInput::SetBrakeInput)
        .op("SetReverseInputup", &VehicleStandardInput::SetReverseInputup)
        .op("SetSteerInput", &VehicleStandardInput::SetSteerInput)
        .op("ResetBTTnClicked", &VehicleStandardInput::ResetBTTnClicked);
}

void VehicleStandardInput::OnEnable() {
    // A target assigned beforehand wins over the controller on this object.
    if (!target) target = gameObject().GetComponent<engine::VehicleController>();
}

void VehicleStandardInput::Start() {
    if (engine::GameObject* s = scene().Find("SliderBrake"))
        brakeSlider = s->GetComponent<engine::Slider>();
    RunState& rs = runState(engine());
    rs.ok = false;
    MyRaceInput = MySteerInput = MyHandbrakeInput = 0;
    isdriving = true;
    // While this is false SetRaceInput returns early, so the bus takes no throttle from the pedal
    // before startEngine.
    rs.isneutral = false;
}

// Does nothing when the object or its sound is missing, so callers may name objects that a scene
// lacks.
void VehicleStandardInput::playOn(const char* objectName, bool play) {
    engine::GameObject* g = scene().Find(objectName);
    auto* src = g ? g->GetComponent<engine::AudioSource>() : nullptr;
    if (!src) return;
    if (play)
        src->Play();
    else
        src->Stop();
}

void VehicleStandardInput::setImage(const char* objectName, bool on, bool withAnimator) {
    engine::GameObject* g = scene().Find(objectName);
    if (!g) return;
    if (auto* img = g->GetComponent<engine::Image>()) img->setEnabled(on);
    if (withAnimator)
        if (auto* anim = g->GetComponent<engine::Animator>()) anim->setEnabled(on);
}

void VehicleStandardInput::startEngine() {
    RunState& rs = runState(engine());
    rs.ok = true;
    // True is the state that lets the accelerator through, whatever the name suggests.
    rs.isneutral = true;
    // Lifts all constraints on the body, so physics can move and turn it from here on.
    if (target)
        if (auto* body = target->gameObject().GetComponent<engine::RigidBody>())
            body->setConstraints(engine::kConstraintsNone);
    if (StartEngineSound) StartEngineSound->setEnabled(true);
    if (StartEngineButton) StartEngineButton->SetActive(false);
}

void VehicleStandardInput::DriveButtonClicked() {
    playOn("buttonclick", true);
    // The direction is applied when SetRaceInput is next called; a demand already stored keeps its
    // sign until then.
    isdriving = true;
    if (mirror) mirror->SetActive(false);
    playOn("BackSound", false);
    setImage("lightBack", false, true);
    setImage("Reverse5", false, false);
    setImage("Drive5", true, false);
}

void VehicleStandardInput::ReverseButtonClicked() {
    playOn("BackSound", true);
    playOn("buttonclick", true);
    if (mirror) mirror->SetActive(true);
    isdriving = false;
    setImage("lightBack", true, true);
    setImage("Drive5", false, false);
    setImage("Reverse5", true, false);
}

void VehicleStandardInput::SetRaceInput(float race) {
    if (!runState(engine()).isneutral) return;
    race = engine::clamp01(race);
    // The accelerator takes over from a brake demand stored earlier.
    MyHandbrakeInput = 0;
    // The sign carries the direction: a pedal at 0.6 is stored as 0.6 in drive and -0.6 in
    // reverse.
    MyRaceInput = isdriving ? race : -race;
}

void VehicleStandardInput::SetRaceInputup(float) {
    if (runState(engine()).isneutral) MyRaceInput = 0;
}

void VehicleStandardInput::SetBrakeInput(float brake) {
    // Judged once, at the press: the display speed must be at least 1, about 0.33 m/s. The result
    // holds until the pedal is released, and without it the meter does not rise.
    brake1 = runState(engine()).BusSpeed >= 1.0f;
    MyHandbrakeInput = engine::clamp01(brake);
    for (engine::GameObject* l : brakelight)
        if (l) l->SetActive(true);
}

void VehicleStandardInput::holdBrakeAt(float brake) {
    // Changes the depth alone; brake1 and the brake lamps stay as the press set them.
    MyHandbrakeInput = engine::clamp01(brake);
}

void VehicleStandardInput::SetReverseInputup(float) {
    brake1 = false;
    if (runState(engine()).isneutral) MyRaceInput = 0;
    for (engine::GameObject* l : brakelight)
        if (l) l->SetActive(false);
}

void VehicleStandardInput::SetSteerInput(float steer) {
    MySteerInput = steer;
}

void VehicleStandardInput::ResetBTTnClicked() {
    playOn("buttonclick", true);
    // Only a request: FixedUpdate does the reset after passing on the inputs, and reports the
    // reason stored here.
    m_doReset = true;
    resetReason_ = "button";
}

void VehicleStandardInput::FixedUpdate() {
    if (!target) return;
    // With tilt enabled, the device's sideways acceleration replaces the stored steer in every
    // physics step; the clamp below keeps it within -1..1.
    if (engine().store().getInt(keys::kTiltEnabled, 0) == 1)
        MySteerInput = engine().input().acceleration().x;

    float steer, forward, backward, brake;
    if (editorAxes) {
        const engine::Input& in = engine().input();
        steer = std::clamp(in.GetAxis(steerAxis), -1.0f, 1.0f);
        forward = engine::clamp01(in.GetAxis(throttleAndBrakeAxis));
        backward = engine::clamp01(-in.GetAxis(throttleAndBrakeAxis));
        brake = in.GetAxis(handbrakeAxis);
    } else {
        steer = std::clamp(MySteerInput, -1.0f, 1.0f);
        // Splits the signed demand so that at most one part is above zero: -0.6 gives forward 0
        // and backward 0.6.
        forward = engine::clamp01(MyRaceInput);
        backward = engine::clamp01(-MyRaceInput);
        brake = MyHandbrakeInput;
    }
    // The brake pedal's demand reaches the vehicle as the handbrake; the service brake comes from
    // pedalsToVehicle instead.
    const float handbrake = engine::clamp01(brake);
    const float v = target->forwardSpeed();
    const engine::Input& in = engine().input();
    const bool ctrl = engine::actionKeyHeld(in, engine::Action::ReverseHold);
    const PedalOutput out =
        pedalsToVehicle(v, forward, backward, continuousForwardAndReverse, ctrl);
    target->setInputs(steer, out.throttle, out.serviceBrake, handbrake);

    // Several requests since the last step lead to one reset, and the event carries the latest
    // reason.
    if (m_doReset) {
        target->reset();
        m_doReset = false;
        engine().emit("reset", {{"reason", resetReason_}});
    }
}

// The slider itself holds the meter's value when there is one; meter_ serves scenes without it.
float VehicleStandardInput::brakeMeter() const {
    return brakeSlider ? brakeSlider->value() : meter_;
}

void VehicleStandardInput::Update() {
    // The slider or meter_ is both input and output of the step. At 0.5 per second up and 0.2
    // down, an empty meter fills in 2 s and a full one empties in 5 s.
    const float next =
        brakeMeterStep(brakeMeter(), brake1, runState(engine()).BusSpeed, time().deltaTime);
    if (brakeSlider)
        brakeSlider->setValue(next);
    else
        meter_ = next;
    // With gateOnLevel set, the key counts only while the drive keys are live; ResetBTTnClicked
    // makes no such check.
    if (target && engine::actionKeyPressed(engine().input(), engine::Action::ResetInPlace) &&
        (!gateOnLevel || driveKeysLive(runState(engine()), time().frameCount, time().timeScale))) {
        m_doReset = true;
        resetReason_ = "key";
    }
}

}  // namespace game
