// TutorialManager: the first battle's seven steps. Two explanation screens, choosing a tower card,
// placing the tower (which starts the match), sending a unit, merging a card into the tower, and
// casting the magic card. Each step pops in its screen, raises the layers it points at over a
// dimming background and waits for the one action that finishes it; the battle's subsystems
// report their actions through GameplayTutorialLink. Finishing the last step stores
// "GameplayTutorial" = 1, so later launches open the menu.
//
// Beyond the plain step order, three rules keep a fast player from wedging it: the waits that
// freeze the match hold the freeze from the step's start and let go on every finish; an action
// done after the previous step finished but before its own step started (during a pop-out)
// counts when that step starts; and the unit step freezes only while a unit card can be paid.
#pragma once

#include <vector>

#include "combat/magic/magic_cards.h"
#include "combat/towers/tower_ui_button.h"
#include "combat/units/bot_button.h"
#include "match/tutorial_link.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/time/time_scale.h"
#include "platform/ui/canvas.h"
#include "tutorial/tutorial_keys.h"

namespace ps {

class TutorialManager final : public GameplayTutorialLink {
    PS_COMPONENT(TutorialManager)

    template <class V>
    void Fields(V& v) {
        v("_tutorScreens", _tutorScreens);
        v("_tutorCanvas", _tutorCanvas);
        v("_blackBg", _blackBg);
        v("_highlightCanvasesSt3", _highlightCanvasesSt3);
        v("_highlightCanvasesSt5", _highlightCanvasesSt5);
        v("_highlightCanvasesSt6", _highlightCanvasesSt6);
        v("_highlightCanvasesSt7", _highlightCanvasesSt7);
        v("_tutorHandSt6", _tutorHandSt6);
        v("_tutorFieldHandSt6", _tutorFieldHandSt6);
        v("_magicButton", _magicButton);
        v("_towerCards", _towerCards);
        v("_unitCards", _unitCards);
        v("_popSeconds", _popSeconds);
        v("_handBackOffset", _handBackOffset);
    }

    static constexpr const char* Key = kGameplayTutorialKey;
    static constexpr int kSteps = 7;
    // Sorting orders of a raised layer while its step runs, and afterwards.
    static constexpr int kRaisedOrder = 3;
    static constexpr int kRestedOrder = 1;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartStep(int number) override;
    void FinishStep(int number) override;
    int CurrentStep() const override { return _currentStep; }
    int FinishedStep() const override { return _finishedStep; }
    bool IsFinished() const override { return _isFinished; }
    void OnPlayerMoneyAdded() override;
    bool AllowsPlacement() const override;

    // Whether the match is held frozen by the tutorial now.
    bool FreezesTime() const { return _freeze.IsHeld(); }
    GameObject* ScreenTutorHand() const { return _screentutorHand.Get(); }

    // Editor-set wiring.
    std::vector<Ref<GameObject>> _tutorScreens;
    Ref<GameObject> _tutorCanvas;
    Ref<GameObject> _blackBg;
    std::vector<Ref<Canvas>> _highlightCanvasesSt3;
    std::vector<Ref<Canvas>> _highlightCanvasesSt5;
    std::vector<Ref<Canvas>> _highlightCanvasesSt6;
    std::vector<Ref<Canvas>> _highlightCanvasesSt7;
    Ref<Animator> _tutorHandSt6;
    Ref<Animator> _tutorFieldHandSt6;
    // The magic card, so that a window for use already open when the merge is done starts the
    // magic step at once.
    Ref<MagicButton> _magicButton;
    // The hand, to tell whether the action a freezing step waits for can be paid.
    std::vector<Ref<TowerUIButton>> _towerCards;
    std::vector<Ref<BotButton>> _unitCards;
    float _popSeconds = 0.3f;
    // How far in front of the first tower (towards the player) the field hand points.
    float _handBackOffset = 10.0f;

private:
    void RunStart(int number);
    void RunFinish(int number);
    void PopIn(int screen);
    // Pops the screen out; `next` (if not 0) starts when it has gone.
    void PopOut(int screen, int next);
    void ShowBlackBg(bool shown);
    void Raise(std::vector<Ref<Canvas>>& layers, bool raised);
    void Freeze(bool frozen);
    // The unit step waits frozen only while a unit card can be paid, so the player can always act.
    void FreezeForUnitIfPayable();
    bool UnitCardPayable() const;
    // The merge step may start: a tower stands and a card of its kind can be paid.
    bool MergePayable() const;
    void PlaceFieldHand();
    void Complete();

    int _currentStep = 0;
    int _finishedStep = 0;
    bool _waitForClick = false;
    bool _isFinished = false;
    // A step's action done before the step started (during the previous pop-out); 0 for none.
    int _doneEarly = 0;
    Ref<GameObject> _screentutorHand;
    TimeScaleClaim _freeze;
};

}  // namespace ps
