/*
 * Passes the executable's scene registration straight on to RegisterGameScenes.
 */
#include "scenes/entry_scene.h"

#include "scenes/game_scenes.h"

namespace ps {

void RegisterEntryScene(SceneManager& scenes, Content& content) {
    RegisterGameScenes(scenes, content);
}

}  // namespace ps
