// The executable's scenes: the game's entry scene, which routes the launch, with the menu and
// the battle behind it.
#pragma once

#include "match/scene_names.h"
#include "platform/core/scene_manager.h"

namespace ps {

struct Content;

// `content` must outlive the scene manager.
void RegisterEntryScene(SceneManager& scenes, Content& content);
inline constexpr const char* kEntrySceneName = kEntryScene;

}  // namespace ps
