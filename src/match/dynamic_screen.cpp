#include "match/dynamic_screen.h"

#include "match/floating_text.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/camera.h"
#include "platform/ui/rect_transform.h"

namespace ps {

namespace {
// Screen points count from the bottom-left of the screen, so the copies anchor there.
void PlaceAt(GameObject* object, const glm::vec3& screen) {
    if (auto* rect = object->GetComponent<RectTransform>()) {
        rect->SetAnchors({0.0f, 0.0f});
        rect->SetAnchoredPosition({screen.x, screen.y});
    }
}
}  // namespace

glm::vec3 DynamicScreen::ToScreen(const glm::vec3& worldPosition) const {
    const Camera* camera = Camera::Main(*GetScene());
    if (!camera) return {0.0f, 0.0f, -1.0f};
    return camera->WorldToScreenPoint(worldPosition);
}

// Seeded from the run, apart from the gameplay generator's own sequence.
void DynamicScreen::Awake() {
    _cosmeticRandom.Seed(GetEngine().GetRandom().SeedValue() ^ 0x0f1047ULL);
}

GameObject* DynamicScreen::ShowFloatingText(const glm::vec3& worldPosition, const std::string& text,
                                            const glm::vec4& color, bool isGold) {
    const glm::vec3 screen = ToScreen(worldPosition);
    if (screen.z < 0.0f) return nullptr;
    GameObject* original = isGold ? _goldTextTemplate.Get() : _textTemplate.Get();
    if (!original || !_spawnRoot) return nullptr;
    GameObject* copy = Instantiate(original, _spawnRoot.Get());
    PlaceAt(copy, screen);
    if (auto* floating = copy->GetComponent<FloatingText>()) floating->Show(text, color);
    return copy;
}

GameObject* DynamicScreen::ShowTutorHand(const glm::vec3& worldPosition) {
    GameObject* hand = _tutorHand.Get();
    if (!hand) return nullptr;
    hand->SetActive(true);
    PlaceAt(hand, ToScreen(worldPosition));
    return hand;
}

}  // namespace ps
