/*
 * Polls the orbit camera's target every frame and copies that vehicle's state into the dashboard
 * texts and the needle, while button presses write back to the same controller. The vehicle handle
 * links both directions: car() resolves it afresh on each call, so nothing here holds on to a
 * controller. When the target changes, the axle buttons are destroyed and rebuilt to match the new
 * vehicle's axles.
 */
#include "drivetrain/gui_controller.h"

#include <algorithm>
#include <cmath>

#include "drivetrain/camera_default.h"
#include "drivetrain/car_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game::drivetrain {

namespace {
constexpr float kMilesPerKm = 0.621371f;
constexpr float kKmhPerMps = 3.6f;
// The axle buttons: a column 100 canvas units from the left, the first 200 below the top,
// each next one 50 lower.
constexpr float kButtonsLeft = 100, kButtonsTop = 200, kButtonsStep = 50;

engine::Text* childText(engine::GameObject& button) {
    return button.GetComponentInChildren<engine::Text>(true);
}
}  // namespace

// Indexed by the gearbox's gear index, so forward gears sit one above their label: index 2 reads
// "1" and index 21 reads "20".
std::array<std::string, 22> GUIController::makeGearLabels() {
    std::array<std::string, 22> g;
    g[0] = "R";
    g[1] = "N";
    for (size_t i = 2; i < g.size(); ++i) g[i] = std::to_string(i - 1);
    return g;
}

CameraDefault* GUIController::camera() {
    if (!orbit)
        if (engine::GameObject* cam = scene().Find("Main Camera"))
            orbit = cam->GetComponent<CameraDefault>();
    return orbit;
}

CarController* GUIController::car() const {
    return vehicle ? vehicle->gameObject().GetComponentInParent<CarController>() : nullptr;
}

void GUIController::Start() {
    CameraDefault* cam = camera();
    vehicle = cam ? cam->TargetLookAt : nullptr;
    InitButtons();  // and again on the first frame update, oldVehicle being unset
}

void GUIController::Update() {
    // Compared before the target is read again, so a change of vehicle reaches the dials in this
    // frame and the axle buttons in the next.
    if (oldVehicle != vehicle) InitButtons();
    oldVehicle = vehicle;
    CameraDefault* cam = camera();
    vehicle = cam ? cam->TargetLookAt : nullptr;
    // Runs before SetSpeed and SetGear, so the speed and gear texts show the values stored in the
    // previous frame.
    SetMeter();
    if (CarController* c = car()) {
        SetSpeed(c->speed * kKmhPerMps);  // true km/h, which SetSpeed turns into mph if asked
        SetGear(c->transmission.gear);
    }
}

void GUIController::InitButtons() {
    for (engine::GameObject* b : transaxleButtons)
        if (b) scene().Destroy(*b);
    // Cleared before the early return, so no handles to destroyed buttons stay behind when there
    // is no vehicle, canvas or template.
    transaxleButtons.clear();
    CarController* c = car();
    if (!c || !canvas || !transaxleButtonTemplate) return;
    transaxleButtons.assign(c->axleInfos.size(), nullptr);
    for (size_t i = 0; i < c->axleInfos.size(); ++i) {
        engine::GameObject& b = transaxleButtonTemplate(*canvas);
        transaxleButtons[i] = &b;
        if (auto* rect = b.GetComponent<engine::RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0, 1};
            rect->anchoredPosition = {kButtonsLeft, -kButtonsTop - kButtonsStep * float(i)};
        }
        // A copy for the listener to capture by value, since the loop counter is gone by the time
        // the button is clicked.
        const int nr = int(i);
        if (auto* button = b.GetComponent<engine::Button>())
            button->onClick.addListener([this, nr] { ToggleAxle(nr); });
        label(nr);
    }
}

// Checks nr against the buttons only; both callers have already kept it within axleInfos.
void GUIController::label(int nr) {
    CarController* c = car();
    if (!c || nr < 0 || size_t(nr) >= transaxleButtons.size() || !transaxleButtons[size_t(nr)])
        return;
    if (engine::Text* t = childText(*transaxleButtons[size_t(nr)]))
        t->text = "Axle " + std::to_string(nr + 1) +
                  (c->axleInfos[size_t(nr)].motor ? " [powered]" : " [passive]");
}

void GUIController::ToggleAxle(int nr) {
    CarController* c = car();
    if (!c || nr < 0 || size_t(nr) >= c->axleInfos.size()) return;
    // Counted before the change: with two powered axles the pressed one may turn passive, with one
    // it stays as it is.
    int powered = 0;
    for (const AxleInfo& a : c->axleInfos) powered += a.motor ? 1 : 0;
    AxleInfo& axle = c->axleInfos[size_t(nr)];
    // A passive axle can always be powered; the last powered one stays powered.
    axle.motor = !axle.motor || powered < 2;
    label(nr);
}

// The argument is ignored and the car's own flag flipped, because the keyboard switch in
// Inputs::Main changes the same flag.
void GUIController::ToggleAbs(bool) {
    if (CarController* c = car()) c->abs = !c->abs;
}

void GUIController::ToggleAwd(bool) {
    if (CarController* c = car()) c->awd = !c->awd;
}

// Falls linearly from zeroRpmAngle through 0 to maxRpmAngle. With the defaults g is 45 and the
// sweep 270 degrees: 0 rpm gives 225, 5000 gives 90, and 10000 gives -45, which wraps to 315.
float GUIController::needleAngle(float atRpm) const {
    const float g = 360 - maxRpmAngle;
    const float sweep = zeroRpmAngle + g;
    float angle = sweep - sweep * (atRpm / maxRpm) - g;
    if (angle <= 0) angle += 360;
    return angle;
}

void GUIController::SetMeter() {
    CarController* c = car();
    if (!c) {
        // Nothing to show: blank dials.
        for (engine::Text* t : {unitUI, speedUI, gearUI, switchesUI})
            if (t) t->text.clear();
        return;
    }
    if (unitUI) unitUI->text = isMetric ? "km/h" : "mph";
    if (gearUI) gearUI->text = gearText;
    if (speedUI) speedUI->text = std::to_string(speed);
    if (switchesUI)
        switchesUI->text = c->gameObject().name() + "   ABS " + (c->abs ? "on" : "off") +
                           "   4WD " + (c->awd ? "on" : "off");
    targetRpm = c->engine.currentRpm;
    // Closes a share of the gap each frame, 12% at 0.02 s; the clamp stops frames longer than 1/6
    // s from overshooting.
    rpm += (targetRpm - rpm) * std::clamp(time().deltaTime * 6, 0.0f, 1.0f);
    if (rpmNeedle) rpmNeedle->transform().setLocalEulerAngles({0, 0, needleAngle(rpm)});
}

void GUIController::SetSpeed(float currentSpeed) {
    speed = int(std::round(isMetric ? currentSpeed : currentSpeed * kMilesPerKm));
}

void GUIController::SetGear(int currentGear) {
    gear = currentGear;
    // An index outside the label table shows "?" instead of reading past its end.
    gearText =
        currentGear >= 0 && size_t(currentGear) < gears.size() ? gears[size_t(currentGear)] : "?";
}

void GUIController::levelReset() {
    scene().engine().scenes().ReloadScene();
}

}  // namespace game::drivetrain
