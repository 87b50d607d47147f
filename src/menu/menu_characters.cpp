/*
 * Place finds a model by name, then either claims the first free stand and grows the model there,
 * or releases the stand holding that name and shrinks the model. Towers and units share this path
 * with their own lists and scales.
 */
#include "menu/menu_characters.h"

#include "platform/tween/shortcuts.h"

namespace ps {

namespace {

void Place(std::vector<MenuCharacter>& characters, std::vector<Ref<MenuCharacterSlot>>& slots,
           const std::string& name, bool active, float scale) {
    MenuCharacter* character = nullptr;
    for (MenuCharacter& c : characters) {
        if (c.Name == name) character = &c;
    }
    if (!character || !character->Model) return;
    Transform& model = *character->Model;
    // Without this, a quick second tap would leave a growing and a shrinking tween both driving
    // the scale.
    tw::Kill(model);
    // Activate only a character that is not already standing: a repeated call would claim a second
    // stand.
    if (active) {
        MenuCharacterSlot* slot = nullptr;
        for (const Ref<MenuCharacterSlot>& s : slots) {
            if (s && s->IsEmpty) {
                slot = s.Get();
                break;
            }
        }
        // More selected than stands (a damaged save): the character stays off stage.
        if (!slot) return;
        slot->CharacterName = name;
        slot->IsEmpty = false;
        model.SetPosition(slot->GetTransform()->Position());
        tw::LocalScale(model, scale, MenuCharacters::kTweenSeconds)->SetEase(Ease::OutBack);
        return;
    }
    // A character without a stand simply passes through and still shrinks to zero.
    for (const Ref<MenuCharacterSlot>& s : slots) {
        if (s && s->CharacterName == name) {
            s->CharacterName.clear();
            s->IsEmpty = true;
            break;
        }
    }
    tw::LocalScale(model, 0.0f, MenuCharacters::kTweenSeconds)->SetEase(Ease::InBack);
}

}  // namespace

void MenuCharacters::SetTowerChar(const std::string& name, bool active) {
    Place(_towerChar, _towerCharSlots, name, active, kTowerScale);
}

void MenuCharacters::SetBot(const std::string& name, bool active) {
    Place(_bots, _botSlots, name, active, kBotScale);
}

}  // namespace ps
