// The cockpit's lamp, indicator, horn and siren buttons on the buses the game builds: the
// button sequences a player presses, the blinkers' timing, and lamps found under whichever bus
// has the controls.

#include "cockpit/bus_components_script.h"
#include "cockpit/left_indicator.h"
#include "cockpit/light12.h"
#include "cockpit/siron_script.h"
#include "cockpit/vehicle_standard_input.h"
#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "engine/ui/ui_builder.h"
#include "scenes/bus_prefab.h"
#include "scenes/cockpit_buttons.h"
#include "scenes/sound_recipes.h"
#include "tests/support/headless_engine.h"
#include "tests/support/shipped_content.h"
#include "vehicle/vehicle_controller.h"

using engine::GameObject;
using game::BusComponentsScript;

namespace {

// Two complete buses stand in one scene and the controls point at the second, so a test can press
// a button and check both that the second bus changed and that the first did not. Buttons are
// pressed by operation name through clickOp() or call(), and the results are read back from the
// second bus's own lamps and sounds. SetUp stops short of begin(), so a test can still rename or
// switch lamps before the level start looks them up; begin() has to run before buttons are
// pressed.
class BusLights : public testing_support::HeadlessEngine {
protected:
    void SetUp() override {
        loadScene("Lights", [](engine::Scene&) {});
        // The sounds are registered first because the click clip is loaded from the same resources
        // a few lines down.
        game::registerSounds(eng().resources());
        game::addHeadlightSprites(scene());
        // No script is handed this object; the name is all that marks it as the click source, so
        // keep the name.
        GameObject& clickObj = scene().CreateGameObject("buttonclick");
        click = &clickObj.AddComponent<engine::AudioSource>();
        // Kept silent on its own, so a playing click can be put down to a button press.
        click->playOnAwake = false;
        click->clip = eng().resources().load<engine::AudioClip>(game::sounds::kClick);
        first = game::buildGameplayBus(scene(), testing_support::shippedBus(1));
        second = game::buildGameplayBus(scene(), testing_support::shippedBus(2));
        // Both buses come from the same builder with no position given, so the second is moved
        // aside to keep them apart.
        second.root->transform().setPosition({10, 0, 0});
        GameObject& mgr = scene().CreateGameObject("Manager");
        input = &mgr.AddComponent<game::VehicleStandardInput>();
        input->target = second.vehicle;  // the second bus has the controls
        GameObject& buttons = scene().CreateGameObject("BusComponents");
        lights = &buttons.AddComponent<BusComponentsScript>();
        lights->controls = input;
        picture = &engine::ui::makeImage(engine::ui::makeCanvas(scene(), "HUD"), "Picture",
                                         engine::ui::Layout::centered({0, 0}, {64, 64}));
        lights->headlightonoff = picture;
    }
    void begin() { advance(0.2); }  // past the 0.1 s that hides the indicators

    bool left() const { return second.leftIndicator->activeSelf(); }
    bool right() const { return second.rightIndicator->activeSelf(); }
    bool ticking() const { return second.indicatorSound->enabled(); }
    // Stops the click first, so that isPlaying() afterwards speaks for this press and not for the
    // tail of an earlier one. The assertion returns from this helper only: after a failed call the
    // test itself carries on.
    void clickOp(const char* op) {
        click->Stop();
        ASSERT_TRUE(lights->call(op)) << op;
    }

    game::BusParts first, second;
    game::VehicleStandardInput* input = nullptr;
    BusComponentsScript* lights = nullptr;
    engine::AudioSource* click = nullptr;
    engine::Image* picture = nullptr;
};

TEST_F(BusLights, LevelStartFindsTheControlledBussLampsAndSwitchesThemOff) {
    // Switched on beforehand so that finding them off after begin() proves the level start did it.
    second.headlights->SetActive(true);
    begin();
    EXPECT_EQ(lights->LeftIndicator, second.leftIndicator);
    EXPECT_EQ(lights->rightIndicator, second.rightIndicator);
    EXPECT_EQ(lights->headlights, second.headlights);
    EXPECT_EQ(lights->horn, second.horn) << "the bus's own horn";
    EXPECT_FALSE(second.headlights->activeSelf()) << "headlights are off at level start";
    EXPECT_FALSE(left());
    EXPECT_FALSE(right());
    // A state is 1 for off and 2 for on, so four of them add up to 4 only when all are off.
    EXPECT_EQ(lights->leftIndicatorState + lights->rightIndicatorState +
                  lights->emergencyindicatorstate + lights->headlightstate,
              4);
}

// Each row presses buttons in order and checks lamps, ticking and the three states after.
struct Sequence {
    const char* name;
    // Operation names, passed to call() in this order.
    std::vector<const char*> presses;
    // Whether the second bus's indicator objects are active and its indicator sound is enabled
    // after the last press.
    bool left, right, ticking;
    // 1 is off and 2 is on. These can differ from the lamps: after left then right both sides
    // stand at 2 while only the right lamp shows.
    int leftState, rightState, hazardState;
};

// The rows show that the lamps, not the states alone, decide what a press does. In left, right,
// left, left the third press finds the left state already at 2 but the right lamp showing, so it
// moves the light to the left; the fourth finds only the left lamp showing and switches everything
// off, both states back to 1.
TEST_F(BusLights, IndicatorAndHazardButtonSequences) {
    const Sequence cases[] = {
        {"left on", {"leftIndicatorclicked"}, true, false, true, 2, 1, 1},
        {"left twice: off",
         {"leftIndicatorclicked", "leftIndicatorclicked"},
         false,
         false,
         false,
         1,
         1,
         1},
        // Both sides count as on; the later press wins the lamps.
        {"left then right",
         {"leftIndicatorclicked", "rightIndicatorclicked"},
         false,
         true,
         true,
         2,
         2,
         1},
        {"left, right, left",
         {"leftIndicatorclicked", "rightIndicatorclicked", "leftIndicatorclicked"},
         true,
         false,
         true,
         2,
         2,
         1},
        {"left, right, left, left: all off",
         {"leftIndicatorclicked", "rightIndicatorclicked", "leftIndicatorclicked",
          "leftIndicatorclicked"},
         false,
         false,
         false,
         1,
         1,
         1},
        {"hazard on", {"emergencyindicatorclicked"}, true, true, true, 1, 1, 2},
        {"hazard then left: only left, hazard stays",
         {"emergencyindicatorclicked", "leftIndicatorclicked"},
         true,
         false,
         true,
         2,
         1,
         2},
        {"hazard, left, hazard: all off",
         {"emergencyindicatorclicked", "leftIndicatorclicked", "emergencyindicatorclicked"},
         false,
         false,
         false,
         1,
         1,
         1},
        {"right twice: off",
         {"rightIndicatorclicked", "rightIndicatorclicked"},
         false,
         false,
         false,
         1,
         1,
         1},
    };
    begin();
    // Recorded rather than assumed off, since the level start only deals with the bus that has the
    // controls.
    const bool otherLeft = first.leftIndicator->activeSelf();
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one scene, so each starts by clearing what the last one left. Switching
        // the hazard off clears both sides too. Normally that takes two presses, state 1 to 2 to
        // 1, but after the row that ends with the hazard at 2 the first press already clears it,
        // and a second would switch it on again.
        lights->call("emergencyindicatorclicked");  // back to all off: hazard on ...
        if (lights->emergencyindicatorstate == 2) lights->call("emergencyindicatorclicked");
        ASSERT_FALSE(left() || right() || ticking());
        for (const char* op : c.presses) {
            clickOp(op);
            EXPECT_TRUE(click->isPlaying()) << op << " plays the click";
        }
        EXPECT_EQ(left(), c.left);
        EXPECT_EQ(right(), c.right);
        EXPECT_EQ(ticking(), c.ticking);
        EXPECT_EQ(lights->leftIndicatorState, c.leftState);
        EXPECT_EQ(lights->rightIndicatorState, c.rightState);
        EXPECT_EQ(lights->emergencyindicatorstate, c.hazardState);
        EXPECT_EQ(first.leftIndicator->activeSelf(), otherLeft)
            << "the bus without the controls is left alone";
    }
}

// The press must leave the click silent, which can be checked because clickOp() has just stopped
// it. The horn then has to keep sounding for a second without further calls.
TEST_F(BusLights, HornSoundsFromPressToReleaseAndClicksOnlyOnRelease) {
    begin();
    clickOp("HornbtnClickeddown");
    EXPECT_TRUE(second.horn->enabled());
    EXPECT_TRUE(second.horn->isPlaying());
    EXPECT_FALSE(click->isPlaying()) << "no click on the press";
    advance(1.0);
    EXPECT_TRUE(second.horn->isPlaying()) << "held: still sounding";
    clickOp("HornbtnClickedup");
    EXPECT_FALSE(second.horn->enabled());
    EXPECT_TRUE(click->isPlaying());
}

// The picture runs opposite to the lamps: lit lamps go with the light-of sprite and dark ones with
// light-on.
TEST_F(BusLights, HeadlightButtonSwapsLampsAndPicture) {
    begin();
    auto sprite = [&](const char* name) {
        return eng().resources().load<engine::Sprite>(name)->texture;
    };
    const bool other = first.headlights->activeSelf();
    lights->call("headlightclicked");
    EXPECT_TRUE(second.headlights->activeSelf());
    EXPECT_EQ(first.headlights->activeSelf(), other);
    EXPECT_EQ(lights->headlightstate, 2);
    EXPECT_EQ(picture->sprite.texture, sprite("light-of"));
    lights->call("headlightclicked");
    EXPECT_FALSE(second.headlights->activeSelf());
    EXPECT_EQ(lights->headlightstate, 1);
    EXPECT_EQ(picture->sprite.texture, sprite("light-on"));
}

TEST_F(BusLights, AButtonWhoseLampIsMissingDoesNothing) {
    // A bus dressed without its left indicator and headlights.
    second.leftIndicator->setName("Left indicator, broken off");
    // Renaming hides a lamp from the lookup while the pointers in BusParts stay usable. It has to
    // happen before begin(), which is when the lamps are found.
    second.headlights->setName("Headlight, broken off");
    begin();
    EXPECT_EQ(lights->LeftIndicator, nullptr);
    // The right lamp is still in place, yet its button must do nothing either: one missing side
    // disables both sides and the hazard. The calls themselves still succeed, as clickOp()
    // asserts.
    for (const char* op : {"leftIndicatorclicked", "emergencyindicatorclicked",
                           "rightIndicatorclicked", "headlightclicked"}) {
        SCOPED_TRACE(op);
        clickOp(op);
        EXPECT_FALSE(click->isPlaying());
    }
    EXPECT_FALSE(right());
    EXPECT_FALSE(ticking());
    EXPECT_EQ(lights->leftIndicatorState + lights->rightIndicatorState +
                  lights->emergencyindicatorstate + lights->headlightstate,
              4);
}

// The lamps found at level start belong to the second bus. No frame runs between the change of
// target and the press, so the press itself has to pick up the new bus's lamps.
TEST_F(BusLights, ButtonsFollowTheControlsToAnotherBus) {
    begin();
    input->target = first.vehicle;
    // Set by hand so the press has a known change to make.
    first.headlights->SetActive(false);
    lights->call("headlightclicked");
    EXPECT_TRUE(first.headlights->activeSelf());
    EXPECT_FALSE(second.headlights->activeSelf());
}

/// Whether the indicator's blinking lamp group is lit.
bool lit(const game::BusParts& bus) {
    // Reads the Blink child because the indicator object itself stays active through the dark
    // half. The child is used unchecked, so a bus passed here must have one.
    return bus.leftIndicator->transform().Find("Blink")->gameObject().activeSelf();
}

TEST_F(BusLights, IndicatorBlinksAndRestartsLitEachTimeItIsShown) {
    begin();
    lights->call("leftIndicatorclicked");
    EXPECT_TRUE(lit(second)) << "lit the moment it is switched on";
    advance(0.3);
    EXPECT_TRUE(lit(second));
    advance(0.1);  // 0.4 s
    EXPECT_FALSE(lit(second)) << "dark for the second 0.35 s";
    // The second lit half runs from 0.70 s to 1.05 s.
    advance(0.35);  // 0.75 s
    EXPECT_TRUE(lit(second));
    // Switched off during its dark half and on again: it restarts lit for a full 0.35 s.
    advance(0.3);  // 1.05 s: dark
    ASSERT_FALSE(lit(second));
    lights->call("leftIndicatorclicked");
    step();
    lights->call("leftIndicatorclicked");
    EXPECT_TRUE(lit(second));
    // On the old cycle this moment, about 1.37 s, would fall in the dark half from 1.05 s to 1.40
    // s, so a lit lamp proves the restart.
    advance(0.3);
    EXPECT_TRUE(lit(second)) << "the old cycle was dropped";
    advance(0.1);
    EXPECT_FALSE(lit(second));
}

// The two button objects take turns being visible: Sirenbtn1 hides the first, shows the second and
// starts the siren, and Sirenbtn2 undoes that.
TEST_F(BusLights, SirenButtonsSwapAndItsLampsTakeTurns) {
    GameObject& on = scene().CreateGameObject("SirenOn");
    GameObject& off = scene().CreateGameObject("SirenOff");
    off.SetActive(false);
    auto& siren = scene().CreateGameObject("SirenButtons").AddComponent<game::SironScript>();
    siren.siren1 = &on;
    siren.siren2 = &off;
    siren.controls = input;
    begin();
    siren.call("Sirenbtn1");
    EXPECT_FALSE(on.activeSelf());
    EXPECT_TRUE(off.activeSelf());
    ASSERT_EQ(siren.siren, second.siren) << "the siren of the bus with the controls";
    EXPECT_TRUE(second.siren->activeSelf());
    EXPECT_TRUE(second.sirenSound->isPlaying());
    // Gives the siren a frame to set its lamps before they are read.
    step();
    engine::GameObject& red = second.siren->transform().Find("Red")->gameObject();
    engine::GameObject& blue = second.siren->transform().Find("Blue")->gameObject();
    EXPECT_TRUE(red.activeSelf());
    EXPECT_FALSE(blue.activeSelf());
    // Blue has the turn at 0.55 s and red has it back at 1.05 s, which fits turns of half a
    // second.
    advance(0.55);
    EXPECT_FALSE(red.activeSelf());
    EXPECT_TRUE(blue.activeSelf());
    advance(0.5);
    EXPECT_TRUE(red.activeSelf());
    siren.call("Sirenbtn2");
    EXPECT_TRUE(on.activeSelf());
    EXPECT_FALSE(off.activeSelf());
    EXPECT_FALSE(second.siren->activeSelf());
}

}  // namespace
