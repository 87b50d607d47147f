/*
 * Chooses the first scene from a stored tutorial flag, and opens the battle from the menu after
 * the search screen has had its wait.
 */
#include "match/enter_point.h"

#include "match/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/store/store.h"

namespace ps {

void EnterPoint::Awake() {
    const Store* store = GetEngine().GetStore();
    // Without a store, or with the key unset, the tutorial counts as unfinished.
    const bool tutorialDone = store && store->GetInt(GameplayTutorialKey, 0) != 0;
    GetEngine().Scenes().LoadScene(tutorialDone ? kMenuScene : kBattleScene);
}

void GameStartManager::Awake() {
    GetTime().SetTargetFrameRate(60);
}

void GameStartManager::ShowSearchScreen() {
    if (_searchScreen) _searchScreen->SetActive(true);
    _search.Start(CallAfterRealtime(kSearchSeconds, [this] { LoadGameScene(); }));
}

void GameStartManager::LoadGameScene() {
    GetEngine().Scenes().LoadScene(kBattleScene);
}

}  // namespace ps
