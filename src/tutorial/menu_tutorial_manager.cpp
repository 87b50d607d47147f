#include "tutorial/menu_tutorial_manager.h"

#include "content/records.h"
#include "match/analytics_manager.h"
#include "match/global_resource_manager.h"
#include "menu/collection.h"
#include "menu/equipment.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/store/store.h"

namespace ps {

namespace {

constexpr int kRaisedOrder = kTutorialHighlightOrder;
constexpr int kRestedOrder = kTutorialRestoredOrder;

}  // namespace

// On creation, before the collection builds its cards: they ask whether the tutorial runs.
void MenuTutorialManager::Awake() {
    const Store* store = GetEngine().GetStore();
    if (store && store->GetInt(Key, 0) != 0) {
        _isFinished = true;
        return;
    }
    if (GameObject* canvas = _tutorCanvas.Get()) canvas->SetActive(true);
    StartStep(1);
}

void MenuTutorialManager::Start() {
    if (!_isFinished) RaiseTutorialCards();
}

// The collection and the deck lower these layers themselves when the card is unlocked and
// chosen; a goal met before leaves its card at rest.
void MenuTutorialManager::RaiseTutorialCards() {
    auto raise = [](GameObject& card, bool done) {
        Canvas* layer = card.GetComponent<Canvas>();
        if (!layer) layer = card.AddComponent<Canvas>();
        layer->SetSortingOrder(done ? kRestedOrder : kRaisedOrder);
    };
    if (CollectionManager* collection = CollectionManager::Instance) {
        for (const Ref<BotMenuButton>& card : collection->BotButtons()) {
            const EnemyWaveParams* record = card ? card->Params() : nullptr;
            if (record && record->Name == kTutorialUnit)
                raise(*card->GetGameObject(), record->IsOpen);
        }
    }
    if (EquipmentManager* deck = EquipmentManager::Instance) {
        for (const Ref<BotEquipmentButton>& card : deck->BotButtons()) {
            const EnemyWaveParams* record = card ? card->Pararms() : nullptr;
            if (record && record->Name == kTutorialUnit)
                raise(*card->GetGameObject(), record->IsSelected);
        }
    }
}

void MenuTutorialManager::StartStep(int number) {
    if (number != _currentStep + 1 || number > kSteps) return;
    _currentStep = number;
    Show(number - 1, true);
    switch (number) {
        case 1:
            Raise(_highlightCanvasesSt1, true);
            break;
        case 3:
            Raise(_highlightCanvasesSt3, true);
            break;
        case 5:
            Raise(_highlightCanvasesSt5, true);
            break;
        case 6:
            Raise(_highlightCanvasesSt6, true);
            break;
        default:
            break;
    }
    if (GoalMet(number)) FinishStep(number);
}

// Each step is accepted once, the last one too (after the key is written), and reports itself.
void MenuTutorialManager::FinishStep(int number) {
    if (number != _currentStep || _finishedStep >= number) return;
    _finishedStep = number;
    Show(number - 1, false);
    switch (number) {
        case 1:
            Raise(_highlightCanvasesSt1, false);
            break;
        case 3:
            Raise(_highlightCanvasesSt3, false);
            break;
        case 5:
            Raise(_highlightCanvasesSt5, false);
            if (Store* store = GetEngine().GetStore()) WriteTutorialKey(*store, Key, 1);
            _isFinished = true;
            break;
        case 6:
            Raise(_highlightCanvasesSt6, false);
            if (GameObject* canvas = _tutorCanvas.Get()) canvas->SetActive(false);
            break;
        default:
            break;
    }
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->OnTutorStepFinished(number, "menu");
    StartStep(number + 1);
}

// A goal that cannot be reached counts as met too: without the money for the unlock (a save that
// spent it elsewhere) the player would otherwise face a shade that lets no other tap through.
bool MenuTutorialManager::GoalMet(int number) const {
    if (!_tutorialCard) return false;
    const GlobalResourceManager* bank = GlobalResourceManager::Instance;
    const bool affordable =
        bank && bank->Resource() >= static_cast<float>(_tutorialCard->CostUnlock);
    if (number == 2) return _tutorialCard->IsOpen || !affordable;
    if (number == 4) return _tutorialCard->IsSelected || !_tutorialCard->IsOpen;
    return false;
}

void MenuTutorialManager::Show(int screen, bool shown) {
    if (screen < 0 || screen >= static_cast<int>(_tutorScreens.size())) return;
    if (GameObject* object = _tutorScreens[static_cast<std::size_t>(screen)].Get())
        object->SetActive(shown);
}

void MenuTutorialManager::Raise(std::vector<Ref<Canvas>>& layers, bool raised) {
    for (const Ref<Canvas>& layer : layers) {
        if (Canvas* canvas = layer.Get())
            canvas->SetSortingOrder(raised ? kRaisedOrder : kRestedOrder);
    }
}

}  // namespace ps
