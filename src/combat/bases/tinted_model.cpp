/*
 * Tints a model by multiplying one colour into the colours its mesh renderers had when they were
 * collected. Collect has to run first, since SetColor works on the two parallel lists it fills;
 * Flash sets the tint at once and hands the way back to white to a frame-by-frame task that goes
 * through SetColor too.
 */
#include "combat/bases/tinted_model.h"

#include <algorithm>

#include "content/palette.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"

namespace ps {

namespace {

void CollectUnder(GameObject& object, std::vector<Ref<MeshRenderer>>& parts,
                  std::vector<glm::vec4>& colors) {
    if (auto* part = object.GetComponent<MeshRenderer>()) {
        parts.emplace_back(part);
        colors.push_back(part->Color());
    }
    for (Transform* child : object.GetTransform()->Children())
        CollectUnder(*child->GetGameObject(), parts, colors);
}

}  // namespace

void TintedModel::Collect(GameObject& root) {
    _parts.clear();
    _partColors.clear();
    CollectUnder(root, _parts, _partColors);
}

void TintedModel::SetColor(const glm::vec4& color) {
    _color = color;
    for (std::size_t i = 0; i < _parts.size() && i < _partColors.size(); ++i) {
        // The product is taken from the stored colour, not the part's present one, so repeated
        // tints do not build up.
        if (MeshRenderer* part = _parts[i].Get()) part->SetColor(_partColors[i] * color);
    }
}

void TintedModel::Flash(const glm::vec4& color, float seconds) {
    SetColor(color);
    _fade.Start(FadeToWhite(seconds));
}

// Each step starts from the colour the last one left, so the colour is white exactly at the end.
Task TintedModel::FadeToWhite(float duration) {
    float t = 0.0f;
    while (t < duration) {
        t += GetTime().DeltaTime();
        SetColor(TowardsWhite(_color, t, duration));
        co_await NextFrame();
    }
    SetColor(palette::kWhite);
}

glm::vec4 TowardsWhite(const glm::vec4& c, float elapsed, float duration) {
    // A duration of zero or less counts as finished, which avoids the division and gives white.
    const float k = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    return c + (glm::vec4(1.0f) - c) * k;
}

}  // namespace ps
