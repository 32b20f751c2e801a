/*
 * Turns anchors, pivots and Transforms into nodes, each a rectangle in its own local units plus a
 * matrix to window pixels. A node is found by climbing to the nearest canvas, taking its root node
 * and laying out each object on the way back down. Hit tests run the other way, taking a window
 * pixel through the inverse matrix into the local rectangle.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

namespace engine {

bool UiNode::localPoint(Vec2 screen, Vec2& out) const {
    const float det = glm::determinant(toScreen);
    // An object scaled to zero has no inverse matrix, so it counts as not hit.
    if (std::fabs(det) < 1e-9f) return false;
    const glm::vec3 p = glm::inverse(toScreen) * glm::vec3(screen, 1.0f);
    out = {p.x, p.y};
    return true;
}

bool UiNode::contains(Vec2 screen, Vec2 minSize) const {
    Vec2 p;
    if (!localPoint(screen, p)) return false;
    Vec2 lo = min, hi = max;
    const Vec2 c = (lo + hi) * 0.5f;
    // Grows each axis by itself about the centre: a 20 by 60 rect with a minimum of 48 by 48 is
    // tested as 48 by 60.
    const Vec2 half = glm::max((hi - lo) * 0.5f, minSize * 0.5f);
    lo = c - half, hi = c + half;
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

namespace {

glm::mat3 localMatrix(Vec2 pivotPos, const Transform& t) {
    // Only the turn about z is kept, read from where the rotation sends the x axis.
    const Vec3 xAxis = t.localRotation() * kRight;
    const float angle = std::atan2(xAxis.y, xAxis.x);
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec3 sc = t.localScale();
    // Column-major: translate * rotate * scale.
    return glm::mat3(glm::vec3(c * sc.x, s * sc.x, 0), glm::vec3(-s * sc.y, c * sc.y, 0),
                     glm::vec3(pivotPos.x, pivotPos.y, 1));
}

}  // namespace

UiNode RectTransform::layout(const UiNode& parent) const {
    // A box held at one point of the canvas keeps clear of the notch; a stretched one does not.
    const bool safe = parent.hasSafe && anchorMin == anchorMax;
    const Vec2 pmin = safe ? parent.safeMin : parent.min;
    const Vec2 psize = safe ? parent.safeMax - parent.safeMin : parent.size();
    const Vec2 a0 = pmin + anchorMin * psize;
    const Vec2 a1 = pmin + anchorMax * psize;
    Vec2 size = (a1 - a0) + sizeDelta;
    // The larger ratio wins so that both sides are covered: proportions 16 by 9 over a 160 by 160
    // box scale by 17.8 to about 284 by 160.
    if (coverSize.x > 0 && coverSize.y > 0)
        size = coverSize * std::max(size.x / coverSize.x, size.y / coverSize.y);
    const Transform& t = transform();
    const Vec2 offset{t.localPosition().x, t.localPosition().y};
    // With point anchors a1 equals a0, so the pivot sits at the anchor plus the offsets; with
    // stretched ones it starts at its own fraction of the anchor box.
    const Vec2 pivotPos = a0 + (a1 - a0) * pivot + anchoredPosition + offset;
    UiNode n;
    n.toScreen = parent.toScreen * localMatrix(pivotPos, t);
    // The pivot is the local origin, which makes scale and rotation act around it: a width of 100
    // with pivot 0.5 runs from -50 to 50.
    n.min = -pivot * size;
    n.max = (Vec2(1, 1) - pivot) * size;
    return n;
}

UiNode layoutObject(const GameObject& object, const UiNode& parent) {
    if (const auto* rt = object.GetComponent<RectTransform>()) return rt->layout(parent);
    return parent;
}

namespace {

// The window size is used only at the canvas, where the climb ends. Running out of parents first
// returns false and leaves `out` untouched.
bool nodeOf(const GameObject& g, Vec2 screen, UiNode& out) {
    if (const auto* c = g.GetComponent<Canvas>()) {
        out = c->rootNode(screen);
        return true;
    }
    const Transform* p = g.transform().parent();
    if (!p) return false;
    UiNode parent;
    if (!nodeOf(p->gameObject(), screen, parent)) return false;
    out = layoutObject(g, parent);
    return true;
}

}  // namespace

bool RectTransform::computeNode(Vec2 screenSize, UiNode& out) const {
    return nodeOf(gameObject(), screenSize, out);
}

bool RectTransform::computeNode(UiNode& out) const {
    return computeNode(engine().input().screenSize(), out);
}

std::vector<Vec2> RectTransform::screenCorners() const {
    UiNode n;
    if (!computeNode(n)) return {};
    return {n.screenPoint(n.min), n.screenPoint({n.min.x, n.max.y}), n.screenPoint(n.max),
            n.screenPoint({n.max.x, n.min.y})};
}

// Measured in local units, so the object's own scale is not included. Without a canvas there is no
// anchor box to add, and sizeDelta alone is returned.
Vec2 RectTransform::rectSize() const {
    UiNode n;
    if (!computeNode(n)) return sizeDelta;
    return n.size();
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

std::optional<Vec2> screenCentreOf(const Scene& scene, std::string_view name) {
    const GameObject* g = scene.Find(name);
    const auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    UiNode n;
    if (!rt || !rt->computeNode(n)) return std::nullopt;
    // The middle of the rect, which differs from the pivot's position unless the pivot is 0.5,
    // 0.5.
    return n.screenPoint((n.min + n.max) * 0.5f);
}

}  // namespace engine
