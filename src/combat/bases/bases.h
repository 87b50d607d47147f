// The two bases (PlayerBase at the bottom, EnemyBase at the top) and the chief on each wall.
// A base sets its health at scene start, flashes its castle on each hit, can be healed, and
// ends the match when it falls: a fallen opponent base is a win, a fallen player base a loss.
#pragma once

#include <glm/glm.hpp>

#include "combat/bases/bot_animation.h"
#include "combat/bases/tinted_model.h"
#include "content/side.h"
#include "match/health.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ps {

class BaseBody : public Component {
public:
    Side GetSide() const { return _side; }
    void Heal(float percent);
    bool IsDestroyed() const { return _destroyed; }

    void OnEnable() override;
    void OnDisable() override;

    // Scene values.
    float _startHealth = 0.0f;
    Ref<GameObject> _explosionParticle;
    float _timeToShowDamage = 0.0f;
    glm::vec4 _color{1.0f, 0.0f, 0.0f, 1.0f};
    Ref<TintedModel> _castle;

protected:
    explicit BaseBody(Side side) : _side(side) {}

    template <class V>
    void BaseFields(V& v) {
        v("_startHealth", _startHealth);
        v("_explosionParticle", _explosionParticle);
        v("_timeToShowDamage", _timeToShowDamage);
        v("_color", _color);
        v("_castle", _castle);
    }

    virtual HealthBase* BaseHealth() const = 0;
    virtual void EndMatch() = 0;
    virtual void ShowDamage(float dmg);

private:
    void Die();

    const Side _side;
    bool _listening = false;
    bool _destroyed = false;
};

class PlayerBase final : public BaseBody {
    PS_COMPONENT(PlayerBase)

    PlayerBase() : BaseBody(Side::Player) {}

    template <class V>
    void Fields(V& v) {
        v("_playerHealth", _playerHealth);
        BaseFields(v);
        v("_playerCharacter", _playerCharacter);
    }

    void Awake() override;

    Ref<PlayerHealth> _playerHealth;
    Ref<Transform> _playerCharacter;  // anchor of the red damage numbers

private:
    HealthBase* BaseHealth() const override { return _playerHealth.Get(); }
    void EndMatch() override;
    void ShowDamage(float dmg) override;
};

class EnemyBase final : public BaseBody {
    PS_COMPONENT(EnemyBase)

    EnemyBase() : BaseBody(Side::Opponent) {}

    template <class V>
    void Fields(V& v) {
        v("_enemyHealth", _enemyHealth);
        BaseFields(v);
    }

    void Awake() override;

    Ref<EnemyHealth> _enemyHealth;

private:
    HealthBase* BaseHealth() const override { return _enemyHealth.Get(); }
    void EndMatch() override;
};

// The chief on a wall: a short Attack gesture whenever its side acts, back to Idle 0.1 s after
// the last one.
class ChiefOnWallController final : public Component {
    PS_COMPONENT(ChiefOnWallController)

    template <class V>
    void Fields(V& v) {
        v("_animator", _animator);
        v("_currentState", _currentState);
    }

    void PlayAnimation(BotAnimation animType);
    BotAnimation CurrentState() const { return static_cast<BotAnimation>(_currentState); }

    Ref<Animator> _animator;
    int _currentState = static_cast<int>(BotAnimation::Idle);

private:
    Task ReturnToIdle();

    TaskSlot _wait{this};
};

}  // namespace ps
