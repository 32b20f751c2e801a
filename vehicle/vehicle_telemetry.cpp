/*
 * Each LateUpdate replaces the whole text with what describe formats from the target's current
 * state. Start builds a canvas only when no output was assigned, and only that canvas is switched
 * along with the component; an assigned output keeps its own visibility.
 */
#include "vehicle/vehicle_telemetry.h"

#include <cstdio>

#include "engine/physics/wheel_collider.h"
#include "engine/ui/ui_builder.h"
#include "vehicle/vehicle_controller.h"

namespace engine {

std::string VehicleTelemetry::describe(const VehicleController& v) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "speed %.1f m/s  steer %+.2f  throttle %+.2f  brake %.2f  handbrake %.2f\n",
                  double(v.forwardSpeed()), double(v.steerInput()), double(v.throttleInput()),
                  double(v.brakeInput()), double(v.handbrakeInput()));
    std::string out = line;
    for (size_t i = 0; i < v.wheels.size(); ++i) {
        const WheelCollider* w = v.wheels[i].collider;
        if (!w) continue;
        // Numbers count from 1 by position in the list, so when wheel 2 has no collider the next
        // line still says wheel 3.
        std::snprintf(line, sizeof line, "wheel %zu  %6.0f rpm  %s  slip %+.2f / %+.2f\n", i + 1,
                      double(w->rpm()), w->isGrounded() ? "ground" : "air   ",
                      double(w->forwardSlip()), double(w->sidewaysSlip()));
        out += line;
    }
    return out;
}

void VehicleTelemetry::Start() {
    if (output) return;
    Canvas& c = ui::makeCanvas(scene(), "Telemetry", {1280, 720}, 50);
    canvas_ = &c.gameObject();
    output = &ui::makeText(c, "TelemetryText", ui::Layout::at(ui::kTopLeft, {12, -12}, {620, 170}),
                           "", 16.0f, {1, 1, 0.85f, 1}, TextAnchor::UpperLeft);
    output->outline = true;
    // OnEnable can run before the canvas exists and then has nothing to switch, so the current
    // state is applied here.
    canvas_->SetActive(isActiveAndEnabled());
}

void VehicleTelemetry::OnEnable() {
    if (canvas_) canvas_->SetActive(true);
}

void VehicleTelemetry::OnDisable() {
    if (canvas_) canvas_->SetActive(false);
}

void VehicleTelemetry::LateUpdate() {
    if (!output) return;
    // Without a target the text is emptied, so no old readings stay on screen.
    output->text = target ? describe(*target) : std::string();
}

}  // namespace engine
