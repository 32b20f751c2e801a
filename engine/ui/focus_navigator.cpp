/*
 * Lets keys and a pad work the buttons a pointer would tap. Update turns input into a move of the
 * focus or a virtual press, and LateUpdate puts the frame around the focused button. focused_ is
 * compared with a fresh list of reachable buttons before it is dereferenced, so a button that
 * closed or got covered loses the focus. Buttons are compared in window pixels with y down, while
 * the frame is laid out in canvas units with y up.
 */
#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Virtual pointer id of key and pad presses of menu buttons.
constexpr int kFocusPointer = -40;
// Canvas units between a button's edge and the focus frame, and the frame's thickness.
constexpr float kFrameMargin = 5, kFrameWidth = 5;
constexpr Vec4 kFrameColor{1.0f, 0.78f, 0.1f, 1};
}  // namespace

Vec2 FocusNavigator::centreOf(const GameObject& g) const {
    const auto* rt = g.GetComponent<RectTransform>();
    UiNode n;
    // An object without a layout gets a point far outside the window, where no tap could land.
    if (!rt || !rt->computeNode(n)) return {-1e6f, -1e6f};
    return n.screenPoint((n.min + n.max) * 0.5f);
}

bool FocusNavigator::reachable(const Button& b) const {
    if (!b.interactable || !b.isActiveAndEnabled()) return false;
    auto* ui = scene().findService<UiSystem>();
    if (!ui) return false;
    // Asking the raycast, not just the flags, rules out buttons that lie under a popup. Only the
    // centre is tested, so a button covered just there is out of reach too.
    const GameObject* hit = ui->raycast(centreOf(b.gameObject()), engine().input().screenSize());
    // What a tap there would press: the nearest button from the hit object up.
    for (const GameObject* g = hit; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr) {
        if (g == &b.gameObject()) return true;
        // Another button sits between the hit object and this one and would take the tap itself.
        if (g->GetComponent<Button>()) return false;
    }
    return false;
}

std::vector<Button*> FocusNavigator::reachableButtons() const {
    std::vector<std::pair<Vec2, Button*>> found;
    for (Button* b : scene().FindObjectsOfType<Button>())
        if (reachable(*b)) found.push_back({centreOf(b->gameObject()), b});
    // Rows first: centres within a few pixels of height count as one row.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // Centres at y 100 and 106 share a row and are ordered by x; at 100 and 109 the upper one
        // comes first.
        if (std::fabs(a.first.y - b.first.y) > 8.0f) return a.first.y < b.first.y;
        return a.first.x < b.first.x;
    });
    std::vector<Button*> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// Keeps the focus if its button is still in the list, else gives it to the first in row order, or
// to nothing when the list is empty.
void FocusNavigator::ensureFocus(const std::vector<Button*>& now) {
    for (Button* b : now)
        if (&b->gameObject() == focused_) return;
    focused_ = now.empty() ? nullptr : &now.front()->gameObject();
}

void FocusNavigator::moveFocus(Vec2 dir) {
    const std::vector<Button*> now = reachableButtons();
    // Only addresses are compared here, since the focused object may no longer exist.
    const bool had = focused_ && std::any_of(now.begin(), now.end(), [&](Button* b) {
                         return &b->gameObject() == focused_;
                     });
    if (!had) {
        ensureFocus(now);
        return;
    }
    const Vec2 from = centreOf(*focused_);
    GameObject* best = nullptr;
    float bestScore = 0;
    for (Button* b : now) {
        if (&b->gameObject() == focused_) continue;
        const Vec2 d = centreOf(b->gameObject()) - from;
        // With dir one unit long, the dot product is the distance ahead in pixels and the cross
        // product the distance to the side.
        const float along = d.x * dir.x + d.y * dir.y;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Buttons behind or level with the focused one are no candidates; if none is left, the
        // focus stays put.
        if (along <= 1.0f) continue;
        // Straight ahead wins over a nearer button far off to the side.
        const float score = along + 2.0f * across;
        // For dir {1, 0}, a button at offset (200, 0) scores 200 and one at (80, 90) scores 80 +
        // 180 = 260, so the farther one wins. On a tie the earlier in row order stays.
        if (!best || score < bestScore) best = &b->gameObject(), bestScore = score;
    }
    if (best) focused_ = best;
}

void FocusNavigator::focusNext(int step) {
    const std::vector<Button*> now = reachableButtons();
    if (now.empty()) {
        focused_ = nullptr;
        return;
    }
    int i = -1;
    for (size_t k = 0; k < now.size(); ++k)
        if (&now[k]->gameObject() == focused_) i = int(k);
    const int n = int(now.size());
    // Wraps both ways. % keeps the sign in C++, so with n = 4, i = 0 and step = -1 it gives -1,
    // and adding n makes that 3. Without a focus, a forward step starts at the first button and a
    // backward one at the last.
    i = i < 0 ? (step > 0 ? 0 : n - 1) : ((i + step) % n + n) % n;
    focused_ = &now[size_t(i)]->gameObject();
}

bool FocusNavigator::pressFocused() {
    ensureFocus(reachableButtons());
    if (!focused_) return false;
    auto& ui = scene().service<UiSystem>();
    // Pressed and released in one call, so the virtual pointer is not left down while the key is
    // held.
    ui.pressVirtual(*focused_, kFocusPointer);
    ui.releaseVirtual(kFocusPointer);
    return true;
}

void FocusNavigator::Start() {
    frameCanvas_ = &ui::makeCanvas(scene(), "FocusCanvas", {1280, 720}, 1000);
    frame_ = &ui::makeRect(*frameCanvas_, "Focus", ui::Layout::at(ui::kBottomLeft, {0, 0}, {0, 0}));
    // With anchor and pivot both at the bottom left, placeFrame can use a canvas point as the
    // position directly.
    frame_->pivot = {0, 0};
    auto bar = [&](const char* name, Vec2 aMin, Vec2 aMax, Vec2 size, Vec2 pivot) {
        ui::Layout l{aMin, aMax, pivot, {0, 0}, size};
        Image& img = ui::makeImage(*frame_, name, l, {}, kFrameColor);
        // The frame must stay out of raycasts, or it could block buttons it lies over, both for
        // taps and in reachable.
        img.raycastTarget = false;
    };
    // The anchors of each bar span one side of the frame, so a size of 0 along that side means its
    // full length, whatever size placeFrame sets.
    bar("Top", {0, 1}, {1, 1}, {0, kFrameWidth}, {0.5f, 1});
    bar("Bottom", {0, 0}, {1, 0}, {0, kFrameWidth}, {0.5f, 0});
    bar("Left", {0, 0}, {0, 1}, {kFrameWidth, 0}, {0, 0.5f});
    bar("Right", {1, 0}, {1, 1}, {kFrameWidth, 0}, {1, 0.5f});
    frame_->gameObject().SetActive(false);
}

void FocusNavigator::Update() {
    const Input& in = engine().input();
    // A pointer press hides the frame but keeps focused_, so the next key can bring it back at the
    // same button.
    for (const Pointer& p : in.pointers())
        if (p.down) visible_ = false;

    // One direction from the keys, the d-pad or the stick, repeating while held.
    Vec2 dir{0, 0};
    // One chain, so a diagonal push counts as vertical only. Up is -1 because window y runs down.
    if (in.GetKey(Key::Up) || in.padButton(PadButton::DpadUp) || in.padAxis(1) < -stickThreshold)
        dir = {0, -1};
    else if (in.GetKey(Key::Down) || in.padButton(PadButton::DpadDown) ||
             in.padAxis(1) > stickThreshold)
        dir = {0, 1};
    else if (in.GetKey(Key::Left) || in.padButton(PadButton::DpadLeft) ||
             in.padAxis(0) < -stickThreshold)
        dir = {-1, 0};
    else if (in.GetKey(Key::Right) || in.padButton(PadButton::DpadRight) ||
             in.padAxis(0) > stickThreshold)
        dir = {1, 0};
    const double now = time().unscaledTime;
    if (dir != Vec2(0, 0)) {
        // A new direction acts at once; repeatDelaySeconds then pass before the first repeat, and
        // repeatSeconds between later ones.
        if (dir != heldDir_ || now >= nextRepeat_) {
            nextRepeat_ = now + (dir != heldDir_ ? repeatDelaySeconds : repeatSeconds);
            // The first push only shows where the focus is.
            if (visible_)
                moveFocus(dir);
            else
                ensureFocus(reachableButtons());
            visible_ = true;
        }
    }
    // Stored when nothing is held too, so that pressing the same key again counts as a new
    // direction.
    heldDir_ = dir;

    if (in.GetKeyDown(Key::Tab)) {
        const bool back = in.GetKey(Key::LeftShift) || in.GetKey(Key::RightShift);
        if (visible_)
            focusNext(back ? -1 : 1);
        else
            ensureFocus(reachableButtons());
        visible_ = true;
    }
    if (in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space) ||
        in.padButtonDown(PadButton::South)) {
        // A button nobody can see framed is not pressed: the first press shows the frame.
        if (visible_)
            pressFocused();
        else
            ensureFocus(reachableButtons());
        visible_ = true;
    }
    if (in.GetKeyDown(Key::Escape) || in.padButtonDown(PadButton::East)) {
        // The first reachable entry takes the press, so the list order is the priority. This works
        // whether or not the frame is showing.
        for (GameObject* g : backButtons) {
            Button* b = g ? g->GetComponent<Button>() : nullptr;
            if (!b || !reachable(*b)) continue;
            auto& ui = scene().service<UiSystem>();
            ui.pressVirtual(*g, kFocusPointer);
            ui.releaseVirtual(kFocusPointer);
            break;
        }
    }
}

void FocusNavigator::LateUpdate() {
    placeFrame();
}

void FocusNavigator::placeFrame() {
    if (!frame_) return;
    // A focused button that went away (its panel closed) hands the focus on.
    if (visible_ && focused_) {
        const std::vector<Button*> now = reachableButtons();
        ensureFocus(now);
    }
    GameObject* f = visible_ ? focused_ : nullptr;
    const auto* rt = f ? f->GetComponent<RectTransform>() : nullptr;
    if (!rt) {
        frame_->gameObject().SetActive(false);
        return;
    }
    const Vec2 screen = engine().input().screenSize();
    // Starts inside out so that the first corner sets both bounds. Taking the extremes of all
    // corners copes with the y flip and with rotated buttons.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Vec2 c : rt->screenCorners()) {
        const Vec2 p = frameCanvas_->screenToCanvas(c, screen);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // A button from (100, 200) to (300, 260) gets a frame at (95, 195) of size (210, 70): the
    // margin counts once for the corner and twice for the size.
    frame_->anchoredPosition = lo - Vec2(kFrameMargin);
    frame_->sizeDelta = hi - lo + Vec2(2 * kFrameMargin);
    frame_->gameObject().SetActive(true);
}

}  // namespace engine
