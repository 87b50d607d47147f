// The game's three scenes, built from content: the entry scene that only routes, the menu and
// the battle. Each builder only calls the section builders and the subsystems' Add functions in
// order. `content` must outlive the scene manager.
#pragma once

#include "platform/core/scene_manager.h"

namespace ps {

struct Content;

void RegisterGameScenes(SceneManager& scenes, const Content& content);

void BuildEntryScene(Scene& scene);
void BuildMenuScene(Scene& scene, const Content& content);
void BuildBattleScene(Scene& scene, const Content& content);

// The analytics layer outlives scenes: the first one made stays, later ones are inert.
void AddAnalytics(Scene& scene);

}  // namespace ps
