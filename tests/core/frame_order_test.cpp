// The whole order of one frame in one journal: Start, fixed steps (FixedUpdate, then the scene
// services: the physics step with its trigger events dispatched right after it), Update,
// scheduled calls, LateUpdate, the engine services' end of frame, render, the frame's destroys
// and last a pending scene load. Every step writes into the same journal, so swapping any two
// steps of the loop changes the record.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/core/recorder.h"
#include "tests/support/headless_engine.h"

using engine::GameObject;
using testing_support::Recorder;

namespace {

// Services are made by the engine and the scene with only their owner: they find the journal
// here.
std::vector<std::string>* gJournal = nullptr;

void note(const std::string& what) {
    if (gJournal) gJournal->push_back(what);
}

class RecordingRenderer final : public engine::Renderer {
public:
    void render(engine::Scene&) override { note("renderer.render"); }
};

class RecordingEngineService final : public engine::EngineService {
public:
    explicit RecordingEngineService(engine::Engine&) {}
    void endFrame() override { note("engineService.endFrame"); }
};

// Made after the physics world, so it steps right after the physics step.
class RecordingSceneService final : public engine::SceneService {
public:
    explicit RecordingSceneService(engine::Scene&) {}
    ~RecordingSceneService() override { note("sceneService.dropped"); }
    void fixedStep(float) override { note("sceneService.fixedStep"); }
};

struct TriggerNote final : engine::Component {
    void OnTriggerEnter(engine::Collider& other) override {
        note("zone.OnTriggerEnter " + other.gameObject().name());
    }
};

// Whether the destroy ran while the scene load was still waiting, or inside the load.
struct DestroyNote final : engine::Component {
    void OnDestroy() override {
        note(std::string("doomed.OnDestroy") +
             (engine().scenes().loadPending() ? " (load pending)" : " (inside the load)"));
    }
};

// Mid-frame structural requests: a destroy and a scene load, both deferred to the frame's end.
struct Director final : engine::Component {
    GameObject* doomed = nullptr;
    void Update() override {
        if (!doomed) return;
        scene().Destroy(*doomed);
        doomed = nullptr;
        engine().scenes().LoadScene("Next");
    }
};

class FrameOrder : public testing_support::HeadlessEngine {
protected:
    FrameOrder() { gJournal = &journal; }
    ~FrameOrder() override { gJournal = nullptr; }
    std::vector<std::string> journal;
};

TEST_F(FrameOrder, OneFrameRunsEveryStepInTheWrittenOrder) {
    loadScene("Frame", [](engine::Scene&) {});
    eng().scenes().registerScene("Next", [](engine::Scene&) { note("Next.build"); });
    eng().setRenderer(std::make_unique<RecordingRenderer>());
    eng().service<RecordingEngineService>();
    scene().service<engine::PhysicsWorld>().setGravity({0, 0, 0});
    scene().service<RecordingSceneService>();

    GameObject& zone = scene().CreateGameObject("Zone");
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.size = {4, 4, 4};
    box.isTrigger = true;
    zone.AddComponent<TriggerNote>();
    // A body already inside the zone: it enters on the first physics step.
    GameObject& crate = scene().CreateGameObject("Crate");
    crate.AddComponent<engine::RigidBody>().setMass(1);
    crate.AddComponent<engine::BoxCollider>().size = {1, 1, 1};

    GameObject& doomed = scene().CreateGameObject("Doomed");
    doomed.AddComponent<DestroyNote>();
    auto& r = scene().CreateGameObject("A").AddComponent<Recorder>(journal);
    scene().CreateGameObject("Director").AddComponent<Director>().doomed = &doomed;
    eng().scheduler().invoke(r, "Ping", 0.01f);
    journal.clear();

    // Two fixed steps' worth of time in one frame.
    step(1, 0.04);
    const std::vector<std::string> expected = {
        "r.Start",
        "r.FixedUpdate",
        "zone.OnTriggerEnter Crate",
        "sceneService.fixedStep",
        "r.FixedUpdate",
        "sceneService.fixedStep",
        "r.Update",
        "r.Ping",
        "r.LateUpdate",
        "engineService.endFrame",
        "renderer.render",
        "doomed.OnDestroy (load pending)",
        // The load: the old scene's objects go, then its services, then the new one is built.
        "r.OnDisable",
        "r.OnDestroy",
        "sceneService.dropped",
        "Next.build",
    };
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(scene().name(), "Next");
}

}  // namespace
