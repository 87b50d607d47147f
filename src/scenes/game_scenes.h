// The game's three scenes, built from content: the entry scene that only routes, the menu and
// the battle. Each builder only calls the section builders and the subsystems' Add functions in
// order. `content` must outlive the scene manager.
#pragma once

#include "platform/core/scene_manager.h"

namespace ps {

struct Content;

// The menu writes card progression (unlocks, upgrades, the deck) into the shared records.
void RegisterGameScenes(SceneManager& scenes, Content& content);

void BuildEntryScene(Scene& scene);
void BuildMenuScene(Scene& scene, Content& content);
void BuildBattleScene(Scene& scene, Content& content);

// The analytics layer outlives scenes: the first one made stays, later ones are inert.
void AddAnalytics(Scene& scene);

}  // namespace ps
