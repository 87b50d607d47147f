/*
 * Changes both sides' balances, rounding each sum to thousandths, then tells listeners and traces
 * each purchase. The balance is written before the event is raised, so listeners read the new
 * value. The player's additions also raise the kill reward event and notify the tutorial, which
 * the opponent's do not.
 */
#include "match/resource_manager.h"

#include "content/side.h"
#include "match/tutorial_link.h"
#include "platform/trace/trace.h"

namespace ps {

void ResourceManager::AddResource(float value, bool fromMonster) {
    _resource = SettledSum(_resource, value);
    OnResourceValueChange.Invoke();
    if (fromMonster) OnAddMoneyFromEnemy.Invoke();
    // The tutorial's merge step starts once the balance covers the merge.
    if (GameplayTutorialLink* t = tutorial::Gameplay()) t->OnPlayerMoneyAdded();
}

void ResourceManager::RemoveResource(float value) {
    const float before = _resource;
    _resource = ClampedRemove(_resource, value);
    // Counts what really left the bank, not the price: paying 50 from a balance of 30 leaves 0 and
    // adds 30 to the spent total.
    _spent = SettledSum(_spent, before - _resource);
    OnResourceValueChange.Invoke();
    MatchTrace::Write(GetEngine(), "purchase", [&] {
        return nlohmann::json{{"side", SideName(Side::Player)},
                              {"price", value},
                              {"before", before},
                              {"balance", _resource}};
    });
}

void EnemyResourceManager::AddResource(float value) {
    _resource = SettledSum(_resource, value);
    OnResourceValueCahnage.Invoke();
}

void EnemyResourceManager::RemoveResource(float value) {
    const float before = _resource;
    _resource = ClampedRemove(_resource, value);
    _spent = SettledSum(_spent, before - _resource);
    OnResourceValueCahnage.Invoke();
    MatchTrace::Write(GetEngine(), "purchase", [&] {
        return nlohmann::json{{"side", SideName(Side::Opponent)},
                              {"price", value},
                              {"before", before},
                              {"balance", _resource}};
    });
}

}  // namespace ps
