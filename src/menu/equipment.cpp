/*
 * Builds the deck screen and lets the player choose which open units and towers go into the deck.
 * EquipmentManager loads the records, has NormalizeDeck repair the stored selection, then makes
 * one card per record. A tap runs from the card's Click through Toggle back to the manager,
 * because the counters and the limit live there. ToggleRecord then changes the record, the card's
 * mark, the counter and the menu character together, after which the choice is saved and the
 * counters are rewritten. The collection calls in after an unlock to refresh the matching card.
 */
#include "menu/equipment.h"

#include "content/battle_settings.h"
#include "menu/menu_tutorial_link.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "platform/tween/shortcuts.h"
#include "platform/ui/canvas.h"

namespace ps {

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void Write(const Ref<Text>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

// A card without a Canvas of its own keeps its place in the drawing order.
void SetLayer(GameObject& card, int order) {
    if (Canvas* layer = card.GetComponent<Canvas>()) layer->SetSortingOrder(order);
}

GameObject* CopyDeckCard(const Ref<GameObject>& cardTemplate, const Ref<GameObject>& root,
                         const std::string& name) {
    if (!cardTemplate || !root) return nullptr;
    GameObject* card = Instantiate(cardTemplate.Get(), root->GetTransform());
    if (!card) return nullptr;
    card->SetName("DeckCard" + name);
    card->SetActive(true);
    return card;
}

// Copies do not carry tap actions: each deck card's button is bound to its Click here.
template <class Card>
void BindClick(GameObject& card, Ref<Card> target) {
    if (auto* tap = card.GetComponent<Button>()) {
        // The Ref is held by value and tested at each tap, not only when the button is bound.
        tap->AddListener([target] {
            if (target) target->Click();
        });
    }
}

// A toggle is a choice the player made: it reaches the disk at once.
template <class Record>
void SaveChoice(Store* store, const Record& record) {
    // Without a store the choice lives only in the record in memory.
    if (!store) return;
    record.Save(*store);
    store->Flush();
}

// The toggle of either kind, on its counter.
template <class Record, class SetCharacter>
void ToggleRecord(Record& r, int& counter, int limit, DeckCard<Record>& card,
                  SetCharacter setCharacter) {
    // Both refusals return before anything changes, so the counter keeps matching the number of
    // selected records. With a limit of 5 and 5 selected, tapping a sixth does nothing, and with 1
    // selected, tapping that one does nothing.
    if (r.IsSelected) {
        if (counter <= 1) return;  // the last card of a kind stays
        r.IsSelected = false;
        card.Select(false);
        --counter;
        setCharacter(r.Name, false);
    } else {
        if (counter >= limit) return;
        ++counter;
        r.IsSelected = true;
        card.Select(true);
        setCharacter(r.Name, true);
    }
}

}  // namespace

// Makes a stored selection valid and returns its size. The first pass goes in list order and drops
// locked records and those past the limit: with a limit of 2 and open records A, B and C all
// selected, C is dropped and 2 is returned. If nothing remains, the first open record is selected,
// so the result is 0 only when no record is open or the limit is below 1.
template <class Record>
int NormalizeDeck(const std::vector<Record*>& records, int limit, Store* store) {
    int selected = 0;
    for (Record* r : records) {
        if (!r) continue;
        const bool keep = r->IsOpen && r->IsSelected && selected < limit;
        if (keep) ++selected;
        // Only records whose flag changes are saved.
        if (r->IsSelected != keep) {
            r->IsSelected = keep;
            if (store) r->Save(*store);
        }
    }
    if (selected > 0 || limit < 1) return selected;
    for (Record* r : records) {
        if (r && r->IsOpen) {
            r->IsSelected = true;
            if (store) r->Save(*store);
            return 1;
        }
    }
    return 0;
}

// Instantiated for both record types, since the template's body is visible only in this file.
template int NormalizeDeck(const std::vector<TowerData*>&, int, Store*);
template int NormalizeDeck(const std::vector<EnemyWaveParams*>&, int, Store*);

// ---- DeckCard ----

template <class Record>
void DeckCard<Record>::Select(bool value) {
    // Changes the mark alone; the record's own flag is up to the caller.
    Show(_selectedImage, value);
}

// Also runs on a card already in use, when an unlock refreshes it, so the lock and the mark are
// set either way.
template <class Record>
void DeckCard<Record>::BindCommon(Record* record) {
    _params = record;
    if (!record) return;
    Write(_name, record->Name);
    Write(_price, "COST " + std::to_string(record->Cost));
    if (_icon) _icon->SetSprite(record->Icon);
    Show(_lockBlock, !record->IsOpen);
    Show(_selectedImage, InDeck(*record));
}

template <class Record>
void DeckCard<Record>::Click() {
    // The choice is made before the animation. The manager ignores a locked record, so a tap on
    // one only shakes its lock.
    if (_params) Toggle();
    tw::Kill(*GetTransform());
    if (!_params || !_params->IsOpen) {
        if (!_lockBlock) return;
        Transform& lock = *_lockBlock->GetTransform();
        // The running shake is ended before a new one starts, so quick taps do not pile shakes on
        // one another.
        tw::Kill(lock, true);
        tw::ShakePosition(lock, 0.4f, 10.0f, 10, 90.0f, false, true);
        return;
    }
    // The Kill above may have stopped a punch midway, so the size is reset before the next. An
    // open card punches even when the toggle was refused.
    GetTransform()->SetLocalScale(glm::vec3(1.0f));
    tw::PunchScale(*GetTransform(), glm::vec3(0.1f), 0.3f, 2, 1.0f);
}

template class DeckCard<TowerData>;
template class DeckCard<EnemyWaveParams>;

void TowerEquipmentButton::CreateCard(TowerData* record) {
    BindCommon(record);
    if (record) Write(_level, "LVL " + std::to_string(record->StartLevel));
}

void TowerEquipmentButton::Toggle() {
    if (EquipmentManager::Instance) EquipmentManager::Instance->SelectTower(this);
}

void BotEquipmentButton::CreateCard(EnemyWaveParams* record) {
    BindCommon(record);
    if (!record) return;
    Write(_count, "\u00D7" + std::to_string(record->Count));  // how many it sends
    Write(_power, "PWR " + std::to_string(record->Power));
    // Shows the one marker whose index matches and hides the rest; an index outside the list hides
    // them all.
    const int marker = IncomeMarker(_incomeMarkers, record->IncreaseIncome);
    for (std::size_t i = 0; i < _passiveIncome.size(); ++i)
        Show(_passiveIncome[i], static_cast<int>(i) == marker);
}

// Choosing the tutorial unit finishes menu tutorial step 4 and ends its card's highlight.
// Deselecting it, or choosing another unit, only changes the mark.
void BotEquipmentButton::Select(bool value) {
    DeckCard::Select(value);
    if (!value || !_params || _params->Name != kTutorialUnit) return;
    FinishMenuTutorialStep(4);
    SetLayer(*GetGameObject(), kTutorialRestoredOrder);
}

void BotEquipmentButton::Toggle() {
    if (EquipmentManager::Instance) EquipmentManager::Instance->SelectBot(this);
}

// ---- EquipmentManager ----

void EquipmentManager::Awake() {
    // The counters come last because both builds set the numbers they show.
    BuildBots();
    BuildTowers();
    WriteCounters();
}

void EquipmentManager::BuildBots() {
    Store* store = GetEngine().GetStore();
    // Every record is loaded before NormalizeDeck, which has to count across the whole list, and
    // that runs before the cards are made so that they show the repaired selection.
    for (EnemyWaveParams* r : _allBots) {
        if (r && store) r->Load(*store);
    }
    _selectedBots = NormalizeDeck(_allBots, _maxSelected, store);
    for (EnemyWaveParams* r : _allBots) {
        if (!r) continue;
        GameObject* card = CopyDeckCard(_botButton, _rootBots, r->Name);
        auto* button = card ? card->GetComponent<BotEquipmentButton>() : nullptr;
        if (!button) continue;
        button->CreateCard(r);
        BindClick(*card, Ref<BotEquipmentButton>(button));
        _botButtons.emplace_back(button);
        // Sets each menu character's starting state; later changes arrive through the callback in
        // SelectBot.
        if (_menuCharacters) _menuCharacters->SetBot(r->Name, InDeck(*r));
        if (r->Name == kTutorialUnit && !MenuTutorialIsFinished())
            SetLayer(*card, kTutorialHighlightOrder);
    }
}

// Follows the same load, repair and build order as BuildBots, with no tutorial card.
void EquipmentManager::BuildTowers() {
    Store* store = GetEngine().GetStore();
    for (TowerData* r : _allTowers) {
        if (r && store) r->Load(*store);
    }
    _selectedTowers = NormalizeDeck(_allTowers, _maxSelected, store);
    for (TowerData* r : _allTowers) {
        if (!r) continue;
        GameObject* card = CopyDeckCard(_towerButton, _rootTower, r->Name);
        auto* button = card ? card->GetComponent<TowerEquipmentButton>() : nullptr;
        if (!button) continue;
        button->CreateCard(r);
        BindClick(*card, Ref<TowerEquipmentButton>(button));
        _towerButtons.emplace_back(button);
        if (_menuCharacters) _menuCharacters->SetTowerChar(r->Name, InDeck(*r));
    }
}

void EquipmentManager::WriteCounters() {
    // Both kinds share one limit but are counted apart: three units of five reads "UNITS 3/5".
    const std::string limit = "/" + std::to_string(_maxSelected);
    Write(_selectedBotsText, "UNITS " + std::to_string(_selectedBots) + limit);
    Write(_selectedTowersText, "TOWERS " + std::to_string(_selectedTowers) + limit);
}

void EquipmentManager::SelectTower(TowerEquipmentButton* button) {
    TowerData* r = button ? button->Data() : nullptr;
    // Locked records stop here, so ToggleRecord only deals with open ones.
    if (!r || !r->IsOpen) return;
    ToggleRecord(*r, _selectedTowers, _maxSelected, *button,
                 [this](const std::string& name, bool active) {
                     // Called only for an accepted toggle, so the character shown follows the
                     // record's flag.
                     if (_menuCharacters) _menuCharacters->SetTowerChar(name, active);
                 });
    SaveChoice(GetEngine().GetStore(), *r);
    WriteCounters();
}

// The same path for units, with their own counter and characters.
void EquipmentManager::SelectBot(BotEquipmentButton* button) {
    EnemyWaveParams* r = button ? button->Pararms() : nullptr;
    if (!r || !r->IsOpen) return;
    ToggleRecord(*r, _selectedBots, _maxSelected, *button,
                 [this](const std::string& name, bool active) {
                     if (_menuCharacters) _menuCharacters->SetBot(name, active);
                 });
    SaveChoice(GetEngine().GetStore(), *r);
    WriteCounters();
}

// Finds the card by the record's address, so the collection and the deck must point at the same
// record object. CreateCard adds no tap listener, so refreshing a card does not make one tap count
// twice. The deck counter is left alone, as an unlock does not select the card.
void EquipmentManager::CardTowerUlock(TowerData* data) {
    for (const Ref<TowerEquipmentButton>& b : _towerButtons) {
        if (b && b->Data() == data) {
            b->CreateCard(data);
            return;
        }
    }
}

void EquipmentManager::CardBotUnlock(EnemyWaveParams* param) {
    for (const Ref<BotEquipmentButton>& b : _botButtons) {
        if (b && b->Pararms() == param) {
            b->CreateCard(param);
            return;
        }
    }
}

void EquipmentManager::ActivateButton(Button* button) {
    // The old button is dimmed before the new one is lit, so pressing the current button again
    // still ends with it active. A null button only dims the old one.
    if (_currentButton) {
        if (auto* image = _currentButton->GetComponent<Image>())
            image->SetColor(_disableButtonColor);
    }
    _currentButton = button;
    if (button) {
        if (auto* image = button->GetComponent<Image>()) image->SetColor(_activeButtonColor);
    }
}

}  // namespace ps
