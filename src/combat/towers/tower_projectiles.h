// What each tower kind throws, built once per run into the template store from the battle's
// weapon values and the procedural models: the bullet templates of both sides ("bullet.axe",
// "enemy_bullet.axe", ...), their hit effects, the Grill's fire zone with a flame per level band,
// and the characters' attack clips whose event fires the shot.
#pragma once

#include <memory>
#include <string_view>

#include "content/enums.h"

namespace ps {

struct Content;
class AnimatorController;
class BulletBase;
class Engine;
class GameObject;
class MeshCache;
class SceneManager;
class TowerBase;

// Seconds from the start of a tower's attack clip to the shot, and the clip's length.
inline constexpr float kTowerShotAt = 0.2f;
inline constexpr float kTowerAttackClip = 0.4f;

// Builds the bullet templates not built yet.
void AddBulletTemplates(Engine& engine, const Content& content);
// The bullet template of a kind and side; null for a kind that throws none (the Grill).
BulletBase* BulletTemplate(SceneManager& scenes, TowerType type, bool enemy);
// Idle and Attack of a tower character whose model hangs under `model`; the attack clip raises
// "OnAttack" at kTowerShotAt.
std::shared_ptr<const AnimatorController> MakeTowerController(const std::string& model);
// The fire zone of a Grill tower under `root`, hidden until the tower attacks.
void AddFireZone(GameObject& root, TowerBase& tower, const Content& content, bool enemy,
                 MeshCache* meshes);

}  // namespace ps
