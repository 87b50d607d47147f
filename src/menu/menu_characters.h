// The deck's 3-D characters: one model per card, standing on the first free stand of its kind
// while its card is selected and shrunk away when it is not.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ps {

struct MenuCharacter {
    std::string Name;  // a record's Name
    Ref<Transform> Model;
};

// Where a character may stand.
class MenuCharacterSlot final : public Component {
    PS_COMPONENT(MenuCharacterSlot)

    template <class V>
    void Fields(V& v) {
        v("IsEmpty", IsEmpty);
        v("CharacterName", CharacterName);
    }

    bool IsEmpty = true;
    std::string CharacterName;
};

class MenuCharacters final : public Component {
    PS_COMPONENT(MenuCharacters)

    template <class V>
    void Fields(V& v) {
        v("_towerChar", _towerChar);
        v("_bots", _bots);
        v("_towerCharSlots", _towerCharSlots);
        v("_botSlots", _botSlots);
    }

    static constexpr float kTowerScale = 1.7f;
    static constexpr float kBotScale = 1.0f;
    static constexpr float kTweenSeconds = 0.3f;

    void SetTowerChar(const std::string& name, bool active);
    void SetBot(const std::string& name, bool active);

    std::vector<MenuCharacter> _towerChar;
    std::vector<MenuCharacter> _bots;
    std::vector<Ref<MenuCharacterSlot>> _towerCharSlots;
    std::vector<Ref<MenuCharacterSlot>> _botSlots;
};

}  // namespace ps
