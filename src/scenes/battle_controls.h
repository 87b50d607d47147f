// The battle's own controls over the HUD: the pause button in the top left corner and the speed
// button in the top right, the pause screen (resume, settings) and the settings window, with
// the scene's sound and music.
#pragma once

#include "scenes/ui_builder.h"

namespace ps {

class AudioManager;
class GameLoopManager;

// Returns the scene's AudioManager.
AudioManager* AddBattleControls(UiBuilder& ui, GameObject& managers, GameLoopManager& loop);

}  // namespace ps
