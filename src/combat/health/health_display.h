// Health on screen: the bar over each opponent entity, and the two base labels with their fills.
#pragma once

#include <string>
#include "match/health.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

#include "platform/core/component.h"

namespace ps {

// "350/500": current and start health as shortest decimals.
std::string FormatHealth(float current, float start);

// The small bar over an opponent tower or unit: shown on damage, fills towards the new value,
// stays a moment and fades out. Every new change restarts that sequence.
class EnemyHealthBar final : public Component {
    PS_COMPONENT(EnemyHealthBar)

    template <class V>
    void Fields(V& v) {
        v("_visual", _visual);
        v("_barFill", _barFill);
        v("_enemyHealth", _enemyHealth);
        v("_alphaController", _alphaController);
        v("_lerpDuration", _lerpDuration);
        v("_waitBeforeOffDuration", _waitBeforeOffDuration);
        v("_lerpAlphaDuration", _lerpAlphaDuration);
    }

    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void UpdateVisual(float value);

    Ref<GameObject> _visual;
    Ref<Image> _barFill;
    Ref<EnemyHealth> _enemyHealth;
    Ref<CanvasGroup> _alphaController;
    float _lerpDuration = 0.2f;
    float _waitBeforeOffDuration = 1.0f;
    float _lerpAlphaDuration = 0.3f;

private:
    void FaceCamera();
    Task Fill(float value);
    Task Fade();

    bool _subscribed = false;
    TaskSlot _sequence{this};
};

// Puts a bar `height` world units over an opponent tower's or unit's feet, hidden until its first
// hit; only drawn, so the match plays the same with or without it.
EnemyHealthBar* AddEnemyHealthBar(GameObject& root, EnemyHealth& health, float height);

// The label and fill of a base. The player's and the opponent's differ only in the health
// component they read and in the opponent's level label.
class BaseHealthShower : public Component {
public:
    void Start() override;
    void OnDestroy() override;

    Ref<Text> _health;
    Ref<Text> _leveltext;
    Ref<Image> _image;

protected:
    template <class V>
    void ShowerFields(V& v) {
        v("_health", _health);
        v("_leveltext", _leveltext);
        v("_image", _image);
    }
    virtual HealthBase* Source() const = 0;
    virtual void WriteLevel() {}

private:
    void Refresh();
    void OnDamage(float) { Refresh(); }
    void OnPercent(float) { Refresh(); }
    Ref<HealthBase> _subscribedTo;
};

class PlayerHealthShower final : public BaseHealthShower {
    PS_COMPONENT(PlayerHealthShower)

    template <class V>
    void Fields(V& v) {
        ShowerFields(v);
        v("_enemyHealth", _enemyHealth);
    }

    Ref<PlayerHealth> _enemyHealth;  // the player base's health, despite the name

private:
    HealthBase* Source() const override;
};

class EnemyHealthShower final : public BaseHealthShower {
    PS_COMPONENT(EnemyHealthShower)

    template <class V>
    void Fields(V& v) {
        ShowerFields(v);
        v("_enemyHealth", _enemyHealth);
    }

    Ref<EnemyHealth> _enemyHealth;

private:
    HealthBase* Source() const override;
    void WriteLevel() override;
};

}  // namespace ps
