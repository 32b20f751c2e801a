// Sliders (the brake meter, any slider a player drags) and toggles.

#include <vector>

#include "tests/ui/ui_fixture.h"

using engine::Slider;
namespace ui = engine::ui;

namespace {

class Sliders : public testing_support::UiFixture {};

TEST_F(Sliders, ValueIsClampedRoundedAndReportedOnlyWhenItChanges) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    Slider& s = ui::makeSlider(hud, "SliderBrake", box({640, 360}, 200), 0, 1, 0, false);
    std::vector<float> reported;
    s.onValueChanged.addListener([&](float v) { reported.push_back(v); });
    struct Case {
        float set, expected;
    };
    // From 0 the meter goes to 0.4, then -0.5 clamps to 0 and 1.7 clamps to 1, each a change that
    // is reported. The last case also clamps to 1, equals the stored value and is not reported,
    // hence three reports for four calls.
    for (const Case c : {Case{0.4f, 0.4f}, Case{-0.5f, 0.0f}, Case{1.7f, 1.0f}, Case{3.0f, 1.0f}}) {
        SCOPED_TRACE(c.set);
        s.setValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.expected);
    }
    EXPECT_EQ(reported, (std::vector<float>{0.4f, 0.0f, 1.0f}))
        << "setting 3 on a full meter changes nothing";
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 1.0f);

    s.wholeNumbers = true;
    // The range is widened before the set, because 3.6 would otherwise clamp to 1. It then rounds
    // to 4, and 4 of 10 gives the 0.4 that the fill anchor must show too.
    s.setRange(0, 10);
    s.setValue(3.6f);
    EXPECT_FLOAT_EQ(s.value(), 4.0f);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.4f);
    EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 0.4f);
    s.setRange(0, 2);
    EXPECT_FLOAT_EQ(s.value(), 2.0f) << "a narrower range pulls the value in";
}

TEST_F(Sliders, DraggingSetsTheValueUnderTheFingerOnlyWhenInteractable) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    // x 540..740 in window pixels.
    Slider& volume =
        ui::makeSlider(hud, "Volume", ui::Layout::centered({0, 100}, {200, 40}), 0, 1, 0.5f);
    Slider& meter = ui::makeSlider(hud, "SliderBrake", ui::Layout::centered({0, -100}, {200, 40}),
                                   0, 1, 0.5f, false);
    step();
    // The point is in window pixels with y downward, so a slider 100 units above the centre lies
    // at 360 - 100 = 260. The x is 50 pixels into a 200-pixel track, giving 0.25.
    touch(1, {590, 260});
    step();
    EXPECT_NEAR(volume.value(), 0.25f, 1e-4f);
    drag(1, {900, 260});  // past the end, still captured
    step();
    EXPECT_FLOAT_EQ(volume.value(), 1.0f);
    EXPECT_FLOAT_EQ(volume.handleRect->anchorMin.x, 1.0f);
    lift(1, {900, 260});
    step();

    // The same gesture on the lower slider, at y 360 + 100 = 460. It would change the value if the
    // non-interactable flag were ignored.
    touch(2, {590, 460});
    drag(2, {700, 460});
    step();
    lift(2, {700, 460});
    step();
    EXPECT_FLOAT_EQ(meter.value(), 0.5f) << "the brake meter is filled by code only";
}

class Toggles : public testing_support::UiFixture {};

TEST_F(Toggles, TapFlipsTheSwitchAndItsCheckMark) {
    engine::Canvas& hud = ui::makeCanvas(scene(), "HUD");
    engine::Toggle& sound = ui::makeToggle(hud, "Sound", box({640, 360}, 60), "Sound", true);
    std::vector<bool> reported;
    sound.onValueChanged.addListener([&](bool on) { reported.push_back(on); });
    step();
    // Press and release are both sent before the single step, so the toggle has to handle a whole
    // tap within one frame.
    auto tap = [&] {
        touch(1, px({640, 360}));
        lift(1, px({640, 360}));
        step();
    };
    tap();
    EXPECT_FALSE(sound.isOn());
    EXPECT_FALSE(sound.graphic->enabled()) << "check mark hidden while off";
    tap();
    EXPECT_TRUE(sound.isOn());
    EXPECT_TRUE(sound.graphic->enabled());
    sound.interactable = false;
    tap();
    EXPECT_TRUE(sound.isOn());
    // Neither the tap on the disabled toggle nor this silent setter may add a report, so the list
    // holds the first two taps alone.
    sound.setIsOnWithoutNotify(false);
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
}

}  // namespace
