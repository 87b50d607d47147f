/*
 * Pairs three scene keys with the lambdas that build them; the menu and battle lambdas refer to
 * the same content, so card records changed in the menu are the ones the next battle is built
 * from.
 */
#include "scenes/game_scenes.h"

#include "match/analytics_manager.h"
#include "match/enter_point.h"
#include "match/scene_names.h"
#include "platform/core/scene.h"

namespace ps {

void AddAnalytics(Scene& scene) {
    scene.CreateObject("[AnalyticsManager]")->AddComponent<AnalyticsManager>();
}

void BuildEntryScene(Scene& scene) {
    AddAnalytics(scene);
    scene.CreateObject("EnterPoint")->AddComponent<EnterPoint>();
}

void RegisterGameScenes(SceneManager& scenes, Content& content) {
    // The entry scene uses no content, so this lambda captures nothing.
    scenes.RegisterScene(kEntryScene, [](Scene& scene) { BuildEntryScene(scene); });
    scenes.RegisterScene(kMenuScene, [&content](Scene& scene) { BuildMenuScene(scene, content); });
    scenes.RegisterScene(kBattleScene,
                         [&content](Scene& scene) { BuildBattleScene(scene, content); });
}

}  // namespace ps
