// What the battle's subsystems ask of the gameplay tutorial. The tutorial (src/tutorial) sits
// above them, since it reads the field and the hand, so the cards, cells, spawners and the bank
// reach it through this face, published per scene like a manager. A battle without one (a test
// scene) treats the tutorial as finished, and every call is harmless after the tutorial.
#pragma once

#include "platform/core/singleton.h"

namespace ps {

class GameplayTutorialLink : public Singleton<GameplayTutorialLink> {
public:
    // Each acts only on the step it names being next or current (the guards of the tutorial).
    virtual void StartStep(int number) = 0;
    virtual void FinishStep(int number) = 0;
    virtual int CurrentStep() const = 0;
    virtual int FinishedStep() const = 0;
    virtual bool IsFinished() const = 0;
    // The player's bank gained money; the tutorial decides whether a waiting step may start.
    virtual void OnPlayerMoneyAdded() = 0;
    // A tower may be placed on a cell now (the merge step holds placement back).
    virtual bool AllowsPlacement() const = 0;
};

namespace tutorial {

inline GameplayTutorialLink* Gameplay() {
    return GameplayTutorialLink::Instance;
}
inline void FinishStep(int number) {
    if (GameplayTutorialLink* t = Gameplay()) t->FinishStep(number);
}
inline void StartStep(int number) {
    if (GameplayTutorialLink* t = Gameplay()) t->StartStep(number);
}
// False while the merge step holds placement back.
inline bool AllowsPlacement() {
    GameplayTutorialLink* t = Gameplay();
    return !t || t->AllowsPlacement();
}
// True while the tutorial still runs its steps up to the merge: the tower cards deal the deck's
// first tower then.
inline bool DealsFirstTower() {
    GameplayTutorialLink* t = Gameplay();
    return t && !t->IsFinished() && t->CurrentStep() <= 6;
}

}  // namespace tutorial

}  // namespace ps
