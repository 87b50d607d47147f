// The two match banks, one per side. They live for one battle scene, never refuse a removal and
// never go below 0: buyers test Resource against the price themselves.
#pragma once

#include "platform/core/event.h"
#include "platform/core/singleton.h"

namespace ps {

class ResourceManager final : public Singleton<ResourceManager> {
    PS_COMPONENT(ResourceManager)

    template <class V>
    void Fields(V& v) {
        v("_resource", _resource);
    }

    Event<> OnResourceValueChange;
    Event<> OnAddMoneyFromEnemy;  // after a kill reward

    float Resource() const { return _resource; }
    // `fromMonster` marks a kill reward.
    void AddResource(float value, bool fromMonster);
    void RemoveResource(float value);

    // Editor-set start; a few buyers pay on it directly, with the same clamp and event.
    float _resource = 0.0f;
};

class EnemyResourceManager final : public Singleton<EnemyResourceManager> {
    PS_COMPONENT(EnemyResourceManager)

    template <class V>
    void Fields(V& v) {
        v("_resource", _resource);
    }

    Event<> OnResourceValueCahnage;

    float Resource() const { return _resource; }
    void AddResource(float value);
    void RemoveResource(float value);

    // Editor-set start; a few buyers pay on it directly, with the same clamp and event.
    float _resource = 0.0f;
};

// The balance after paying `value`: never below 0.
inline float ClampedRemove(float balance, float value) {
    const float left = balance - value;
    return left <= 0.0f ? 0.0f : left;
}

}  // namespace ps
