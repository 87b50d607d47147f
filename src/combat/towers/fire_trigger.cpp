/*
 * Shows the flame that belongs to the tower's band and turns physics contact into timed damage.
 * The tower calls Init whenever its level changes; OnTriggerStay then reads the stored band and
 * multiplier on each contact step.
 */
#include "combat/towers/fire_trigger.h"

#include "match/sounds.h"
#include "platform/time/time.h"

namespace ps {

void FireTrigger::Init(int rarity, float damageMultiplier) {
    _rarity = rarity;
    _damageMultiplier = damageMultiplier;
    // All flames go dark first, so a repeated Init leaves just one lit. An index past the list, or
    // a negative rarity, which the cast turns huge, leaves none.
    for (const Ref<GameObject>& flame : _rarityFlame) {
        if (flame) flame->SetActive(false);
    }
    const auto at = static_cast<std::size_t>(rarity);
    if (at < _rarityFlame.size() && _rarityFlame[at]) _rarityFlame[at]->SetActive(true);
}

void FireTrigger::OnTriggerStay(Collider& other) {
    const GameObject& object = *other.GetGameObject();
    HealthBase* health = _isEnemy ? static_cast<HealthBase*>(object.GetComponent<PlayerHealth>())
                                  : object.GetComponent<EnemyHealth>();
    const auto band = static_cast<std::size_t>(_rarity);
    if (!health || band >= _rarityRate.size() || band >= _rarityDamage.size()) return;
    if (_coldown >= _rarityRate[band]) {
        sound::TowerHit(TowerType::Grill);
        health->GetDamage(_rarityDamage[band] * _damageMultiplier, _source);
        _coldown = 0.0f;
    } else {
        _coldown += GetTime().FixedDeltaTime();
    }
}

}  // namespace ps
