// The tutorials' layers: the dimming background, the step screens and their texts, the pointing
// hands, and the drawing layers of the controls each step raises. Each builder wires one
// tutorial manager from what its scene already holds, found by the controls' names.
#pragma once

#include "scenes/ui_builder.h"

namespace ps {

struct Content;
class CollectionManager;
class EquipmentManager;
class MenuTutorialManager;

// After the battle's hand and its managers exist.
void AddBattleTutorial(UiBuilder& ui, GameObject& managers);

// Before the menu's managers, so the tutorial is awake when the collection and the deck build
// their cards and ask whether it runs.
MenuTutorialManager* AddMenuTutorial(UiBuilder& ui, Content& content);

}  // namespace ps
