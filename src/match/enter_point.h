// EnterPoint: the entry scene's one component. Routes the launch: into the tutorial battle until
// the gameplay tutorial has been finished, into the menu ever after.
#pragma once

#include "platform/core/component.h"

namespace ps {

class EnterPoint final : public Component {
    PS_COMPONENT(EnterPoint)

    static constexpr const char* GameplayTutorialKey = "GameplayTutorial";

    void Awake() override;
};

class GameObject;

// GameStartManager: the menu's way into a battle, through the opponent-search screen.
class GameStartManager final : public Component {
    PS_COMPONENT(GameStartManager)

    template <class V>
    void Fields(V& v) {
        v("_searchScreen", _searchScreen);
    }

    // The search screen stays up this long, in real time, so it also runs while game time is
    // frozen.
    static constexpr float kSearchSeconds = 4.0f;

    void Awake() override;
    void ShowSearchScreen();
    void LoadGameScene();

    Ref<GameObject> _searchScreen;

private:
    TaskSlot _search{this};
};

}  // namespace ps
