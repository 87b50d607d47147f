/*
 * Turns a name, a parent and a UiPlace into scene objects with their UI components. Element and
 * Fill make the bare rects, one fixed in size and one following its parent; Panel and Label add a
 * graphic to an Element, and the larger pieces are put together from these. The scene creates the
 * objects, and callers receive plain pointers for further styling.
 */
#include "scenes/ui_builder.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace ps {

GameObject* UiBuilder::Canvas(const std::string& name, int sortingOrder) {
    GameObject* object = _scene.CreateObject(name);
    // Qualified because inside this class `Canvas` alone means the method, not the component.
    object->AddComponent<ps::Canvas>()->SetSortingOrder(sortingOrder);
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

GameObject* UiBuilder::Element(Transform* parent, const std::string& name, const UiPlace& rect) {
    GameObject* object = _scene.CreateObject(name, parent);
    auto* r = object->AddComponent<RectTransform>();
    // Both anchors meet in one point, so the size delta is the element's full size. Anchored to
    // kBottom with offset 110 and height 130, it covers 45 to 175 above the parent's bottom edge.
    r->SetAnchors(rect.anchor);
    r->SetAnchoredPosition(rect.offset);
    r->SetSizeDelta(rect.size);
    return object;
}

GameObject* UiBuilder::Fill(Transform* parent, const std::string& name) {
    GameObject* object = _scene.CreateObject(name, parent);
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

Image* UiBuilder::Panel(Transform* parent, const std::string& name, const UiPlace& rect,
                        const glm::vec4& color) {
    auto* image = Element(parent, name, rect)->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

UiModal UiBuilder::Modal(const std::string& name, int sortingOrder, const std::string& parts,
                         const UiPlace& card) {
    static constexpr UiPlace kWholeScreen{kCentre, {0, 0}, {1080, 1920}};
    GameObject* screen = Canvas(name, sortingOrder);
    Transform* root = screen->GetTransform();
    // The shade goes in before the card so that it lies behind it.
    Panel(root, parts + "Shade", kWholeScreen, palette::kShade);
    return {screen, Panel(root, parts + "Card", card, palette::kPanel)};
}

Text* UiBuilder::Label(Transform* parent, const std::string& name, const std::string& text,
                       const UiLabel& shape) {
    auto* label = Element(parent, name, shape.rect)->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(shape.fontSize);
    label->bestFit = shape.fit;
    // White is just the starting colour: a caller may set another on the returned label, and the
    // ink outline stays.
    label->SetColor(palette::kWhite);
    label->outlineColor = palette::kInk;
    label->outlineWidth = 3.0f;
    return label;
}

Image* UiBuilder::Bar(Transform* parent, const std::string& name, const UiPlace& rect,
                      const glm::vec4& color) {
    Image* track = Panel(parent, name, rect, palette::kShade);
    // Track and fill both ignore taps, so a bar never blocks a control beneath it.
    track->raycastTarget = false;
    GameObject* fill = Fill(track->GetTransform(), name + "Fill");
    auto* image = fill->AddComponent<Image>();
    image->SetColor(color);
    image->fillMethod = FillMethod::Horizontal;
    image->fillOrigin = FillOrigin::Left;
    image->raycastTarget = false;
    // Returns the fill and not the track, since the fill is the part that shows the amount.
    return image;
}

Button* UiBuilder::TextButton(Transform* parent, const std::string& name, const std::string& text,
                              const UiPlace& rect, const glm::vec4& color) {
    // The caption fills the face, in the buttons' one text size.
    constexpr float kCaptionSize = 64.0f;
    // The face is the tap target and carries the Button; the label covers it fully and so must not
    // take taps.
    Image* face = Panel(parent, name, rect, color);
    auto* button = face->GetGameObject()->AddComponent<Button>();
    Text* label = Label(face->GetTransform(), name + "Label", text,
                        {kCaptionSize, {anchor::kCentre, {0.0f, 0.0f}, rect.size}});
    label->raycastTarget = false;
    return button;
}

}  // namespace ps
