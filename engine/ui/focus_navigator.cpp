#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/bindings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Virtual pointer id of key and pad presses of menu buttons.
constexpr int kFocusPointer = -40;
// Canvas units between a button's edge and the focus frame, and the thickness of each of its
// two rings: a dark one outside a light one, so one of them stands out on any button colour
// and on any backdrop.
constexpr float kFrameMargin = 3, kRingWidth = 4;
constexpr Vec4 kFrameDark{0.02f, 0.02f, 0.04f, 1};
constexpr Vec4 kFrameLight{1, 1, 1, 1};
constexpr Vec4 kFrameArmed{0.95f, 0.12f, 0.1f, 1};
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

bool FocusNavigator::listed(const std::vector<GameObject*>& list, const GameObject* g) const {
    return g && std::find(list.begin(), list.end(), g) != list.end();
}

void FocusNavigator::setFocus(GameObject* g) {
    if (g != focused_) armed_ = nullptr;
    focused_ = g;
}

void FocusNavigator::ensureFocus(const std::vector<Button*>& now) {
    for (Button* b : now)
        if (&b->gameObject() == focused_) return;
    for (GameObject* safe : safeButtons)
        for (Button* b : now)
            if (&b->gameObject() == safe) return setFocus(safe);
    setFocus(now.empty() ? nullptr : &now.front()->gameObject());
}

void FocusNavigator::moveFocus(Vec2 dir) {
    const std::vector<Button*> now = reachableButtons();
    const bool had = focused_ && std::any_of(now.begin(), now.end(), [&](Button* b) {
                         return &b->gameObject() == focused_;
                     });
    if (!had) {
        ensureFocus(now);
        return;
    }
    const Vec2 from = centreOf(*focused_);
    const float coneTan = std::tan(glm::radians(std::clamp(coneHalfAngleDeg, 1.0f, 89.0f)));
    GameObject* inCone = nullptr;
    GameObject* aside = nullptr;
    float coneDist = 0, asideScore = 0;
    for (Button* b : now) {
        if (&b->gameObject() == focused_) continue;
        const Vec2 d = centreOf(b->gameObject()) - from;
        const float along = d.x * dir.x + d.y * dir.y;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        if (along <= 1.0f) continue;
        // The cone is judged by the nearest point of the button, so a wide button straight
        // above counts as above even when its centre is off to the side.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        if (const auto* rt = b->gameObject().GetComponent<RectTransform>())
            for (Vec2 c : rt->screenCorners()) lo = glm::min(lo, c), hi = glm::max(hi, c);
        const Vec2 n = lo.x <= hi.x ? glm::clamp(from, lo, hi) - from : d;
        const float nAlong = n.x * dir.x + n.y * dir.y;
        const float nAcross = std::fabs(n.x * dir.y - n.y * dir.x);
        if (nAlong > 1.0f && nAcross <= nAlong * coneTan) {
            // Within the cone the nearest wins.
            const float dist = std::sqrt(nAlong * nAlong + nAcross * nAcross);
            if (!inCone || dist < coneDist) inCone = &b->gameObject(), coneDist = dist;
        } else {
            // Off the cone, straight ahead still wins over a nearer button far to the side.
            const float score = along + 2.0f * across;
            if (!aside || score < asideScore) aside = &b->gameObject(), asideScore = score;
        }
    }
    if (GameObject* best = inCone ? inCone : aside) setFocus(best);
}

void FocusNavigator::focusNext(int step) {
    const std::vector<Button*> now = reachableButtons();
    if (now.empty()) {
        setFocus(nullptr);
        return;
    }
    int i = -1;
    for (size_t k = 0; k < now.size(); ++k)
        if (&now[k]->gameObject() == focused_) i = int(k);
    const int n = int(now.size());
    i = i < 0 ? (step > 0 ? 0 : n - 1) : ((i + step) % n + n) % n;
    setFocus(&now[size_t(i)]->gameObject());
}

bool FocusNavigator::pressFocused() {
    ensureFocus(reachableButtons());
    if (!focused_) return false;
    auto& ui = scene().service<UiSystem>();
    ui.pressVirtual(*focused_, kFocusPointer);
    ui.releaseVirtual(kFocusPointer);
    armed_ = nullptr;
    return true;
}

bool FocusNavigator::pressKey() {
    ensureFocus(reachableButtons());
    if (!focused_) return false;
    if (listed(confirmButtons, focused_) && armed_ != focused_) {
        armed_ = focused_;
        return false;
    }
    return pressFocused();
}

GameObject* FocusNavigator::frame() const {
    return frame_ ? &frame_->gameObject() : nullptr;
}

void FocusNavigator::Start() {
    frameCanvas_ = &ui::makeCanvas(scene(), "FocusCanvas", {1280, 720}, 1000);
    frame_ = &ui::makeRect(*frameCanvas_, "Focus", ui::Layout::at(ui::kBottomLeft, {0, 0}, {0, 0}));
    frame_->pivot = {0, 0};
    // Four bars along the edges of `parent`, `inset` units inside them.
    auto ring = [&](const char* name, float inset, Vec4 color) {
        RectTransform& r = ui::makeRect(*frame_, name, ui::Layout::fill(inset));
        std::vector<Image*> bars;
        auto bar = [&](const char* side, Vec2 aMin, Vec2 aMax, Vec2 size, Vec2 pivot) {
            ui::Layout l{aMin, aMax, pivot, {0, 0}, size};
            Image& img = ui::makeImage(r, side, l, {}, color);
            img.raycastTarget = false;
            bars.push_back(&img);
        };
        bar("Top", {0, 1}, {1, 1}, {0, kRingWidth}, {0.5f, 1});
        bar("Bottom", {0, 0}, {1, 0}, {0, kRingWidth}, {0.5f, 0});
        bar("Left", {0, 0}, {0, 1}, {kRingWidth, 0}, {0, 0.5f});
        bar("Right", {1, 0}, {1, 1}, {kRingWidth, 0}, {1, 0.5f});
        return bars;
    };
    ring("Outer", 0, kFrameDark);
    inner_ = ring("Inner", kRingWidth, kFrameLight);
    Text& hint = ui::makeText(*frame_, "ConfirmHint",
                              ui::Layout{{0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {0, -6}, {420, 36}},
                              "PRESS AGAIN TO CONFIRM", 26, kFrameLight);
    hint.outline = true;
    hint.outlineColor = kFrameDark;
    hint.raycastTarget = false;
    hint_ = &hint.gameObject();
    hint_->SetActive(false);
    frame_->gameObject().SetActive(false);
}

void FocusNavigator::Update() {
    const Input& in = engine().input();
    for (const Pointer& p : in.pointers())
        if (p.down) visible_ = false, armed_ = nullptr;

    // One direction from the keys, the d-pad or the stick, repeating while held.
    Vec2 dir{0, 0};
    if (actionHeld(in, Action::MenuUp) || actionAxis(in, Action::MenuUp) < -stickThreshold)
        dir = {0, -1};
    else if (actionHeld(in, Action::MenuDown) || actionAxis(in, Action::MenuDown) > stickThreshold)
        dir = {0, 1};
    else if (actionHeld(in, Action::MenuLeft) || actionAxis(in, Action::MenuLeft) < -stickThreshold)
        dir = {-1, 0};
    else if (actionHeld(in, Action::MenuRight) ||
             actionAxis(in, Action::MenuRight) > stickThreshold)
        dir = {1, 0};
    const double now = time().unscaledTime;
    if (dir != Vec2(0, 0)) {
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
    heldDir_ = dir;

    if (actionKeyPressed(in, Action::MenuNext)) {
        const bool back = actionKeyHeld(in, Action::MenuNextBackwards);
        if (visible_)
            focusNext(back ? -1 : 1);
        else
            ensureFocus(reachableButtons());
        visible_ = true;
    }
    if (actionPressed(in, Action::MenuPress)) {
        // A button nobody can see framed is not pressed: the first press shows the frame. A
        // lone button is the only thing a press could mean.
        if (visible_ || reachableButtons().size() == 1)
            pressKey();
        else
            ensureFocus(reachableButtons());
        visible_ = true;
    }
    if (actionPressed(in, Action::MenuBack)) {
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
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Vec2 c : rt->screenCorners()) {
        const Vec2 p = frameCanvas_->screenToCanvas(c, screen);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Kept inside the window: a button as big as the window is framed along its edge.
    const Vec2 window = frameCanvas_->rootNode(screen).max;
    lo = glm::max(lo - Vec2(kFrameMargin + 2 * kRingWidth), Vec2(0));
    hi = glm::min(hi + Vec2(kFrameMargin + 2 * kRingWidth), window);
    frame_->anchoredPosition = lo;
    frame_->sizeDelta = glm::max(hi - lo, Vec2(0));
    const bool armed = armed_ && armed_ == f;
    for (Image* bar : inner_) bar->color = armed ? kFrameArmed : kFrameLight;
    if (armed) {
        // Under the frame, or over it when the frame sits at the window's foot.
        auto* h = hint_->GetComponent<RectTransform>();
        const bool above = lo.y < 48;
        h->anchorMin = h->anchorMax = {0.5f, above ? 1.0f : 0.0f};
        h->pivot = {0.5f, above ? 0.0f : 1.0f};
        h->anchoredPosition = {0, above ? 6.0f : -6.0f};
    }
    hint_->SetActive(armed);
    frame_->gameObject().SetActive(true);
}

}  // namespace engine
