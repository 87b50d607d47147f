// What the menu asks of its tutorial. The tutorial (src/tutorial) sits above the menu, so the
// collection and the deck reach it through this face, published per scene like a manager. A menu
// without one counts the tutorial as finished, and finishing one of its steps does nothing.
#pragma once

#include "platform/core/singleton.h"

namespace ps {

class MenuTutorialLink : public Singleton<MenuTutorialLink> {
public:
    virtual void StartStep(int number) = 0;
    virtual void FinishStep(int number) = 0;
    virtual int CurrentStep() const = 0;
    virtual bool IsFinished() const = 0;
};

inline bool MenuTutorialIsFinished() {
    return !MenuTutorialLink::Instance || MenuTutorialLink::Instance->IsFinished();
}

inline void FinishMenuTutorialStep(int step) {
    if (MenuTutorialLink* tutorial = MenuTutorialLink::Instance) tutorial->FinishStep(step);
}

// The sorting order the tutorial gives the elements it highlights, and the one it restores.
inline constexpr int kTutorialHighlightOrder = 4;
inline constexpr int kTutorialRestoredOrder = 2;

// The unit card the menu tutorial is about.
inline constexpr const char* kTutorialUnit = "Cheese";

}  // namespace ps
