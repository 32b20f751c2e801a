/*
 * Turns collisions and a full brake meter into cash penalties, and trigger zones into drive force
 * and camera changes. Both penalties set xp, swap the mood face, charge through AddCash and end in
 * warn, whose delayed call to text closes the box and arms the brake penalty again. Zones only set
 * flags and the drive force; Update then moves the camera from those flags frame by frame.
 */
#include "rules/crash_xp_deduction_script.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "rules/cash_step.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "vehicle/follow_view_drift.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"

namespace game {

namespace {

// Drive force of the reference bus in a power zone and outside one, newtons.
constexpr float kPowerZoneForce = 45000.0f, kStandardForce = 30000.0f;

bool tagged(const engine::Collision& c, const char* tag) {
    return (c.gameObject && c.gameObject->CompareTag(tag)) ||
           (c.collider && c.collider->gameObject().CompareTag(tag));
}

}  // namespace

// Rows are tried from the slowest up, so each needs only its upper bound: 25 costs 25, 25.1 falls
// through to the next row and costs 50.
CrashPenalty crashPenaltyFor(float s) {
    if (s <= 10) return {0, 1, "Be Carefull     "};
    if (s <= 25) return {-25, 0, "Drive Carefully  "};
    if (s <= 40) return {-50, 1, "Drive Carefully  "};
    if (s <= 55) return {-75, 2, "Drive Carefully  "};
    return {-100, 3, "Drive Carefully  "};
}

void crashXpDeductionScript::Describe(engine::TypeInfo& t) {
    // The name has to match the string warn hands to Invoke.
    t.op("text", &crashXpDeductionScript::text);
}

engine::VehicleController* crashXpDeductionScript::vehicle() const {
    return gameObject().GetComponentInParent<engine::VehicleController>();
}

void crashXpDeductionScript::Start() {
    cameraUp = cameraDown = false;
    if (engine::GameObject* s = scene().Find("SliderBrake"))
        brakeslider = s->GetComponent<engine::Slider>();
    const int cash = engine().store().getInt(keys::kUserCash, 0);
    // The level opens on the balance as it is, below zero too; only a penalty or a reward
    // that leaves it below zero holds the counter at 0.
    if (xptext) xptext->text = std::to_string(cash);
    // Taken once, before a zone changes the force, because leaving a power zone puts this value
    // back.
    if (auto* v = vehicle()) ownDriveForce_ = v->maxDriveForce();
}

void crashXpDeductionScript::AddCash(int cashWin, const char* reason) {
    addCashStep(engine(), xptext, cashWin, reason);
}

void crashXpDeductionScript::warn(const std::string& message) {
    if (crashbox) crashbox->SetActive(true);
    if (crashtext) crashtext->text = message;
    Invoke("text", 4.0f);
}

void crashXpDeductionScript::OnCollisionEnter(const engine::Collision& c) {
    if (!tagged(c, "crash")) return;
    if (engine::GameObject* g = scene().Find("crash"))
        if (auto* src = g->GetComponent<engine::AudioSource>()) src->Play();
    const CrashPenalty row = crashPenaltyFor(runState(engine()).BusSpeed);
    xp = row.xp;
    // Every face goes off first, so that the one switched on below is the only one left showing.
    for (engine::GameObject* f : smilys)
        if (f) f->SetActive(false);
    if (size_t(row.face) < smilys.size() && smilys[size_t(row.face)])
        smilys[size_t(row.face)]->SetActive(true);
    // The slowest row charges 0 but still passes through here, so it too emits a cash event.
    AddCash(xp, "crash");
    warn(row.prefix + std::to_string(xp));
}

void crashXpDeductionScript::Update() {
    if (brakeslider && brakeslider->value() == 1.0f && brake) {
        // Disarmed at once, otherwise a pedal held at full would charge 50 on every frame until
        // text runs.
        brake = false;
        for (engine::GameObject* f : smilys)
            if (f) f->SetActive(false);
        if (smilys.size() > 3 && smilys[3]) smilys[3]->SetActive(true);
        xp = -50;
        AddCash(-50, "hard_brake");
        if (brakeCue) brakeCue->Play();
        warn("Hard Brake    " + std::to_string(-50));
    }

    // Rate times frame time gives this frame's step in metres: 1 m/s over 0.02 s is 0.02 m.
    if (cam) engine::driftFollowView(*cam, cameraUp, cameraDown, cameraRateMps * time().deltaTime);
}

void crashXpDeductionScript::text() {
    brake = true;
    if (crashbox) crashbox->SetActive(false);
}

void crashXpDeductionScript::zone(const engine::Collider& other, bool entering) {
    if (!gameObject().CompareTag("Player")) return;
    const std::string& name = other.gameObject().name();
    if (name == "cameraCollider") {
        cameraUp = entering;
    } else if (name == "powerCollider") {
        cameraDown = entering;
        if (auto* v = vehicle()) {
            // The zone's pull is for the reference bus: a stronger bus stays stronger.
            const float own = ownDriveForce_ > 0 ? ownDriveForce_ : kStandardForce;
            // Scales the zone's force by the bus's share of the reference: a 36000 N bus gets
            // 45000 * 36000 / 30000 = 54000 N inside and 36000 N again on leaving.
            v->setMaxDriveForce(entering ? kPowerZoneForce * own / kStandardForce : own);
        }
    }
}

void crashXpDeductionScript::OnTriggerEnter(engine::Collider& other) {
    zone(other, true);
}

void crashXpDeductionScript::OnTriggerExit(engine::Collider& other) {
    zone(other, false);
}

}  // namespace game
