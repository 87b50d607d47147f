// What the menu adds to the menu scene: the collection and deck managers with their card
// templates and containers, and the windows controller of the bottom row. The templates and
// views are made by the scene's builders and handed in.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace ps {

struct Content;
class BottomUIButton;
class CollectionManager;
class EquipmentManager;
class GameObject;
class MenuCharacters;
class MenuUIWindowsController;
class MenuWindow;
class Text;

struct CollectionViews {
    GameObject* towerCard = nullptr;  // templates
    GameObject* botCard = nullptr;
    GameObject* magicCard = nullptr;
    GameObject* towerRoot = nullptr;  // containers
    GameObject* botRoot = nullptr;
    GameObject* magicRoot = nullptr;
};

struct DeckViews {
    GameObject* towerCard = nullptr;
    GameObject* botCard = nullptr;
    GameObject* towerRoot = nullptr;
    GameObject* botRoot = nullptr;
    Text* towersCounter = nullptr;
    Text* botsCounter = nullptr;
    MenuCharacters* characters = nullptr;
};

CollectionManager* AddCollection(GameObject& managers, Content& content,
                                 const CollectionViews& views);
EquipmentManager* AddEquipment(GameObject& managers, Content& content, const DeckViews& views);
// The row's buttons each open their window; `start` is the one active when the menu opens.
MenuUIWindowsController* AddMenuWindows(GameObject& managers,
                                        const std::vector<BottomUIButton*>& buttons,
                                        const std::vector<MenuWindow*>& windows,
                                        BottomUIButton* start);

}  // namespace ps
