// FireTrigger: a tower's fire zone, a trigger volume that burns the opposing units standing in
// it. One cool-down per zone, shared by every unit inside: each step a unit stays, it either
// adds the step's time or, once the cool-down has reached the band's rate, takes the band's
// tick and empties it.
#pragma once

#include <string>
#include <vector>

#include "match/health.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace ps {

class FireTrigger final : public Component {
    PS_COMPONENT(FireTrigger)

    template <class V>
    void Fields(V& v) {
        v("_rarityFlame", _rarityFlame);
        v("_rarityDamage", _rarityDamage);
        v("_rarityRate", _rarityRate);
        v("_isEnemy", _isEnemy);
        v("_rarity", _rarity);
        v("_coldown", _coldown);
        v("_damageMultiplier", _damageMultiplier);
        v("_source", _source);
    }

    // The band's flames shown, the others hidden; ticks from now on hurt by this band's row.
    void Init(int rarity, float damageMultiplier);
    int Rarity() const { return _rarity; }
    float DamageMultiplier() const { return _damageMultiplier; }

    void OnTriggerStay(Collider& other) override;

    // Scene values.
    std::vector<Ref<GameObject>> _rarityFlame;
    std::vector<float> _rarityDamage;
    std::vector<float> _rarityRate;
    bool _isEnemy = false;
    int _rarity = 0;
    float _coldown = 0.0f;
    float _damageMultiplier = 0.0f;
    // The card name of the tower that owns it, for the record of deaths.
    std::string _source;
};

}  // namespace ps
