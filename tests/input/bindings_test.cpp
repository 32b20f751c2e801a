// The binding table: every action has the keys and pad buttons the README lists (the replays
// and the browser tests press them), no key does two things where both could be read, and the
// readers see a key and a pad button alike.

#include "engine/input/bindings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using engine::Action;
using engine::Key;
using engine::PadAxis;
using engine::PadButton;

// Holds a second copy of the table, written out by hand, against the engine's. A binding changed
// on one side alone fails here, so both have to be edited together.
TEST(Bindings, EveryActionHasItsDocumentedKeysAndPadButtons) {
    using K = Key;
    using P = PadButton;
    const struct {
        Action action;
        std::vector<Key> keys;
        std::vector<PadButton> pads;
        // One axis serves both directions of a pair: SteerLeft and SteerRight both name LeftX, and
        // this table does not record which way each one reads it.
        PadAxis axis;
    } documented[] = {
        {Action::Accelerate, {K::W, K::Up}, {}, PadAxis::RightTrigger},
        {Action::Brake, {K::S, K::Down}, {}, PadAxis::LeftTrigger},
        {Action::SteerLeft, {K::A, K::Left}, {}, PadAxis::LeftX},
        {Action::SteerRight, {K::D, K::Right}, {}, PadAxis::LeftX},
        {Action::StartEngine, {K::E}, {P::South}, PadAxis::None},
        {Action::Drive, {K::F}, {P::North}, PadAxis::None},
        {Action::Reverse, {K::R}, {P::West}, PadAxis::None},
        {Action::ReverseHold, {K::LeftCtrl, K::RightCtrl}, {}, PadAxis::None},
        {Action::ResetBus, {K::Backspace}, {P::Back}, PadAxis::None},
        {Action::ResetInPlace, {K::Return}, {}, PadAxis::None},
        {Action::Camera, {K::C}, {P::RightShoulder}, PadAxis::None},
        {Action::Headlights, {K::L}, {P::DpadUp}, PadAxis::None},
        {Action::LeftIndicator, {K::Num1}, {P::DpadLeft}, PadAxis::None},
        {Action::RightIndicator, {K::Num3}, {P::DpadRight}, PadAxis::None},
        {Action::Hazards, {K::Num2}, {P::DpadDown}, PadAxis::None},
        {Action::Horn, {K::H}, {P::LeftShoulder}, PadAxis::None},
        {Action::Siren, {K::N}, {P::LeftStick}, PadAxis::None},
        {Action::Doors, {K::G}, {P::South}, PadAxis::None},
        {Action::PreviousBus, {K::PageUp}, {}, PadAxis::None},
        {Action::NextBus, {K::PageDown, K::Tab}, {}, PadAxis::None},
        {Action::Repair, {K::Home}, {}, PadAxis::None},
        {Action::Pause, {K::Escape}, {P::Start}, PadAxis::None},
        {Action::MenuUp, {K::Up}, {P::DpadUp}, PadAxis::LeftY},
        {Action::MenuDown, {K::Down}, {P::DpadDown}, PadAxis::LeftY},
        {Action::MenuLeft, {K::Left}, {P::DpadLeft}, PadAxis::LeftX},
        {Action::MenuRight, {K::Right}, {P::DpadRight}, PadAxis::LeftX},
        {Action::MenuNext, {K::Tab}, {}, PadAxis::None},
        {Action::MenuNextBackwards, {K::LeftShift, K::RightShift}, {}, PadAxis::None},
        {Action::MenuPress, {K::Return, K::Space}, {P::South}, PadAxis::None},
        {Action::MenuBack, {K::Escape}, {P::East, P::Back}, PadAxis::None},
        {Action::DialogNext,
         {K::Right, K::Down, K::Tab},
         {P::DpadRight, P::DpadDown},
         PadAxis::None},
        {Action::DialogPrevious, {K::Left, K::Up}, {P::DpadLeft, P::DpadUp}, PadAxis::None},
        {Action::DialogPress, {K::Return, K::Space}, {P::South}, PadAxis::None},
        {Action::Handbrake, {K::Space}, {P::South}, PadAxis::None},
        {Action::ToggleAllWheelDrive, {K::Q}, {P::LeftShoulder}, PadAxis::None},
        {Action::ToggleAntiLock, {K::E}, {P::RightShoulder}, PadAxis::None},
        {Action::Fullscreen, {K::F11}, {}, PadAxis::None},
    };
    std::set<Action> seen;
    for (const auto& d : documented) {
        const engine::Binding& b = engine::binding(d.action);
        SCOPED_TRACE(std::string(b.name));
        // Checks that the entry looked up really belongs to the action asked for, before its keys
        // are compared.
        EXPECT_EQ(b.action, d.action) << "the table is out of Action order";
        // Vectors compare element by element, so the order of the keys counts as well: Up before W
        // would fail for Accelerate.
        EXPECT_EQ(b.keys, d.keys);
        EXPECT_EQ(b.pads, d.pads);
        EXPECT_EQ(b.axis, d.axis);
        seen.insert(d.action);
    }
    // A set counts an action listed twice only once, so a repeated row cannot make up for a
    // missing one. A new action therefore needs a row above before this passes.
    EXPECT_EQ(seen.size(), size_t(Action::Count)) << "an action without a documented binding";
    ASSERT_EQ(engine::bindings().size(), size_t(Action::Count));
}

// A key may serve several actions as long as no context reads two of them. Space, for one, is
// bound to MenuPress, DialogPress and Handbrake, which passes only while these three have no
// context in common.
TEST(Bindings, NoTwoActionsOfOneContextShareAKeyOrAPadButton) {
    // The pad's south button starts the engine and opens the doors, as the README says: the
    // doors need a running bus parked at a stop, so the two never mean one press.
    const std::set<std::pair<Action, Action>> sharedOnPurpose = {
        {Action::StartEngine, Action::Doors}};
    const struct {
        const char* name;
        unsigned bit;
    } contexts[] = {{"driving", engine::kDriving},
                    {"menus", engine::kMenus},
                    {"dialogs", engine::kDialogs},
                    {"sandbox", engine::kSandbox}};
    for (const auto& c : contexts) {
        SCOPED_TRACE(c.name);
        // Fresh maps for each context, so owners found in one do not clash with those of the next.
        std::map<Key, Action> keyOwner;
        std::map<PadButton, Action> padOwner;
        int actions = 0;
        for (const engine::Binding& b : engine::bindings()) {
            // The contexts are bit flags, so a binding that carries several is checked in each of
            // them.
            if (!(b.contexts & c.bit)) continue;
            ++actions;
            for (Key k : b.keys) {
                // On a key already taken, emplace changes nothing and returns the earlier entry,
                // which lets the message name both actions.
                auto [it, fresh] = keyOwner.emplace(k, b.action);
                EXPECT_TRUE(fresh) << b.name << " shares key " << int(k) << " with "
                                   << engine::binding(it->second).name;
            }
            for (PadButton p : b.pads) {
                auto [it, fresh] = padOwner.emplace(p, b.action);
                // The pair is ordered, earlier table entry first. StartEngine comes before Doors,
                // so the lookup finds it; with the two swapped in the table it would not. Keys
                // have no such exceptions.
                EXPECT_TRUE(fresh || sharedOnPurpose.count({it->second, b.action}))
                    << b.name << " shares pad button " << int(p) << " with "
                    << engine::binding(it->second).name;
            }
        }
        // A context whose bit matched no binding would pass the loops above without a single
        // comparison.
        EXPECT_GT(actions, 1) << "a context nothing is read in";
    }
}

// Runs one press through its whole life, once by key and once by pad, with the same expectations
// for both. MenuPress suits this because it has two keys and a pad button; taking Space, the
// second key, shows that the readers look past the first.
TEST(Bindings, AKeyAndAPadButtonOfAnActionReadAlike) {
    const struct {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing. The flag is true for
        // down and false for up.
        void (*press)(engine::Input&, bool);
    } ways[] = {
        {"second key", [](engine::Input& in, bool on) { in.setKey(Key::Space, on); }},
        {"pad button", [](engine::Input& in, bool on) { in.setPadButton(PadButton::South, on); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        // A new input for each way, so nothing held in the first run leaks into the second.
        engine::Input in;
        in.beginFrame();
        EXPECT_FALSE(engine::actionHeld(in, Action::MenuPress));
        w.press(in, true);
        // The readers are asked after beginFrame, so each change of state is followed by one
        // before it is checked.
        in.beginFrame();
        EXPECT_TRUE(engine::actionPressed(in, Action::MenuPress));
        EXPECT_TRUE(engine::actionHeld(in, Action::MenuPress));
        EXPECT_FALSE(engine::actionPressed(in, Action::MenuBack)) << "another action";
        // Nothing changed since the last frame: the press is over, while the hold goes on until
        // the release below.
        in.beginFrame();
        EXPECT_FALSE(engine::actionPressed(in, Action::MenuPress)) << "a press is one frame";
        EXPECT_TRUE(engine::actionHeld(in, Action::MenuPress)) << "held while down";
        w.press(in, false);
        in.beginFrame();
        EXPECT_FALSE(engine::actionHeld(in, Action::MenuPress));
    }
    // The key-only readers leave the pad out: the pad's triggers drive the pedals instead.
    engine::Input in;
    // South is bound to MenuPress, so a reader that took the pad into account would report a press
    // below.
    in.setPadButton(PadButton::South, true);
    in.setPadAxis(int(PadAxis::RightTrigger), 0.6f);
    in.beginFrame();
    EXPECT_FALSE(engine::actionKeyPressed(in, Action::MenuPress));
    EXPECT_FALSE(engine::actionKeyHeld(in, Action::Accelerate));
    // The bound lies under the 0.6 put in, so the exact reading is left open.
    EXPECT_GT(engine::actionAxis(in, Action::Accelerate), 0.5f) << "the right trigger";
    EXPECT_EQ(engine::actionAxis(in, Action::Brake), 0.0f) << "the left trigger is at rest";
    // South is still down and bound to StartEngine, yet the axis reader gives 0, because a button
    // does not stand in for an axis.
    EXPECT_EQ(engine::actionAxis(in, Action::StartEngine), 0.0f) << "no axis";
}

}  // namespace
