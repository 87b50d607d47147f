// Health of a damageable entity, one component per entity: PlayerHealth on the player's side,
// EnemyHealth on the opponent's. The component type is how attackers tell friend from foe, so the
// two stay distinct types over one shared body.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace ps {

class HealthBase : public Component {
public:
    Event<float> OnDamage;               // the damage as passed in, on each accepted hit
    Event<float> OnHealthChangePercent;  // current / start, after each hit and heal
    Event<> OnDie;                       // once, on the first lethal hit

    float Health() const { return _currentHealth; }
    float StartHealth() const { return _startHealth; }
    const glm::vec3& OffsetForBullet() const { return _offsetForBullet; }
    // The aiming offset is a template value; builders set it here.
    void SetOffsetForBullet(const glm::vec3& offset) { _offsetForBullet = offset; }
    bool IsDie() const { return _isDie; }

    // Full health at `health`; no event, and a dead entity stays dead.
    void Setup(float health);
    // Scales start and current health by 1 + value, keeping the fraction; no event.
    void UpgradeHPWithLevel(float value);
    void GetDamage(float dmg);
    // The same hit, naming what dealt it (a card name) for the record of deaths.
    void GetDamage(float dmg, std::string_view by);
    // The card name of what dealt the last accepted hit; empty when none was named.
    const std::string& LastHitBy() const { return _lastHitBy; }
    // Adds a fraction (not a percentage) of start health, capped at start health.
    void Heal(float percentFromStart);

protected:
    template <class V>
    void HealthFields(V& v) {
        v("_startHealth", _startHealth);
        v("_currentHealth", _currentHealth);
        v("_offsetForBullet", _offsetForBullet);
    }

    // What the side does with the health left by a hit (the opponent side never goes below 0).
    virtual float AfterHit(float health) const { return health; }
    // Runs after an accepted hit the entity survived.
    virtual void OnSurvivedHit(float /*dmg*/) {}

private:
    void Hit(float dmg);

    float _startHealth = 0.0f;
    float _currentHealth = 0.0f;
    glm::vec3 _offsetForBullet{0.0f};
    bool _isDie = false;
    std::string _lastHitBy;
};

class PlayerHealth final : public HealthBase {
    PS_COMPONENT(PlayerHealth)

    template <class V>
    void Fields(V& v) {
        HealthFields(v);
    }
};

class EnemyHealth final : public HealthBase {
    PS_COMPONENT(EnemyHealth)

    template <class V>
    void Fields(V& v) {
        HealthFields(v);
    }

private:
    float AfterHit(float health) const override { return health <= 0.0f ? 0.0f : health; }
    // The damage floats over the entity as a white number; the lethal hit shows none.
    void OnSurvivedHit(float dmg) override;
};

}  // namespace ps
