// The two match banks, one per side. They live for one battle scene, never refuse a removal and
// never go below 0: buyers test Resource against the price themselves.
#pragma once

#include <cmath>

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
    // What the side has paid out this match, for the balance report.
    float Spent() const { return _spent; }
    // `fromMonster` marks a kill reward.
    void AddResource(float value, bool fromMonster);
    void RemoveResource(float value);

    // The start the scene builder writes; every payment after it goes through RemoveResource.
    float _resource = 0.0f;

private:
    float _spent = 0.0f;
};

class EnemyResourceManager final : public Singleton<EnemyResourceManager> {
    PS_COMPONENT(EnemyResourceManager)

    template <class V>
    void Fields(V& v) {
        v("_resource", _resource);
    }

    Event<> OnResourceValueCahnage;

    float Resource() const { return _resource; }
    // What the side has paid out this match, for the balance report.
    float Spent() const { return _spent; }
    void AddResource(float value);
    void RemoveResource(float value);

    // The start the scene builder writes; every payment after it goes through RemoveResource.
    float _resource = 0.0f;

private:
    float _spent = 0.0f;
};

// A sum of balances settled to whole thousandths: the content's amounts are decimals (a tenth of
// an income rate, 12.5 a kill), and float steps would drift below whole numbers (60 + 30 × 0.2
// making 65.99998, shown as "65$" and one payment short of a 66 card). Settling each sum keeps
// the balance the nearest float to the exact decimal, so whole numbers come out whole.
inline float SettledSum(float balance, float value) {
    const double sum = static_cast<double>(balance) + static_cast<double>(value);
    return static_cast<float>(std::round(sum * 1000.0) / 1000.0);
}

// The balance after paying `value`: never below 0.
inline float ClampedRemove(float balance, float value) {
    const float left = SettledSum(balance, -value);
    return left <= 0.0f ? 0.0f : left;
}

}  // namespace ps
