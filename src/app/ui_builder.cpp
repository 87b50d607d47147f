/*
 * Creates scene objects with their UI components already set and returns the part a caller goes on
 * to configure. Element and Fill make bare rectangles, Panel and Label put a graphic on an
 * Element, and Bar and TextButton are assembled from those pieces.
 */
#include "app/ui_builder.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace ps {

GameObject* UiBuilder::Canvas(const std::string& name, int sortingOrder) {
    GameObject* object = _scene.CreateObject(name);
    // Within this class the plain name Canvas means the method, so the component type needs its
    // namespace.
    object->AddComponent<ps::Canvas>()->SetSortingOrder(sortingOrder);
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

// An anchor of {0.5, 0.5} with a zero offset centres the element in its parent, as TextButton does
// with its label.
GameObject* UiBuilder::Element(Transform* parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 offset, glm::vec2 size) {
    GameObject* object = _scene.CreateObject(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchors(anchor);
    rect->SetAnchoredPosition(offset);
    rect->SetSizeDelta(size);
    return object;
}

GameObject* UiBuilder::Fill(Transform* parent, const std::string& name) {
    GameObject* object = _scene.CreateObject(name, parent);
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

Image* UiBuilder::Panel(Transform* parent, const std::string& name, glm::vec2 anchor,
                        glm::vec2 offset, glm::vec2 size, const glm::vec4& color) {
    auto* image = Element(parent, name, anchor, offset, size)->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Text* UiBuilder::Label(Transform* parent, const std::string& name, const std::string& text,
                       float fontSize, glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
    auto* label = Element(parent, name, anchor, offset, size)->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(palette::kWhite);
    // The dark outline keeps white text legible on light backgrounds such as kPanel.
    label->outlineColor = palette::kInk;
    label->outlineWidth = 3.0f;
    return label;
}

Image* UiBuilder::Bar(Transform* parent, const std::string& name, glm::vec2 anchor,
                      glm::vec2 offset, glm::vec2 size, const glm::vec4& color) {
    Image* track = Panel(parent, name, anchor, offset, size, palette::kShade);
    // Neither the track nor the fill is a raycast target, so a bar laid over a control does not
    // take its presses.
    track->raycastTarget = false;
    GameObject* fill = Fill(track->GetTransform(), name + "Fill");
    auto* image = fill->AddComponent<Image>();
    image->SetColor(color);
    image->fillMethod = FillMethod::Horizontal;
    image->fillOrigin = FillOrigin::Left;
    image->raycastTarget = false;
    // The caller gets the fill, the image whose filled share shows the value; the track stays
    // reachable as its parent.
    return image;
}

Button* UiBuilder::TextButton(Transform* parent, const std::string& name, const std::string& text,
                              glm::vec2 anchor, glm::vec2 offset, glm::vec2 size,
                              const glm::vec4& color) {
    Image* face = Panel(parent, name, anchor, offset, size, color);
    auto* button = face->GetGameObject()->AddComponent<Button>();
    Text* label =
        Label(face->GetTransform(), name + "Label", text, 64.0f, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    // The label covers the whole face, so it must let presses through to the image that carries
    // the button.
    label->raycastTarget = false;
    return button;
}

}  // namespace ps
