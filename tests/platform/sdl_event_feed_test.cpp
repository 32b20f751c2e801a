// SDL events as the game's input sees them: fingers as their own pointers, the mouse as
// pointer 0 in framebuffer pixels, keys without auto-repeat, the gamepad on the named axes,
// and the emulated tilt of a desktop. Events are built by hand: no window is needed.

#include "engine/platform/sdl_event_feed.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec2;

class EventFeed : public ::testing::Test {
protected:
    const engine::Pointer* pointer(int id) const {
        for (const auto& p : input.pointers())
            if (p.id == id) return &p;
        return nullptr;
    }
    void send(const SDL_Event& e, Vec2 scale = {1, 1}) {
        feed.feed(e, input, scale, kDrawable, result);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        send(e);
    }
    void key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        send(e);
    }

    static constexpr Vec2 kDrawable{800, 600};
    engine::Input input;
    engine::SdlEventFeed feed;
    engine::SdlEventFeed::Result result;
};

TEST_F(EventFeed, FingersGetTheirOwnPointersAndFreedIdsAreReused) {
    finger(SDL_FINGERDOWN, 101, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 202, 0.75f, 0.5f);
    input.beginFrame();
    ASSERT_EQ(input.pointers().size(), 2u);
    ASSERT_TRUE(pointer(1) && pointer(2));
    EXPECT_TRUE(pointer(1)->down && pointer(2)->down);
    EXPECT_EQ(pointer(1)->position, Vec2(200, 300));  // normalised touch to framebuffer pixels
    EXPECT_EQ(pointer(2)->position, Vec2(600, 300));

    // The first finger lifts while the second drags: each pointer keeps to its finger.
    finger(SDL_FINGERUP, 101, 0.25f, 0.5f);
    finger(SDL_FINGERMOTION, 202, 0.8f, 0.5f);
    input.beginFrame();
    EXPECT_TRUE(pointer(1)->up);
    EXPECT_TRUE(pointer(2)->held);
    EXPECT_EQ(pointer(2)->delta, Vec2(40, 0));

    // A new finger takes the free id 1, not 3; a finger never seen going down is ignored.
    finger(SDL_FINGERDOWN, 303, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 999, 0.5f, 0.5f);
    input.beginFrame();
    ASSERT_NE(pointer(1), nullptr);
    EXPECT_TRUE(pointer(1)->down);
    EXPECT_EQ(pointer(3), nullptr);
    EXPECT_EQ(feed.fingersDown(), 2u);
}

TEST_F(EventFeed, MouseIsPointerZeroInFramebufferPixelsAndTouchCopiesAreIgnored) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    send(e, {2, 2});  // a high-DPI window: two pixels per point
    // The copy SDL makes of a touch must not press pointer 0 a second time.
    SDL_Event copy = e;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.x = 300;
    send(copy, {2, 2});
    input.beginFrame();
    ASSERT_NE(pointer(0), nullptr);
    EXPECT_EQ(pointer(0)->position, Vec2(20, 40));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), Vec2(20, 40));

    SDL_Event up = e;
    up.type = SDL_MOUSEBUTTONUP;
    send(up, {2, 2});
    input.beginFrame();
    EXPECT_TRUE(pointer(0)->up);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
}

TEST_F(EventFeed, KeysMapWithoutRepeatsAndF11AsksForFullscreen) {
    const struct {
        SDL_Keycode sdl;
        engine::Key key;
    } cases[] = {{SDLK_w, engine::Key::W},
                 {SDLK_a, engine::Key::A},
                 {SDLK_z, engine::Key::Z},
                 {SDLK_0, engine::Key::Num0},
                 {SDLK_9, engine::Key::Num9},
                 {SDLK_UP, engine::Key::Up},
                 {SDLK_SPACE, engine::Key::Space},
                 {SDLK_ESCAPE, engine::Key::Escape},
                 {SDLK_LSHIFT, engine::Key::LeftShift},
                 {SDLK_F11, engine::Key::F11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        EXPECT_EQ(engine::SdlEventFeed::keyFromSdl(c.sdl), c.key);
    }
    EXPECT_EQ(engine::SdlEventFeed::keyFromSdl(SDLK_F12), engine::Key::Unknown);

    key(SDL_KEYDOWN, SDLK_d);
    input.beginFrame();
    EXPECT_TRUE(input.GetKeyDown(engine::Key::D));
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    key(SDL_KEYUP, SDLK_d);
    key(SDL_KEYDOWN, SDLK_d, true);  // an auto-repeat arriving late must not press it again
    input.beginFrame();
    EXPECT_TRUE(input.GetKeyUp(engine::Key::D));
    EXPECT_FALSE(input.GetKey(engine::Key::D));
    EXPECT_FALSE(result.toggleFullscreen);
    key(SDL_KEYDOWN, SDLK_F11);
    EXPECT_TRUE(result.toggleFullscreen);
}

TEST_F(EventFeed, GamepadFeedsTheNamedAxesAndButtons) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = -32768;
    send(e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = -32767;  // stick pushed forward
    send(e);
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    send(b);
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
    EXPECT_TRUE(input.padButtonDown(engine::PadButton::South));
    EXPECT_FLOAT_EQ(input.GetAxis("Jump"), 1.0f);
}

TEST_F(EventFeed, DesktopTiltLeansWithTheKeysAndComesBack) {
    key(SDL_KEYDOWN, SDLK_x);
    for (int i = 0; i < 60; ++i)
        feed.emulateTilt(input, 1.0f / 60);  // 1 s: past the 35-degree limit
    const float s = std::sin(glm::radians(35.0f));
    EXPECT_TRUE(input.hasAccelerometer());
    EXPECT_NEAR(input.acceleration().x, s, 1e-4);
    EXPECT_NEAR(input.acceleration().y, -std::cos(glm::radians(35.0f)), 1e-4);
    EXPECT_NEAR(glm::length(input.acceleration()), 1.0f, 1e-5);  // always one g
    key(SDL_KEYUP, SDLK_x);
    feed.emulateTilt(input, 0.1f);  // eases back fast: 25 degrees in a tenth of a second
    EXPECT_NEAR(input.acceleration().x, std::sin(glm::radians(10.0f)), 1e-4);
    feed.emulateTilt(input, 0.05f);
    EXPECT_NEAR(input.acceleration().x, 0.0f, 1e-5) << "level again within 0.15 s";
    key(SDL_KEYDOWN, SDLK_z);
    feed.emulateTilt(input, 1.0f);
    EXPECT_NEAR(input.acceleration().x, -s, 1e-4);
    key(SDL_KEYUP, SDLK_z);
    feed.emulateTilt(input, 0.2f);
    // The steer keys lean it as well: in the tilt scheme they steer as in the others.
    key(SDL_KEYDOWN, SDLK_d);
    feed.emulateTilt(input, 0.1f);  // leaning over takes longer: 9 degrees in a tenth
    EXPECT_NEAR(input.acceleration().x, std::sin(glm::radians(9.0f)), 1e-4);
    key(SDL_KEYUP, SDLK_d);
}

}  // namespace

namespace {

// Closing the window and the system ending the app quit and save; going to the background
// (where a phone may end the app without another word) saves and plays on; a resize does
// neither.
TEST_F(EventFeed, ClosingAndBackgroundingAskForASave) {
    const struct {
        const char* name;
        Uint32 type;
        Uint8 windowEvent;
        bool quit, save;
    } cases[] = {
        {"quit", SDL_QUIT, 0, true, true},
        {"window closed", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, true, true},
        {"app terminating", SDL_APP_TERMINATING, 0, true, true},
        {"going to the background", SDL_APP_WILLENTERBACKGROUND, 0, false, true},
        {"in the background", SDL_APP_DIDENTERBACKGROUND, 0, false, true},
        {"low on memory", SDL_APP_LOWMEMORY, 0, false, true},
        {"back in the foreground", SDL_APP_DIDENTERFOREGROUND, 0, false, false},
        {"resized", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESIZED, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        result = {};
        SDL_Event e{};
        e.type = c.type;
        e.window.event = c.windowEvent;
        send(e);
        EXPECT_EQ(result.quit, c.quit);
        EXPECT_EQ(result.saveNow, c.save);
    }
}

}  // namespace
