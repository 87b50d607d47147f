// The deck: which unlocked tower and unit cards go into battle, at most _maxSelected of each kind
// and never fewer than one. The choice is the records' persisted IsSelected; the battle keeps
// the cards that are both open and selected, and so does the counter here.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/records.h"
#include "menu/menu_characters.h"
#include "platform/core/game_object.h"
#include "platform/core/singleton.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

namespace ps {

class Store;

// In the deck: open and selected, as the battle reads it.
template <class Record>
bool InDeck(const Record& r) {
    return r.IsOpen && r.IsSelected;
}

// What a tower and a unit card of the deck share.
template <class Record>
class DeckCard : public Component {
public:
    template <class V>
    void DeckFields(V& v) {
        v("_selectedImage", _selectedImage);
        v("_name", _name);
        v("_price", _price);
        v("_icon", _icon);
        v("_lockBlock", _lockBlock);
    }

    // The card's tap action: toggles the record, then shakes the lock or punches the card.
    void Click();
    virtual void Select(bool value);

    Ref<GameObject> _selectedImage;
    Ref<Text> _name;
    Ref<Text> _price;
    Ref<Image> _icon;
    Ref<GameObject> _lockBlock;

protected:
    void BindCommon(Record* record);
    virtual void Toggle() = 0;

    Record* _params = nullptr;
};

class TowerEquipmentButton final : public DeckCard<TowerData> {
    PS_COMPONENT(TowerEquipmentButton)

    template <class V>
    void Fields(V& v) {
        DeckFields(v);
        v("_towerParam", _params);
        v("_level", _level);
    }

    TowerData* Data() const { return _params; }
    void CreateCard(TowerData* record);

    Ref<Text> _level;

private:
    void Toggle() override;
};

class BotEquipmentButton final : public DeckCard<EnemyWaveParams> {
    PS_COMPONENT(BotEquipmentButton)

    template <class V>
    void Fields(V& v) {
        DeckFields(v);
        v("_botParams", _params);
        v("_count", _count);
        v("_power", _power);
        v("_passiveIncome", _passiveIncome);
        v("_incomeMarkers", _incomeMarkers);
    }

    EnemyWaveParams* Pararms() const { return _params; }
    void CreateCard(EnemyWaveParams* record);
    void Select(bool value) override;

    Ref<Text> _count;
    Ref<Text> _power;
    std::vector<Ref<GameObject>> _passiveIncome;  // low, middle, high
    std::vector<float> _incomeMarkers;            // the battle's thresholds between them

private:
    void Toggle() override;
};

class EquipmentManager final : public Singleton<EquipmentManager> {
    PS_COMPONENT(EquipmentManager)

    template <class V>
    void Fields(V& v) {
        v("_maxSelected", _maxSelected);
        v("_allTowers", _allTowers);
        v("_allBots", _allBots);
        v("_towerButton", _towerButton);
        v("_botButton", _botButton);
        v("_rootTower", _rootTower);
        v("_rootBots", _rootBots);
        v("_selectedTowersText", _selectedTowersText);
        v("_selectedBotsText", _selectedBotsText);
        v("_menuCharacters", _menuCharacters);
        v("_activeButtonColor", _activeButtonColor);
        v("_disableButtonColor", _disableButtonColor);
        v("_currentButton", _currentButton);
    }

    void Awake() override;

    void SelectTower(TowerEquipmentButton* button);
    void SelectBot(BotEquipmentButton* button);
    void CardTowerUlock(TowerData* data);
    void CardBotUnlock(EnemyWaveParams* param);
    void ActivateButton(Button* button);

    int SelectedTowers() const { return _selectedTowers; }
    int SelectedBots() const { return _selectedBots; }
    const std::vector<Ref<TowerEquipmentButton>>& TowerButtons() const { return _towerButtons; }
    const std::vector<Ref<BotEquipmentButton>>& BotButtons() const { return _botButtons; }

    int _maxSelected = 4;
    std::vector<TowerData*> _allTowers;
    std::vector<EnemyWaveParams*> _allBots;
    Ref<GameObject> _towerButton;
    Ref<GameObject> _botButton;
    Ref<GameObject> _rootTower;
    Ref<GameObject> _rootBots;
    Ref<Text> _selectedTowersText;
    Ref<Text> _selectedBotsText;
    Ref<MenuCharacters> _menuCharacters;
    glm::vec4 _activeButtonColor{1.0f};
    glm::vec4 _disableButtonColor{1.0f};
    Ref<Button> _currentButton;

private:
    void BuildBots();
    void BuildTowers();
    void WriteCounters();

    std::vector<Ref<TowerEquipmentButton>> _towerButtons;
    std::vector<Ref<BotEquipmentButton>> _botButtons;
    int _selectedTowers = 0;
    int _selectedBots = 0;
};

// Makes a stored selection one the deck can hold and the battle can play: locked cards are not
// selected, at most `limit` cards are, the first ones in list order kept, and when none is,
// the first open card is. Saves each record it changes; returns how many are selected.
template <class Record>
int NormalizeDeck(const std::vector<Record*>& records, int limit, Store* store);

}  // namespace ps
