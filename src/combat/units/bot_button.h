// The unit cards: BotButton in the player's hand (labels, income indicator, affordability look,
// opening and closing), EnemyBotHand in the opponent's (the same state without a display).
// Playing a card pays its cost once, sends its count of units at its power and raises the
// side's income by the record's IncreaseIncome for each unit sent.
#pragma once

#include <string>
#include <vector>

#include "combat/units/unit.h"
#include "platform/anim/animation_curve.h"
#include "platform/core/component.h"
#include "platform/ui/graphic.h"

namespace ps {

class BotButton final : public Component {
    PS_COMPONENT(BotButton)

    template <class V>
    void Fields(V& v) {
        v("_currentBot", _currentBot);
        v("_name", _name);
        v("_cost", _cost);
        v("_power", _power);
        v("_count", _count);
        v("_passiveIncome", _passiveIncome);
        v("_incomeMarkers", _incomeMarkers);
        v("_icon", _icon);
        v("_mainImage", _mainImage);
        v("_iconMaskNoMoney", _iconMaskNoMoney);
        v("_defaultSprite", _defaultSprite);
        v("_noMoneySprite", _noMoneySprite);
        v("_currentCount", _currentCount);
        v("_currentPower", _currentPower);
        v("_closeAnimationDuration", _closeAnimationDuration);
        v("_showAnimationDuration", _showAnimationDuration);
        v("_useCurve", _useCurve);
        v("_sizeCurve", _sizeCurve);
        v("_countGroup", _countGroup);
        v("_powerGroup", _powerGroup);
    }

    BotPlayer* CurrentBot() const { return _currentBot.Get(); }
    int CurrentCount() const { return _currentCount; }
    int CurrentPower() const { return _currentPower; }

    void Start() override;
    void OnDisable() override;

    void Click();
    void UpdateCount(int value);
    void UpdatePower(int value);

    Ref<BotPlayer> _currentBot;
    Ref<Text> _name;
    Ref<Text> _cost;
    Ref<Text> _power;
    Ref<Text> _count;
    std::vector<Ref<GameObject>> _passiveIncome;
    std::vector<float> _incomeMarkers;  // the battle's thresholds between the marks
    Ref<Image> _icon;
    Ref<Image> _mainImage;
    Ref<GameObject> _iconMaskNoMoney;
    std::string _defaultSprite;
    std::string _noMoneySprite;
    int _currentCount = 0;
    int _currentPower = 0;
    float _closeAnimationDuration = 0.2f;
    float _showAnimationDuration = 0.25f;
    AnimationCurve _useCurve;
    AnimationCurve _sizeCurve;
    Ref<Transform> _countGroup;
    Ref<Transform> _powerGroup;

private:
    void GetCurrentBot();
    void ShowIncome();
    void ChangeVisual();
    Task OpenAnimation();
    Task CloseAnimation();
    Task Bump(Transform* group);

    TaskSlot _cardTask{this};
    TaskSlot _countTask{this};
    TaskSlot _powerTask{this};
    bool _listening = false;
};

class EnemyBotHand final : public Component {
    PS_COMPONENT(EnemyBotHand)

    template <class V>
    void Fields(V& v) {
        v("_currentEnemy", _currentEnemy);
        v("_currentCount", _currentCount);
        v("_currentPower", _currentPower);
    }

    Enemy* CurrentEnemy() const { return _currentEnemy.Get(); }
    int CurrentCount() const { return _currentCount; }
    int CurrentPower() const { return _currentPower; }

    void Start() override;
    // Sends the card's units; the opponent's decision maker has paid for them.
    void Spawn();
    void UpdateCount(int value) { _currentCount += value; }
    void UpdatePower(int value) { _currentPower += value; }

    Ref<Enemy> _currentEnemy;
    int _currentCount = 0;
    int _currentPower = 0;

private:
    void GetCurrentBot();
};

}  // namespace ps
