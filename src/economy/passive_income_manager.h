// Passive income of both sides, paid only while the match runs. The player is paid a tenth of
// the rate about every 0.1 s of game time (so long frames pay less); the opponent the full rate
// once a second.
#pragma once

#include <vector>
#include "platform/ui/graphic.h"

#include <glm/glm.hpp>

#include "platform/anim/animation_curve.h"
#include "platform/core/singleton.h"

namespace ps {

class PassiveIncomeManager final : public Singleton<PassiveIncomeManager> {
    PS_COMPONENT(PassiveIncomeManager)

    template <class V>
    void Fields(V& v) {
        v("_startPassiveIncome", _startPassiveIncome);
        v("_shower", _shower);
        v("_timeToAnim", _timeToAnim);
        v("_animCurve", _animCurve);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    float CurrentPassiveIncome() const { return _currentPassiveIncome; }
    void AddPassiveIncome(float add);
    void StartIncome();

    // Editor-set.
    float _startPassiveIncome = 0.0f;
    Ref<Text> _shower;
    float _timeToAnim = 0.3f;
    AnimationCurve _animCurve;  // elapsed fraction → upward offset of the label

private:
    void WriteLabel();
    Task Income();
    Task Bounce();

    float _currentPassiveIncome = 0.0f;
    glm::vec3 _startLocalPos{0.0f};
    TaskSlot _incomeTask{this};
    TaskSlot _bounceTask{this};
};

class EnemyPassiveIncomeManager final : public Singleton<EnemyPassiveIncomeManager> {
    PS_COMPONENT(EnemyPassiveIncomeManager)

    void Start() override;
    void OnDestroy() override;

    float CurrentPassiveIncome() const { return _currentPassiveIncome; }
    void SetPassiveIncome(float startIncome) { _currentPassiveIncome = startIncome; }
    void AddPassiveIncome(float income) { _currentPassiveIncome += income; }
    void StartIncome();

private:
    Task PayEverySecond();

    float _currentPassiveIncome = 0.0f;
    TaskSlot _wait{this};
};

// The income label: "+" and the rate with one decimal ("+2.5", "+10.0").
std::string FormatIncome(float rate);
// The balance label: the balance truncated towards zero, then "$" ("57$").
std::string FormatBalance(float balance);

}  // namespace ps
