/*
 * Puts reusable text numbers and a tutorial hand on the screen where a world point projects. Start
 * subscribes to the match start, and that event fills one pool per template. ShowFloatingText then
 * projects the point, takes an idle number and positions it before calling Show, because Show
 * works out its drift target from the current position. A number frees itself when its life ends,
 * and the pool notices this only by asking IsShowing.
 */
#include "match/dynamic_screen.h"

#include <algorithm>

#include "match/floating_text.h"
#include "match/game_loop_manager.h"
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
    // Without a main camera the depth is negative, so ShowFloatingText treats the point as one
    // behind the view.
    if (!camera) return {0.0f, 0.0f, -1.0f};
    return camera->WorldToScreenPoint(worldPosition);
}

// Seeded from the run, apart from the gameplay generator's own sequence.
void DynamicScreen::Awake() {
    _cosmeticRandom.Seed(GetEngine().GetRandom().SeedValue() ^ 0x0f1047ULL);
}

void DynamicScreen::Start() {
    if (GameLoopManager::Instance)
        GameLoopManager::Instance->OnGameStart.Add(this, &DynamicScreen::OnGameStart);
}

void DynamicScreen::OnDestroy() {
    if (GameLoopManager::Instance)
        GameLoopManager::Instance->OnGameStart.Remove(this, &DynamicScreen::OnGameStart);
}

// Made at the start rather than before it, so a field that waits for its first tower holds no
// numbers yet.
void DynamicScreen::OnGameStart() {
    KeepNumbers(_textTemplate.Get(), _whiteNumbers, _numbersKept);
    KeepNumbers(_goldTextTemplate.Get(), _goldNumbers, _goldNumbersKept);
}

void DynamicScreen::KeepNumbers(GameObject* original, NumberPool& pool, int count) {
    if (!original || !_spawnRoot || count <= 0) return;
    pool.numbers.reserve(static_cast<std::size_t>(count));
    // Counts from the current size, so a second call tops the pool up instead of doubling it: with
    // 8 wanted and 8 present, nothing is made.
    while (pool.numbers.size() < static_cast<std::size_t>(count)) {
        GameObject* copy = Instantiate(original, _spawnRoot.Get());
        auto* number = copy->GetComponent<FloatingText>();
        if (!number) {
            // A template without FloatingText can never add to the pool, so carrying on would loop
            // forever.
            Destroy(copy);
            return;
        }
        copy->SetActive(false);
        pool.numbers.emplace_back(number);
    }
}

GameObject* DynamicScreen::TakeNumber(GameObject* original, NumberPool& pool) {
    const std::size_t count = pool.numbers.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Walks one full circle from next: with 4 slots and next at 3, the order is 3, 0, 1, 2. An
        // empty pool never enters the loop, so the modulo has no zero divisor.
        const std::size_t at = (pool.next + i) % count;
        FloatingText* number = pool.numbers[at].Get();
        if (!number || number->IsShowing()) continue;
        pool.next = (at + 1) % count;
        GameObject* object = number->GetGameObject();
        object->SetActive(true);
        // A fresh copy would be the last child, drawn over the numbers already up.
        object->GetTransform()->SetAsLastSibling();
        return object;
    }
    // Reached when each slot is dead or still showing, and also when the pool is empty. The copy
    // stays active, as it is shown at once.
    GameObject* copy = Instantiate(original, _spawnRoot.Get());
    auto* number = copy->GetComponent<FloatingText>();
    if (number) {
        // Copies destroyed with their scene leave dead slots: reuse one before growing.
        auto dead = std::find_if(pool.numbers.begin(), pool.numbers.end(),
                                 [](const Ref<FloatingText>& n) { return !n; });
        if (dead != pool.numbers.end()) {
            *dead = number;
        } else {
            pool.numbers.emplace_back(number);
        }
    }
    return copy;
}

GameObject* DynamicScreen::ShowFloatingText(const glm::vec3& worldPosition, const std::string& text,
                                            const glm::vec4& color, bool isGold) {
    const glm::vec3 screen = ToScreen(worldPosition);
    // Tested before a number is taken, so a hit behind the camera neither uses up a slot nor makes
    // a copy. A depth of exactly 0 still shows.
    if (screen.z < 0.0f) return nullptr;
    GameObject* original = isGold ? _goldTextTemplate.Get() : _textTemplate.Get();
    if (!original || !_spawnRoot) return nullptr;
    GameObject* number = TakeNumber(original, isGold ? _goldNumbers : _whiteNumbers);
    PlaceAt(number, screen);
    if (auto* floating = number->GetComponent<FloatingText>()) floating->Show(text, color);
    return number;
}

GameObject* DynamicScreen::ShowTutorHand(const glm::vec3& worldPosition) {
    GameObject* hand = _tutorHand.Get();
    if (!hand) return nullptr;
    hand->SetActive(true);
    PlaceAt(hand, ToScreen(worldPosition));
    return hand;
}

}  // namespace ps
