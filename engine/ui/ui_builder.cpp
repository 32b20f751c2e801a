/*
 * Builds ready-wired UI objects from Layout values. makeRect is the base step: it creates a child
 * object, takes over the parent's layer and applies the layout, and the image, text, button,
 * slider and toggle builders all go through it. The composite controls then point the control at
 * the graphics and rects it tints or moves, and sliders and toggles get their values after that,
 * because the setters act on those links.
 */
#include "engine/ui/ui_builder.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_sprites.h"

namespace engine::ui {

Canvas& makeCanvas(Scene& scene, std::string name, Vec2 ref, int sortOrder, float match) {
    GameObject& g = scene.CreateGameObject(std::move(name));
    g.layer = 5;  // the UI layer, so world cameras and ray casts can leave it out
    Canvas& c = g.AddComponent<Canvas>();
    c.referenceResolution = ref;
    c.sortOrder = sortOrder;
    c.matchWidthOrHeight = match;
    return c;
}

void apply(RectTransform& r, const Layout& l) {
    r.anchorMin = l.anchorMin;
    r.anchorMax = l.anchorMax;
    r.pivot = l.pivot;
    r.anchoredPosition = l.position;
    r.sizeDelta = l.size;
}

RectTransform& makeRect(Parent parent, std::string name, const Layout& layout) {
    GameObject& g =
        parent.object->scene().CreateGameObject(std::move(name), &parent.object->transform());
    // Inherited, so the canvas's UI layer reaches the whole tree built below it.
    g.layer = parent.object->layer;
    RectTransform& r = g.AddComponent<RectTransform>();
    apply(r, layout);
    return r;
}

Image& makeImage(Parent parent, std::string name, const Layout& layout, const Sprite& sprite,
                 Vec4 color) {
    RectTransform& r = makeRect(parent, std::move(name), layout);
    Image& img = r.gameObject().AddComponent<Image>();
    img.sprite = sprite;
    img.color = color;
    // Only a textured sprite with a border is sliced; others keep the Image's default type.
    if (sprite.valid() && sprite.border != Vec4(0)) img.type = Image::Type::Sliced;
    return img;
}

Text& makeText(Parent parent, std::string name, const Layout& layout, std::string text,
               float fontSize, Vec4 color, TextAnchor alignment) {
    RectTransform& r = makeRect(parent, std::move(name), layout);
    Text& t = r.gameObject().AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = alignment;
    return t;
}

Button& makeButton(Parent parent, std::string name, const Layout& layout, std::string label,
                   const Sprite& sprite, Vec4 color) {
    Engine& eng = parent.object->scene().engine();
    const Sprite pic = sprite.valid() ? sprite : eng.service<UiSprites>().roundedRect(16);
    Image& img = makeImage(parent, std::move(name), layout, pic, color);
    GameObject& g = img.gameObject();
    Button& b = g.AddComponent<Button>();
    b.targetGraphic = &img;
    ensureTouchTarget(*g.GetComponent<RectTransform>());
    if (!label.empty()) {
        // 45% of the height, kept within 14 to 36: 60 gives 27, and a stretched layout with size.y
        // 0 gives 14. Best fit may still shrink it.
        const float size = std::min(36.0f, std::max(14.0f, layout.size.y * 0.45f));
        Text& t =
            makeText(g, "Text", Layout::fill(6), std::move(label), size, {0.1f, 0.1f, 0.1f, 1});
        t.bestFit = true;
    }
    return b;
}

Slider& makeSlider(Parent parent, std::string name, const Layout& layout, float min, float max,
                   float value, bool interactable) {
    Engine& eng = parent.object->scene().engine();
    UiSprites& sprites = eng.service<UiSprites>();
    RectTransform& root = makeRect(parent, std::move(name), layout);
    GameObject& g = root.gameObject();
    Image& bg = makeImage(g, "Background", Layout::fill(), sprites.roundedRect(8),
                          {0.15f, 0.15f, 0.15f, 0.8f});
    RectTransform& area = makeRect(g, "Fill Area", Layout::fill(2));
    // These anchors last only until setRange below calls updateVisuals, which sets them from the
    // value.
    Image& fill = makeImage(area, "Fill", Layout::stretch({0, 0}, {1, 1}), sprites.roundedRect(8),
                            {0.95f, 0.35f, 0.2f, 1});
    fill.raycastTarget = false;
    Slider& s = g.AddComponent<Slider>();
    s.targetGraphic = &bg;
    s.fillRect = fill.gameObject().GetComponent<RectTransform>();
    s.interactable = interactable;
    if (interactable) {
        RectTransform& handleArea = makeRect(g, "Handle Slide Area", Layout::fill());
        // A stretched layout may carry no height of its own, so 40 is used then.
        const float h = layout.size.y > 0 ? layout.size.y : 40.0f;
        // Zero height works because updateVisuals stretches the handle across the track; a height
        // of 40 gives a 48-wide handle.
        Image& handle = makeImage(handleArea, "Handle", Layout::centered({0, 0}, {h * 1.2f, 0}),
                                  sprites.circle(64));
        handle.raycastTarget = false;
        s.handleRect = handle.gameObject().GetComponent<RectTransform>();
        s.targetGraphic = &handle;
        ensureTouchTarget(root);
    } else {
        bg.raycastTarget = false;
    }
    // Range before value: in the default 0..1 range a value of 5 would be cut to 1, and widening
    // to 0..10 afterwards would not bring it back.
    s.setRange(min, max);
    s.setValueWithoutNotify(value);
    return s;
}

Toggle& makeToggle(Parent parent, std::string name, const Layout& layout, std::string label,
                   bool isOn) {
    Engine& eng = parent.object->scene().engine();
    UiSprites& sprites = eng.service<UiSprites>();
    RectTransform& root = makeRect(parent, std::move(name), layout);
    GameObject& g = root.gameObject();
    const float box = layout.size.y > 0 ? layout.size.y : 40.0f;
    Image& bg =
        makeImage(g, "Background", Layout::at(kLeft, {0, 0}, {box, box}), sprites.roundedRect(8));
    Image& check = makeImage(bg, "Checkmark", Layout::fill(box * 0.2f), sprites.roundedRect(6),
                             {0.2f, 0.7f, 0.25f, 1});
    check.raycastTarget = false;
    if (!label.empty()) {
        // Shrinking by box + 8 and moving by half of that keeps the right edge in place: a 40 box
        // gives 48 less width and a shift of 24, so the label starts 48 from the left.
        Layout l = Layout::stretch({0, 0}, {1, 1}, {-(box + 8), 0});
        l.position = {(box + 8) * 0.5f, 0};
        Text& t = makeText(g, "Label", l, std::move(label), box * 0.6f, {1, 1, 1, 1},
                           TextAnchor::MiddleLeft);
        t.raycastTarget = false;
    }
    // The whole row takes the tap.
    Image& hit = g.AddComponent<Image>();
    hit.color = {1, 1, 1, 0};
    Toggle& t = g.AddComponent<Toggle>();
    // Set by hand, since the fallback in Selectable::Awake looks on the row itself, whose image
    // has zero alpha.
    t.targetGraphic = &bg;
    t.graphic = &check;
    // Called once graphic is set, so the check mark follows the starting state.
    t.setIsOnWithoutNotify(isOn);
    ensureTouchTarget(root);
    return t;
}

EventTrigger& eventTrigger(GameObject& object) {
    // Repeated calls share one trigger.
    if (auto* t = object.GetComponent<EventTrigger>()) return *t;
    return object.AddComponent<EventTrigger>();
}

void ensureTouchTarget(RectTransform& rect, float minSize) {
    // Per axis and only ever upwards: {60, 0} with 48 becomes {60, 48}.
    rect.minHitSize = glm::max(rect.minHitSize, Vec2(minSize, minSize));
}

}  // namespace engine::ui
