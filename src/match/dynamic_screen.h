// DynamicScreen: the screen layer for short-lived feedback placed over the 3-D world — the
// floating numbers of damage and rewards, and the tutorial's pointing hand.
#pragma once

#include <string>
#include <vector>
#include "platform/core/game_object.h"

#include <glm/glm.hpp>

#include "platform/core/singleton.h"
#include "platform/random/random.h"

namespace ps {

class FloatingText;

class DynamicScreen final : public Singleton<DynamicScreen> {
    PS_COMPONENT(DynamicScreen)

    template <class V>
    void Fields(V& v) {
        v("_spawnRoot", _spawnRoot);
        v("_textTemplate", _textTemplate);
        v("_goldTextTemplate", _goldTextTemplate);
        v("_tutorHand", _tutorHand);
        v("_numbersKept", _numbersKept);
        v("_goldNumbersKept", _goldNumbersKept);
    }

    // Nothing shows for a point behind the camera. Returns the new number, or null.
    GameObject* ShowFloatingText(const glm::vec3& worldPosition, const std::string& text,
                                 const glm::vec4& color, bool isGold);
    // Shows the pointing hand over a world point and returns it.
    GameObject* ShowTutorHand(const glm::vec3& worldPosition);

    Ref<Transform> _spawnRoot;
    Ref<GameObject> _textTemplate;
    Ref<GameObject> _goldTextTemplate;
    Ref<GameObject> _tutorHand;
    // How many numbers of each colour are made when the match starts, so that a match shows its
    // hits and rewards without copying a template while it runs.
    int _numbersKept = 0;
    int _goldNumbersKept = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The floating numbers' drifts come from here, never from the gameplay generator: whether a
    // number shows depends on the camera, and that must not change a match.
    Random& CosmeticRandom() { return _cosmeticRandom; }

private:
    // The numbers made from one template, kept for reuse: a number that has ended is shown again
    // instead of a new copy. Grows only when every number is still on screen.
    struct NumberPool {
        std::vector<Ref<FloatingText>> numbers;
        std::size_t next = 0;  // where the search for a free one starts, so reuse goes in turn
    };
    GameObject* TakeNumber(GameObject* original, NumberPool& pool);
    // Copies of `original`, put away until shown, until `pool` holds `count`.
    void KeepNumbers(GameObject* original, NumberPool& pool, int count);
    void OnGameStart();

    Random _cosmeticRandom;
    NumberPool _whiteNumbers;
    NumberPool _goldNumbers;

    // The point on the screen (canvas units, z = depth); nullopt-like: z < 0 when behind.
    glm::vec3 ToScreen(const glm::vec3& worldPosition) const;
};

}  // namespace ps
