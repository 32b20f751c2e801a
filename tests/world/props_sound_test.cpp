// The music that lives across scene loads and obeys the music switch; the railway crossing;
// the sound cue; decals, scrolling textures and a body's centre of mass.

#include "engine/anim/anim_presets.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_kit.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/projector.h"
#include "engine/render/textures.h"
#include "rules/game_constants.h"
#include "rules/run_state.h"
#include "scenes/music_object.h"
#include "scenes/sound_recipes.h"
#include "tests/support/headless_engine.h"
#include "world/centre_of_mass.h"
#include "world/decal_settings.h"
#include "world/move_train.h"
#include "world/music.h"
#include "world/open_barrier.h"
#include "world/scroll_uv.h"
#include "world/sound_script.h"

using engine::GameObject;

namespace {

// Both scenes are built by the same function, so each load brings a music object of its own that
// meets the one carried over from before. SetUp only registers the scenes; a test loads its first
// one itself, which lets it choose where the tune begins.
class MusicAcrossScenes : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        for (const char* name : {"MainMenu", "Gameplay"})
            eng().scenes().registerScene(name, [](engine::Scene& s) { game::addMusic(s); });
    }
    // Two frames pass after the load, so that callers count the music objects only once a newcomer
    // has had time to remove itself.
    void load(const char* name) {
        eng().scenes().LoadScene(name);
        step(2);
    }
    // Searches by tag on each call, so a list taken before a load must not be reused after it.
    std::vector<GameObject*> music() { return scene().FindGameObjectsWithTag("Music"); }
    static engine::AudioSource* source(GameObject* g) {
        return g->GetComponent<engine::AudioSource>();
    }
};

TEST_F(MusicAcrossScenes, OneTunePlaysOnThroughLoadsAndTheNewcomerLeaves) {
    eng().loadFirstScene("MainMenu");
    step(2);
    ASSERT_EQ(music().size(), 1u);
    // Kept as a bare pointer across the loads below; it stays usable only because this object
    // outlives the scene it was made in.
    GameObject* first = music().front();
    EXPECT_TRUE(source(first)->isPlaying()) << "sound on when never stored";
    EXPECT_EQ(game::Music::survivor(eng()), first->GetComponent<game::Music>());
    // MainMenu comes twice in a row to cover reloading the scene that is already open.
    for (const char* next : {"Gameplay", "MainMenu", "MainMenu"}) {
        SCOPED_TRACE(next);
        load(next);
        ASSERT_EQ(music().size(), 1u) << "the scene's own copy removed itself";
        EXPECT_EQ(music().front(), first) << "the survivor is the one that was playing";
        EXPECT_TRUE(source(first)->isPlaying()) << "and it never stopped";
    }
}

TEST_F(MusicAcrossScenes, TheSwitchSilencesItAndBringsItBack) {
    eng().loadFirstScene("MainMenu");
    step(2);
    GameObject* m = music().front();
    // The stored value 2 means off and 1 means on. One frame is enough for the change to be heard,
    // so the music has to follow the setting while it runs, not just at its start.
    store().setInt(game::keys::kSound, 2);
    step();
    EXPECT_FALSE(source(m)->isPlaying());
    // Silent in the next scene too; the newcomer cannot tell yet, so both wait quietly.
    load("Gameplay");
    // No count is checked here, since the newcomer may still be present; whatever is there must be
    // silent.
    for (GameObject* g : music()) EXPECT_FALSE(source(g)->isPlaying());
    store().setInt(game::keys::kSound, 1);
    // The two frames cover both the resuming and the newcomer's leaving, which the count of one
    // relies on.
    step(2);
    ASSERT_EQ(music().size(), 1u);
    EXPECT_EQ(music().front(), m);
    EXPECT_TRUE(source(m)->isPlaying()) << "resumed in the next frame";
    // Stored while the tune plays, so this shows that an unknown code does not silence it.
    store().setInt(game::keys::kSound, 5);  // an unknown code: left as it is
    step();
    EXPECT_TRUE(source(m)->isPlaying());
}

class Props : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Props", [](engine::Scene&) {});
    }
    // Makes a new tagged object on each call. The tests hand its collider straight to
    // OnTriggerEnter, so the tag decides the outcome and no physical overlap has to be arranged.
    engine::Collider& collider(const char* tag) {
        GameObject& g = scene().CreateGameObject(std::string("Touching ") + tag);
        g.setTag(tag);
        return g.AddComponent<engine::BoxCollider>();
    }
    engine::AudioSource& silentSource(const char* name) {
        GameObject& g = scene().CreateGameObject(name);
        // The object is inactive while the source is filled in, so the clip, the loop flag and the
        // disabled state are all in place before it wakes. It then stays quiet until something
        // enables the source.
        g.SetActive(false);
        auto& s = g.AddComponent<engine::AudioSource>();
        s.clip = game::sounds::makeRain();
        s.loop = true;
        s.setEnabled(false);
        g.SetActive(true);
        return s;
    }
};

TEST_F(Props, TheCrossingStartsForThePlayersBusAndOpensOnce) {
    GameObject& trainObj = scene().CreateGameObject("Train");
    auto& run = trainObj.AddComponent<engine::Animator>();
    engine::anim::setupTrainRun(run, {0, 0, 0}, {0, 0, 100}, 4.0f);
    // Disabled straight after setup, so the train stands still until the trigger enables its
    // animator.
    run.setEnabled(false);
    engine::AudioSource& sound = silentSource("TrainSound");
    auto& start = scene().CreateGameObject("TrainTrigger").AddComponent<game::MoveTrain>();
    start.train = &run;
    start.trainSound = &sound;
    step();

    start.OnTriggerEnter(collider("Untagged"));
    EXPECT_FALSE(run.enabled());
    EXPECT_FALSE(sound.enabled());
    start.OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(run.enabled());
    EXPECT_TRUE(sound.isPlaying());
    step(60);
    // A restart would put the train back near z = 0, below this value, which is how the check
    // after the second trigger would catch it.
    const float z = trainObj.transform().position().z;
    EXPECT_GT(z, 10.0f) << "on its way";
    start.OnTriggerEnter(collider("Player"));  // again: no restart
    step();
    EXPECT_GE(trainObj.transform().position().z, z);

    GameObject* barriers[2];
    engine::Animator* lifts[2];
    for (int i = 0; i < 2; ++i) {
        barriers[i] = &scene().CreateGameObject("Barrier" + std::to_string(i + 1));
        // The arm is a child of its barrier and must keep this name: both the lift setup and the
        // angle check below look it up as "Arm".
        scene().CreateGameObject("Arm", &barriers[i]->transform());
        lifts[i] = &barriers[i]->AddComponent<engine::Animator>();
        engine::anim::setupBarrier(*lifts[i], "Arm", {0, 0, 85}, 1.0f);
        lifts[i]->setEnabled(false);
    }
    auto& gates = scene().CreateGameObject("Crossing").AddComponent<game::OpenBarrier>();
    gates.phatak1 = lifts[0];
    gates.phatak2 = lifts[1];
    gates.trainSound = &sound;
    step();
    gates.call("openGates");
    EXPECT_TRUE(lifts[0]->enabled() && lifts[1]->enabled());
    // The waits add up from the opening of the gates: at 2.0 s the sound still runs, at 3.1 s it
    // has just been cut, and 5 s later it must still be off.
    advance(2.0);
    for (GameObject* b : barriers)
        EXPECT_NEAR(b->transform().Find("Arm")->localEulerAngles().z, 85.0f, 1.0f) << "lifted";
    EXPECT_TRUE(sound.isPlaying()) << "the sound runs on for 3 s";
    advance(1.1);
    EXPECT_FALSE(sound.enabled()) << "3 s after the gates opened";
    advance(5.0);
    EXPECT_FALSE(sound.enabled());
}

TEST_F(Props, SoundCueAnswersOnlyThePlayer) {
    // The script is never handed this source, so it has to find it in the scene by itself; the
    // source is therefore created before the script's first frame.
    engine::AudioSource& cue = silentSource("buttonclick1");
    cue.setEnabled(true);
    cue.loop = false;
    auto& s = scene().CreateGameObject("Cue").AddComponent<game::SoundScript>();
    step();
    // Enabling the source may already have started it, so it is stopped here; otherwise the check
    // for the passengers tag could fail on a sound the trigger never made.
    cue.Stop();
    s.OnTriggerEnter(collider("passengers"));
    EXPECT_FALSE(cue.isPlaying());
    s.OnTriggerEnter(collider("Player"));
    EXPECT_TRUE(cue.isPlaying());
}

TEST_F(Props, DecalImageIsPickedByName) {
    GameObject& g = scene().CreateGameObject("Decal");
    auto& projector = g.AddComponent<engine::Projector>();
    projector.material = engine::Material::make("decal");
    auto& d = g.AddComponent<game::DecalSettings>();
    d.FriendlyDecalImage = engine::textures::checker(8, 2, {1, 1, 1, 1}, {0, 0, 0, 1});
    d.EnemyDecalImage = engine::textures::checker(8, 2, {1, 0, 0, 1}, {0, 0, 0, 1});
    d.NeutralDecalImage = engine::textures::checker(8, 2, {0, 0, 1, 1}, {0, 0, 0, 1});
    d.SelfDecalImage = engine::textures::checker(8, 2, {0, 1, 0, 1}, {0, 0, 0, 1});
    // Images are compared by pointer, not by pixels. The order matters: "Friend" follows "self",
    // so a null there proves that an unmatched name clears the previous image, and that matching
    // is case-sensitive.
    const std::pair<const char*, std::shared_ptr<engine::Texture>> cases[] = {
        {"friend", d.FriendlyDecalImage},
        {"enemy", d.EnemyDecalImage},
        {"neutral", d.NeutralDecalImage},
        {"self", d.SelfDecalImage},
        {"Friend", nullptr},
        {"", nullptr}};
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        d.call("SetDecalImage", std::string(name));
        EXPECT_EQ(projector.material->mainTexture(), image);
    }
}

TEST_F(Props, ScrollingTextureMovesHalfItsSizeASecondWithoutBound) {
    GameObject& g = scene().CreateGameObject("Belt");
    auto mat = engine::Material::make("belt");
    g.AddComponent<engine::MeshRenderer>(engine::mesh_kit::box(), mat);
    g.AddComponent<game::ScrollUV>();
    advance(30.0);
    // The expected offset comes from the engine's clock and not from the 30 s asked for, so frame
    // rounding cannot upset it. The offset is read through mat, which works only while the
    // renderer shares this material instead of copying it.
    const double t = eng().time().time;
    EXPECT_NEAR(mat->mainTextureOffset.x, 0.5 * t, 1e-3);
    EXPECT_NEAR(mat->mainTextureOffset.y, 0.5 * t, 1e-3);
    // At half a texture a second, 30 s gives about 15; an offset wrapped into 0 to 1 would fail
    // here.
    EXPECT_GT(mat->mainTextureOffset.x, 14.0f);
}

TEST_F(Props, CentreOfMassIsSetOnTheFirstFrame) {
    GameObject& g = scene().CreateGameObject("Cart");
    g.AddComponent<engine::BoxCollider>();
    auto& rb = g.AddComponent<engine::RigidBody>();
    auto& c = g.AddComponent<game::CentreOfMass>();
    // Set after the component is added but before the first frame, so the value must be read when
    // that frame runs, not on adding. The test never assigns rb either: the component finds the
    // body on its own object.
    c.com = {0, -0.4f, 0.3f};
    step();
    EXPECT_EQ(c.rb, &rb);
    EXPECT_EQ(rb.centerOfMass(), c.com);
}

}  // namespace
