// TowerUIButton: a tower card in the player's hand. It offers one dealt tower with its name, icon,
// level and cost, looks affordable or not as the match balance changes, selects its tower for
// building when tapped, and after a build or merge shrinks away and refills from the deal.
#pragma once

#include <string>

#include "combat/towers/tower.h"
#include "platform/anim/animation_curve.h"
#include "platform/core/component.h"
#include "platform/ui/graphic.h"

namespace ps {

class TowerUIButton final : public Component {
    PS_COMPONENT(TowerUIButton)

    template <class V>
    void Fields(V& v) {
        v("_name", _name);
        v("_cost", _cost);
        v("_level", _level);
        v("_icon", _icon);
        v("_frame", _frame);
        v("_towerUIButton", _towerUIButton);
        v("_mainImage", _mainImage);
        v("_starImage", _starImage);
        v("_iconMaskNoMoney", _iconMaskNoMoney);
        v("_defaultSprite", _defaultSprite);
        v("_noMoneySprite", _noMoneySprite);
        v("_defaultColor", _defaultColor);
        v("_noMoneyColor", _noMoneyColor);
        v("_currentTower", _currentTower);
        v("_towerLevel", _towerLevel);
        v("_currentLevel", _currentLevel);
        v("_currentCost", _currentCost);
        v("_closeAnimationDuration", _closeAnimationDuration);
        v("_showAnimationDuration", _showAnimationDuration);
        v("_useCurve", _useCurve);
        v("_sizeCurve", _sizeCurve);
    }

    Tower* CurrentTower() const { return _currentTower.Get(); }
    int CurrentLevel() const { return _currentLevel; }
    int CurrentCost() const { return _currentCost; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void ClickOnButton();
    // Whether the bank covers the card's current price (magic may have changed it since the
    // card was selected).
    bool Affordable() const;
    // The card's punch, on every tap and on a build or merge the bank cannot cover.
    void Punch();
    // Empties the card after its tower was built or merged; it refills once it has closed.
    void ResetButton();
    void DeactivateFrame();
    // Magic: raises the level (not past the record's MaxMergeLevel; ignored at 10 or more).
    void UpdateLevel(int value);
    // Magic: scales level and cost. The level stays at least 1 and the cost at least 0.
    void UpdateLevelAndCost(float cost, float level);

    Ref<Text> _name;
    Ref<Text> _cost;
    Ref<Text> _level;
    Ref<Image> _icon;
    Ref<GameObject> _frame;
    Ref<TowerUIButton> _towerUIButton;
    Ref<Image> _mainImage;
    Ref<Image> _starImage;
    Ref<GameObject> _iconMaskNoMoney;
    std::string _defaultSprite;
    std::string _noMoneySprite;
    glm::vec4 _defaultColor{1.0f};
    glm::vec4 _noMoneyColor{1.0f};
    Ref<Tower> _currentTower;
    int _towerLevel = 0;
    int _currentLevel = 0;
    int _currentCost = 0;
    float _closeAnimationDuration = 0.2f;
    float _showAnimationDuration = 0.2f;
    AnimationCurve _useCurve;
    AnimationCurve _sizeCurve;

private:
    void GetCurrentTower();
    void ChangeVisual();
    void ShowLevelAndCost();
    Task AnimationShow();
    Task AnimationClose();
    Task UpgradeAnim();

    TaskSlot _lerpTask{this};
    TaskSlot _upgTask{this};
    bool _subscribed = false;
};

// A float scaled into an int the way the card truncates, clamped to [low, int max] first so an
// out-of-range product cannot overflow the cast.
int TruncatedAtLeast(float value, int low);

}  // namespace ps
