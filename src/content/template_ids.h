// The templates the game builds in code (tower and unit prefabs), as content names them. The
// loader checks every template id in the content against such a list, and that each template's
// own card record exists, so a typo in a level or a renamed card stops start-up.
#pragma once

#include <span>
#include <string_view>

namespace ps {

enum class TemplateKind { PlayerTower, EnemyTower, PlayerUnit, EnemyUnit };

struct TemplateInfo {
    std::string_view Id;
    TemplateKind Kind;
    std::string_view Record;  // Name of the TowerData or EnemyWaveParams it is built from
};

// Every template the game defines.
std::span<const TemplateInfo> GameTemplates();

std::string_view TemplateKindName(TemplateKind kind);
bool IsTowerTemplate(TemplateKind kind);

}  // namespace ps
