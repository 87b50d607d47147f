// MenuTutorialManager: the menu's first visit. Six screens point at the menu's controls and have
// the player unlock the unit card "Cheese" in the collection (step 2) and take it into the deck
// (step 4); the menu's controls are bound to steps 1, 3, 5 and 6. "MenuTutorial" = 1 records that
// it has run. A step whose goal is already met when it starts (the card unlocked on an earlier,
// unfinished visit) finishes at once, so a visit left halfway never stalls the next one; so does
// one that cannot be reached (no money for the unlock).
#pragma once

#include <vector>

#include "menu/menu_tutorial_link.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "tutorial/tutorial_keys.h"

namespace ps {

struct EnemyWaveParams;

class MenuTutorialManager final : public MenuTutorialLink {
    PS_COMPONENT(MenuTutorialManager)

    template <class V>
    void Fields(V& v) {
        v("_tutorScreens", _tutorScreens);
        v("_tutorCanvas", _tutorCanvas);
        v("_highlightCanvasesSt1", _highlightCanvasesSt1);
        v("_highlightCanvasesSt3", _highlightCanvasesSt3);
        v("_highlightCanvasesSt5", _highlightCanvasesSt5);
        v("_highlightCanvasesSt6", _highlightCanvasesSt6);
        v("_tutorialCard", _tutorialCard);
    }

    static constexpr const char* Key = kMenuTutorialKey;
    static constexpr int kSteps = 6;

    void Awake() override;
    void Start() override;

    void StartStep(int number) override;
    void FinishStep(int number) override;
    int CurrentStep() const override { return _currentStep; }
    bool IsFinished() const override { return _isFinished; }
    // The last step finished (its layer hidden): nothing of the tutorial is left on screen.
    bool IsOver() const { return _finishedStep >= kSteps; }

    // Editor-set wiring.
    std::vector<Ref<GameObject>> _tutorScreens;
    Ref<GameObject> _tutorCanvas;
    std::vector<Ref<Canvas>> _highlightCanvasesSt1;
    std::vector<Ref<Canvas>> _highlightCanvasesSt3;
    std::vector<Ref<Canvas>> _highlightCanvasesSt5;
    std::vector<Ref<Canvas>> _highlightCanvasesSt6;
    // The record of the card the tutorial is about ("Cheese"), read for goals already met.
    const EnemyWaveParams* _tutorialCard = nullptr;

private:
    // The card's own drawing layer, so the tutorial can raise it over its shade.
    void RaiseTutorialCards();
    void Show(int screen, bool shown);
    void Raise(std::vector<Ref<Canvas>>& layers, bool raised);
    // Whether the goal of step `number` is met already.
    bool GoalMet(int number) const;

    int _currentStep = 0;
    int _finishedStep = 0;
    bool _isFinished = false;
};

}  // namespace ps
