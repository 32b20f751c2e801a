#pragma once
// Starts a driving level on its first frame: from the stored level and bus it picks the one
// level layout to show and the bus to drive, sets the bus at that level's start, gives it to
// the drive controls and the camera rig and fills in the level label. From then on PageUp,
// PageDown and Tab pass the controls from bus to bus among those in the scene (a career level
// has one) and the camera button steps through the views.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Text;
class VehicleCameraRig;
class VehicleController;
class VehicleTelemetry;
}  // namespace engine

namespace game {

class DriveControls;

class VehicleManager final : public engine::Component {
public:
    enum Mode { TestMode = 1, BuildMode = 2, FreeMode = 3 };

    struct SpawnPose {
        engine::Vec3 position{0, 0, 0};
        engine::Quat rotation{1, 0, 0, 0};
    };

    int Scenemode = 0;       ///< 0 behaves like BuildMode
    int TestingLevelNo = 1;  ///< stored as "CurrentLevel" in TestMode
    int TestingCarNo = 1;    ///< stored as "SelectedBus" in TestMode
    std::vector<engine::Handle<engine::GameObject>> levels;           ///< element k is level k+1
    std::vector<SpawnPose> spawnP;                                    ///< element k is level k+1
    std::vector<engine::Handle<engine::VehicleController>> vehicles;  ///< element k is bus k+1
    engine::Handle<engine::Text> LevelText;
    engine::Handle<engine::GameObject> activeCar;
    int defaultVehicle = 0;
    engine::Handle<engine::VehicleCameraRig> cameraController;
    bool overrideVehicleComponents = true;
    /// In a level, the bus keys act only while the bus is being driven (under a dialog Tab
    /// moves the dialog's pick instead).
    bool gateOnLevel = false;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void SelectVehicle(int vehicleIdx);
    void SelectPreviousVehicle();
    void SelectNextVehicle();
    void cameraClicked();
    void EnableVehicle(engine::VehicleController* vehicle);
    void DisableVehicle(engine::VehicleController* vehicle);
    void SetupVehicleComponents(engine::VehicleController* vehicle, bool enabled);

    int currentVehicleIndex() const { return m_currentVehicleIdx; }
    engine::VehicleController* currentVehicle() const { return m_currentVehicle; }
    int currentLevelNumber() const { return currentLevel; }

    static void Describe(engine::TypeInfo& t);

private:
    void levelStart();
    /// The next bus out in the scene from the current one, `step` 1 forwards or -1 back,
    /// wrapping; the current one when no other is out.
    int nextOutInScene(int step) const;
    int currentLevel = 0;
    int m_currentVehicleIdx = -1;
    engine::Handle<engine::VehicleController> m_currentVehicle;
    engine::Handle<DriveControls> m_commonInput;
    engine::Handle<engine::VehicleTelemetry> m_commonTelemetry;
    bool started_ = false;
};

}  // namespace game
