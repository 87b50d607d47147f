/*
 * Passes scene registration on to RegisterGameScenes, with the same content.
 */
#include "main/entry_scene.h"

#include "app/game_scenes.h"

namespace ps {

void RegisterEntryScene(SceneManager& scenes, const Content& content) {
    RegisterGameScenes(scenes, content);
}

}  // namespace ps
