// Every kind of wiring a component keeps to another object reads null once that object is
// destroyed, instead of pointing into freed memory.

#include <functional>
#include <string>
#include <vector>

#include "cockpit/bus_components_script.h"
#include "cockpit/cockpit_keys.h"
#include "cockpit/key_hint.h"
#include "cockpit/siron_script.h"
#include "cockpit/speed_meter.h"
#include "cockpit/vehicle_standard_input.h"
#include "drivetrain/camera_default.h"
#include "drivetrain/gui_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "flow/gameplay_script.h"
#include "level/route_guide.h"
#include "level/rset_script.h"
#include "level/vehicle_manager.h"
#include "rules/crash_xp_deduction_script.h"
#include "rules/scriptcrash.h"
#include "tests/support/headless_engine.h"
#include "vehicle/path_mover.h"
#include "vehicle/vehicle_camera_rig.h"
#include "vehicle/vehicle_controller.h"
#include "world/cam_smooth_follow.h"
#include "world/crossing_guard.h"
#include "world/lamp_reach.h"
#include "world/open_barrier.h"

namespace {

using engine::GameObject;
using Read = std::function<const void*()>;

/// One wiring field: wires a new holder on `holder` to `target` (adding to `target` the
/// component the field points at, if it points at one) and returns how to read the field.
struct Wiring {
    // Printed in failures and used in the holder's name; it plays no part in finding the field.
    const char* field;
    // Does the wiring when called and hands back a reader for later. The reader looks at the field
    // again at each call, so the same one can be asked before and after the target is destroyed.
    std::function<Read(GameObject& holder, GameObject& target)> wire;
};

// Adds the component and returns a reference to it, which each wiring then captures in its reader.
// That reference is good only while the holder lives, so a test must not destroy the holder before
// its last read.
template <class Holder>
Holder& add(GameObject& g) {
    return g.AddComponent<Holder>();
}

// Fields that point at a GameObject itself. A new field of this kind is covered by adding a row
// that sets it to &t and returns a reader of the same field.
const std::vector<Wiring> kToObjects = {
    {"BusComponentsScript::LeftIndicator",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::BusComponentsScript>(h);
         c.LeftIndicator = &t;
         // `c` is itself a reference, so capturing it by reference reaches the component and not a
         // local of this lambda, and the reader works after the lambda has returned. The raw
         // pointer converts to const void*, so one Read type serves fields of different types.
         return [&c] { return c.LeftIndicator.get(); };
     }},
    {"SironScript::siren",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::SironScript>(h);
         c.siren = &t;
         return [&c] { return c.siren.get(); };
     }},
    {"KeyHint::hint",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::KeyHint>(h);
         c.hint = &t;
         return [&c] { return c.hint.get(); };
     }},
    {"VehicleStandardInput::mirror",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::VehicleStandardInput>(h);
         c.mirror = &t;
         return [&c] { return c.mirror.get(); };
     }},
    {"scriptcrash::particles",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::scriptcrash>(h);
         c.particles = &t;
         return [&c] { return c.particles.get(); };
     }},
    {"FocusNavigator::backButtons[0]",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<engine::FocusNavigator>(h);
         // Makes a list of one entry. The reader indexes slot 0 without a check, so the entry has
         // to stay in the list and turn null, not drop out of it.
         c.backButtons = {&t};
         return [&c] { return c.backButtons[0].get(); };
     }},
    {"GameplayScript::GameCompleteDialog",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::GameplayScript>(h);
         c.GameCompleteDialog = &t;
         return [&c] { return c.GameCompleteDialog.get(); };
     }},
    {"RsetScript::dia",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::RsetScript>(h);
         c.dia = &t;
         return [&c] { return c.dia.get(); };
     }},
    {"VehicleManager::levels[0]",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::VehicleManager>(h);
         c.levels = {&t};
         return [&c] { return c.levels[0].get(); };
     }},
    {"CrossingGuard::barriers[0]",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::CrossingGuard>(h);
         c.barriers = {&t};
         return [&c] { return c.barriers[0].get(); };
     }},
};

// Fields that point at a Transform. The target already has one, so these rows add nothing to it;
// what is watched is that a pointer to a part of the object goes null together with the object.
const std::vector<Wiring> kToTransforms = {
    {"VehicleCameraRig::target",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<engine::VehicleCameraRig>(h);
         c.target = &t.transform();
         return [&c] { return c.target.get(); };
     }},
    {"CameraDefault::TargetLookAt",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::drivetrain::CameraDefault>(h);
         c.TargetLookAt = &t.transform();
         return [&c] { return c.TargetLookAt.get(); };
     }},
    {"GUIController::vehicle",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::drivetrain::GUIController>(h);
         c.vehicle = &t.transform();
         return [&c] { return c.vehicle.get(); };
     }},
    {"PathMover::pointTransforms[0]",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<engine::PathMover>(h);
         c.pointTransforms = {&t.transform()};
         return [&c] { return c.pointTransforms[0].get(); };
     }},
    {"scriptcrash::childs[0]",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::scriptcrash>(h);
         c.childs = {&t.transform()};
         return [&c] { return c.childs[0].get(); };
     }},
    {"CamSmoothFollow::targets[0]",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::CamSmoothFollow>(h);
         c.targets[0] = &t.transform();
         return [&c] { return c.targets[0].get(); };
     }},
    {"RouteGuide::arrow",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::RouteGuide>(h);
         c.arrow = &t.transform();
         return [&c] { return c.arrow.get(); };
     }},
    {"LampReach::camera",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::LampReach>(h);
         c.camera = &t.transform();
         return [&c] { return c.camera.get(); };
     }},
};

// Fields that point at a component of the target. Each row first adds that component to the shared
// target, which is asked for a Text and a VehicleController twice this way, and wires the field to
// what AddComponent returned.
const std::vector<Wiring> kToComponents = {
    {"SpeedMeter::busSpeedText",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::SpeedMeter>(h);
         c.busSpeedText = &t.AddComponent<engine::Text>();
         return [&c] { return c.busSpeedText.get(); };
     }},
    {"BusComponentsScript::horn",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::BusComponentsScript>(h);
         c.horn = &t.AddComponent<engine::AudioSource>();
         return [&c] { return c.horn.get(); };
     }},
    {"VehicleStandardInput::target",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::VehicleStandardInput>(h);
         c.target = &t.AddComponent<engine::VehicleController>();
         return [&c] { return c.target.get(); };
     }},
    {"CockpitKeys::siren",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::CockpitKeys>(h);
         // Here the field holds the SironScript component, whereas the field of the same name in
         // SironScript holds a GameObject, so the two need rows in different tables.
         c.siren = &t.AddComponent<game::SironScript>();
         return [&c] { return c.siren.get(); };
     }},
    {"crashXpDeductionScript::cam",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::crashXpDeductionScript>(h);
         c.cam = &t.AddComponent<engine::VehicleCameraRig>();
         return [&c] { return c.cam.get(); };
     }},
    {"Slider::fillRect",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<engine::Slider>(h);
         c.fillRect = &t.AddComponent<engine::RectTransform>();
         return [&c] { return c.fillRect.get(); };
     }},
    {"Joint::connectedBody",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<engine::Joint>(h);
         c.connectedBody = &t.AddComponent<engine::RigidBody>();
         return [&c] { return c.connectedBody.get(); };
     }},
    {"GameplayScript::TimeText",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::GameplayScript>(h);
         c.TimeText = &t.AddComponent<engine::Text>();
         return [&c] { return c.TimeText.get(); };
     }},
    {"VehicleManager::vehicles[0]",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::VehicleManager>(h);
         c.vehicles = {&t.AddComponent<engine::VehicleController>()};
         return [&c] { return c.vehicles[0].get(); };
     }},
    {"CrossingGuard::gates",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::CrossingGuard>(h);
         c.gates = &t.AddComponent<game::OpenBarrier>();
         return [&c] { return c.gates.get(); };
     }},
    {"LampReach::lamps[0]",
     [](GameObject& h, GameObject& t) -> Read {
         auto& c = add<game::LampReach>(h);
         c.lamps = {&t.AddComponent<engine::Light>()};
         return [&c] { return c.lamps[0].get(); };
     }},
};

class Wirings : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Wiring", [](engine::Scene&) {});
    }

    // Wires a holder of every field of `kind` to one target, destroys the target and expects
    // every holder to read null. Holders and target stay inactive: no hook runs, only the
    // fields are looked at.
    void expectAllGoNull(const std::vector<Wiring>& kind) {
        GameObject& target = scene().CreateGameObject("target");
        // Switched off before the rows add components to it, so that they join an object that is
        // already inactive.
        target.SetActive(false);
        std::vector<std::pair<const char*, Read>> reads;
        for (const Wiring& w : kind) {
            GameObject& holder = scene().CreateGameObject(std::string("holder of ") + w.field);
            holder.SetActive(false);
            reads.emplace_back(w.field, w.wire(holder, target));
        }
        // Lets an ordinary step pass first, so the check below shows that the wiring survives a
        // step and that it is the destruction that clears it.
        step();
        // Guards the check after the destruction: a field that was not wired at all would read
        // null there and pass.
        for (auto& [field, read] : reads) EXPECT_NE(read(), nullptr) << field << " is wired";
        scene().Destroy(target);
        // The fields are read after one more step and not straight after Destroy, which leaves
        // room for the engine to finish the removal within the frame.
        step();
        // Calls the same readers again. They go through the holders, which are still alive, and do
        // not follow the pointer to the target. EXPECT lets the loop go on, so one run lists all
        // the fields that failed.
        for (auto& [field, read] : reads)
            EXPECT_EQ(read(), nullptr) << field << " still points at the destroyed object";
    }
};

// Runs the same check for the three tables in one scene. Each run makes its own target; the
// holders of earlier runs stay behind, inactive, and later runs do not read them.
TEST_F(Wirings, EveryHolderSeesNullOnceTheWiredObjectIsDestroyed) {
    {
        // The braces end each trace with its block, so a failure carries the label of one table
        // only.
        SCOPED_TRACE("fields wired to an object");
        expectAllGoNull(kToObjects);
    }
    {
        SCOPED_TRACE("fields wired to a transform");
        expectAllGoNull(kToTransforms);
    }
    {
        SCOPED_TRACE("fields wired to a component");
        expectAllGoNull(kToComponents);
    }
}

}  // namespace
