// The battle's collision layers and who meets whom. Each side's units, towers, base, bullets and
// sensors (tower ranges, fire zones) sit in layers of their own, so a bullet never meets its own
// side, a range sees only the other side's units and the field's ground stops only bullets.
// Units walk on the navigation surface, so they need not meet each other, and they strike
// towers by distance, so of the other side's structures they meet only the base they run into.
#pragma once

#include "platform/physics/collider.h"

namespace ps {

enum class CombatLayer {
    Default = 0,
    Field = 1,  // the ground under the lane and the build cells on it
    PlayerUnit = 2,
    EnemyUnit = 3,
    PlayerStructure = 4,  // towers
    EnemyStructure = 5,
    PlayerBullet = 6,
    EnemyBullet = 7,
    PlayerSensor = 8,
    EnemySensor = 9,
    PlayerBase = 10,
    EnemyBase = 11,
};

constexpr int Bit(CombatLayer layer) {
    return Collider::LayerBit(static_cast<int>(layer));
}

// What each layer meets; the table is symmetric, as a pair needs both masks.
constexpr int CombatLayerMask(CombatLayer layer) {
    using L = CombatLayer;
    const int always = Bit(L::Default);
    switch (layer) {
        case L::Default:
            return Collider::kAllLayers;
        case L::Field:
            return always | Bit(L::PlayerBullet) | Bit(L::EnemyBullet);
        case L::PlayerUnit:
            return always | Bit(L::EnemyBase) | Bit(L::EnemyBullet) | Bit(L::EnemySensor);
        case L::EnemyUnit:
            return always | Bit(L::PlayerBase) | Bit(L::PlayerBullet) | Bit(L::PlayerSensor);
        case L::PlayerStructure:
            return always | Bit(L::EnemyBullet);
        case L::EnemyStructure:
            return always | Bit(L::PlayerBullet);
        case L::PlayerBase:
            return always | Bit(L::EnemyUnit) | Bit(L::EnemyBullet);
        case L::EnemyBase:
            return always | Bit(L::PlayerUnit) | Bit(L::PlayerBullet);
        case L::PlayerBullet:
            return always | Bit(L::Field) | Bit(L::EnemyUnit) | Bit(L::EnemyStructure) |
                   Bit(L::EnemyBase);
        case L::EnemyBullet:
            return always | Bit(L::Field) | Bit(L::PlayerUnit) | Bit(L::PlayerStructure) |
                   Bit(L::PlayerBase);
        case L::PlayerSensor:
            return always | Bit(L::EnemyUnit);
        case L::EnemySensor:
            return always | Bit(L::PlayerUnit);
    }
    return always;
}

inline void SetCombatLayer(Collider& collider, CombatLayer layer) {
    collider.SetLayer(static_cast<int>(layer));
    collider.SetLayerMask(CombatLayerMask(layer));
}

}  // namespace ps
