#include "tutorial/tutorial_manager.h"

#include <algorithm>

#include "combat/magic/magic_cards.h"
#include "combat/towers/building_manager.h"
#include "combat/towers/tower.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/bot_button.h"
#include "combat/units/unit.h"
#include "content/records.h"
#include "match/analytics_manager.h"
#include "match/dynamic_screen.h"
#include "match/resource_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/store/store.h"
#include "platform/tween/shortcuts.h"

namespace ps {

namespace {

constexpr const char* kHandClick = "TutorHandClickAlpha";
constexpr const char* kHandClickDelay = "TutorHandClickAlphaDelay";

float Balance() {
    return ResourceManager::Instance ? ResourceManager::Instance->Resource() : 0.0f;
}

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

// Read on creation: the tower cards ask, before the first frame, whether to deal the tutorial's
// tower.
void TutorialManager::Awake() {
    const Store* store = GetEngine().GetStore();
    _isFinished = store && store->GetInt(Key, 0) != 0;
}

void TutorialManager::Start() {
    if (_isFinished) return;
    SetShown(_tutorCanvas, true);
    StartStep(1);
}

void TutorialManager::Update() {
    if (!_waitForClick) return;
    const auto* input = GetEngine().GetSystem<InputSystem>();
    if (input && input->PrimaryReleasedThisFrame()) FinishStep(_currentStep);
}

// ---- The guards ----

// A step starts only after the one before it has finished: a step that began while the last
// one still waited would leave that one unfinishable, and the match frozen with it.
void TutorialManager::StartStep(int number) {
    if (_isFinished || number != _currentStep + 1 || number > kSteps) return;
    if (number > 1 && _finishedStep != _currentStep) return;
    _currentStep = number;
    RunStart(number);
    if (_doneEarly == number) {
        _doneEarly = 0;
        FinishStep(number);
    }
}

// Each step is accepted once, so a repeated action reports nothing twice. An action for the next
// step, done after this one finished but before the next began, is kept for when it begins.
void TutorialManager::FinishStep(int number) {
    if (_isFinished) return;
    if (number == _currentStep + 1 && _finishedStep == _currentStep && number > 1) {
        _doneEarly = number;
        // Steps 6 and 7 wait on the game rather than a pop-out: nothing is left to wait for.
        if (number >= 6) StartStep(number);
        return;
    }
    if (number != _currentStep || _finishedStep >= number) return;
    _finishedStep = number;
    Freeze(false);
    RunFinish(number);
    if (AnalyticsManager::Instance) AnalyticsManager::Instance->OnTutorStepFinished(number, "game");
}

void TutorialManager::OnPlayerMoneyAdded() {
    if (_isFinished) return;
    if (_currentStep == 5 && _finishedStep == 4) FreezeForUnitIfPayable();
    if (_finishedStep == 5 && MergePayable()) StartStep(6);
}

// From the end of the unit step until the merge, the cell holds placement back, so the next tower
// card goes into the standing tower; with no tower standing (the first one fell) the player must
// be able to build again, or the merge could never come.
bool TutorialManager::AllowsPlacement() const {
    if (_isFinished || _finishedStep != 5) return true;
    return !BuildingManager::Instance || BuildingManager::Instance->SpawnedTowerLinks().empty();
}

// ---- The steps ----

void TutorialManager::RunStart(int number) {
    switch (number) {
        case 1:
        case 2:
            PopIn(number - 1);
            _waitForClick = true;
            break;
        case 3:
            PopIn(2);
            Raise(_highlightCanvasesSt3, true);
            break;
        case 4:
            ShowBlackBg(false);
            PopIn(3);
            break;
        case 5:
            ShowBlackBg(true);
            PopIn(4);
            FreezeForUnitIfPayable();
            Raise(_highlightCanvasesSt5, true);
            break;
        case 6:
            ShowBlackBg(false);
            PopIn(5);
            Freeze(true);
            Raise(_highlightCanvasesSt6, true);
            PlaceFieldHand();
            if (Animator* hand = _tutorHandSt6.Get()) {
                hand->GetGameObject()->SetActive(true);
                hand->Play(kHandClick);
            }
            if (Animator* hand = _tutorFieldHandSt6.Get()) hand->Play(kHandClickDelay);
            break;
        case 7:
            ShowBlackBg(true);
            PopIn(6);
            Raise(_highlightCanvasesSt7, true);
            break;
        default:
            break;
    }
}

void TutorialManager::RunFinish(int number) {
    switch (number) {
        case 1:
        case 2:
            _waitForClick = false;
            PopOut(number - 1, number + 1);
            break;
        case 3:
            Raise(_highlightCanvasesSt3, false);
            PopOut(2, 4);
            break;
        case 4:
            PopOut(3, 5);
            break;
        case 5:
            ShowBlackBg(false);
            Raise(_highlightCanvasesSt5, false);
            PopOut(4, 0);
            break;
        case 6:
            Raise(_highlightCanvasesSt6, false);
            PopOut(5, 0);
            if (GameObject* hand = _screentutorHand.Get()) hand->SetActive(false);
            _screentutorHand.Reset();
            if (Animator* hand = _tutorHandSt6.Get()) hand->GetGameObject()->SetActive(false);
            // A window for use already open would otherwise wait for the next cool-down.
            if (MagicButton* magic = _magicButton.Get();
                magic && magic->CurrentState() == MagicButton::State::WindowOpen)
                StartStep(7);
            break;
        case 7:
            ShowBlackBg(false);
            Raise(_highlightCanvasesSt7, false);
            PopOut(6, 0);
            Complete();
            break;
        default:
            break;
    }
}

void TutorialManager::Complete() {
    SetShown(_tutorCanvas, false);
    if (Store* store = GetEngine().GetStore()) WriteTutorialKey(*store, Key, 1);
    _isFinished = true;
    _currentStep = kSteps + 1;
}

// ---- Screens, layers and the freeze ----

// The screens move on real time: the freezing steps hold the match still from their start.
void TutorialManager::PopIn(int screen) {
    if (screen < 0 || screen >= static_cast<int>(_tutorScreens.size())) return;
    GameObject* object = _tutorScreens[static_cast<std::size_t>(screen)].Get();
    if (!object) return;
    Transform& t = *object->GetTransform();
    tw::Kill(t);
    t.SetLocalScale(glm::vec3(0.0f));
    object->SetActive(true);
    tw::LocalScale(t, 1.0f, _popSeconds)->SetEase(Ease::OutBack).SetUnscaled();
}

void TutorialManager::PopOut(int screen, int next) {
    GameObject* object = screen >= 0 && screen < static_cast<int>(_tutorScreens.size())
                             ? _tutorScreens[static_cast<std::size_t>(screen)].Get()
                             : nullptr;
    if (!object) {
        if (next) StartStep(next);
        return;
    }
    Transform& t = *object->GetTransform();
    tw::Kill(t);
    Ref<GameObject> shown(object);
    Ref<TutorialManager> self(this);
    tw::LocalScale(t, 0.0f, _popSeconds)
        ->SetEase(Ease::InBack)
        .SetUnscaled()
        .OnComplete([shown, self, next] {
            if (GameObject* o = shown.Get()) o->SetActive(false);
            if (TutorialManager* manager = self.Get(); manager && next) manager->StartStep(next);
        });
}

void TutorialManager::ShowBlackBg(bool shown) {
    SetShown(_blackBg, shown);
}

void TutorialManager::Raise(std::vector<Ref<Canvas>>& layers, bool raised) {
    for (const Ref<Canvas>& layer : layers) {
        if (Canvas* canvas = layer.Get())
            canvas->SetSortingOrder(raised ? kRaisedOrder : kRestedOrder);
    }
}

void TutorialManager::Freeze(bool frozen) {
    if (frozen) {
        _freeze.Hold(GetScene()->TimeClaims(), 0.0f);
    } else {
        _freeze.Release();
    }
}

void TutorialManager::FreezeForUnitIfPayable() {
    if (UnitCardPayable()) Freeze(true);
}

bool TutorialManager::UnitCardPayable() const {
    const float balance = Balance();
    return std::any_of(_unitCards.begin(), _unitCards.end(), [balance](const Ref<BotButton>& card) {
        const BotPlayer* bot = card ? card->CurrentBot() : nullptr;
        return bot && bot->Params() && static_cast<float>(bot->Params()->Cost) <= balance;
    });
}

// The price is the card's own, which magic may have raised: the card is selected and paid at it.
// A merge the levels refuse could never finish the frozen step, so it does not count either.
bool TutorialManager::MergePayable() const {
    const BuildingManager* building = BuildingManager::Instance;
    if (!building || building->SpawnedTowerLinks().empty()) return false;
    const Tower* first = building->SpawnedTowerLinks().front().Get();
    if (!first || !first->Data() || first->CurrentLevel() >= first->Data()->MaxMergeLevel)
        return false;
    return std::any_of(_towerCards.begin(), _towerCards.end(), [&](const Ref<TowerUIButton>& card) {
        const Tower* offered = card ? card->CurrentTower() : nullptr;
        return offered && offered->Data() &&
               offered->Data()->TowerType == first->Data()->TowerType &&
               card->CurrentLevel() < offered->Data()->MaxMergeLevel && card->Affordable();
    });
}

void TutorialManager::PlaceFieldHand() {
    const BuildingManager* building = BuildingManager::Instance;
    const Tower* first = building && !building->SpawnedTowerLinks().empty()
                             ? building->SpawnedTowerLinks().front().Get()
                             : nullptr;
    if (!first || !DynamicScreen::Instance) return;
    const glm::vec3 at = first->GetTransform()->Position() - glm::vec3(0.0f, 0.0f, _handBackOffset);
    _screentutorHand = DynamicScreen::Instance->ShowTutorHand(at);
}

}  // namespace ps
