/*
 * Holds the fixed table of template ids and hands it out as a read-only view. Two helpers work on
 * a row's kind: one words it for messages, the other separates towers from units. Nothing here
 * changes at run time, so no set-up call has to come first.
 */
#include "content/template_ids.h"

#include <array>

namespace ps {
namespace {

// A tower or food has one row per side, and both rows name the same card record: "unit.egg" and
// "enemy_unit.egg" both lead to "Egg". The id's prefix and the Kind beside it are not tied
// together by the code, so a new row must keep them in agreement. The array takes its length from
// the rows.
constexpr std::array kTemplates{
    TemplateInfo{"tower.axe", TemplateKind::PlayerTower, "Axe"},
    TemplateInfo{"tower.grill", TemplateKind::PlayerTower, "Grill"},
    TemplateInfo{"tower.plate", TemplateKind::PlayerTower, "Plate"},
    TemplateInfo{"tower.stick", TemplateKind::PlayerTower, "Stick"},
    TemplateInfo{"tower.wok", TemplateKind::PlayerTower, "Wok"},
    TemplateInfo{"enemy_tower.axe", TemplateKind::EnemyTower, "Axe"},
    TemplateInfo{"enemy_tower.grill", TemplateKind::EnemyTower, "Grill"},
    TemplateInfo{"enemy_tower.plate", TemplateKind::EnemyTower, "Plate"},
    TemplateInfo{"enemy_tower.stick", TemplateKind::EnemyTower, "Stick"},
    TemplateInfo{"enemy_tower.wok", TemplateKind::EnemyTower, "Wok"},
    TemplateInfo{"unit.cheese", TemplateKind::PlayerUnit, "Cheese"},
    TemplateInfo{"unit.cucumber", TemplateKind::PlayerUnit, "Cucumber"},
    TemplateInfo{"unit.egg", TemplateKind::PlayerUnit, "Egg"},
    TemplateInfo{"unit.grape", TemplateKind::PlayerUnit, "Grape"},
    TemplateInfo{"unit.sausage", TemplateKind::PlayerUnit, "Sausage"},
    TemplateInfo{"unit.steak", TemplateKind::PlayerUnit, "Steak"},
    TemplateInfo{"unit.tomato", TemplateKind::PlayerUnit, "Tomato"},
    TemplateInfo{"enemy_unit.cheese", TemplateKind::EnemyUnit, "Cheese"},
    TemplateInfo{"enemy_unit.cucumber", TemplateKind::EnemyUnit, "Cucumber"},
    TemplateInfo{"enemy_unit.egg", TemplateKind::EnemyUnit, "Egg"},
    TemplateInfo{"enemy_unit.grape", TemplateKind::EnemyUnit, "Grape"},
    TemplateInfo{"enemy_unit.sausage", TemplateKind::EnemyUnit, "Sausage"},
    TemplateInfo{"enemy_unit.steak", TemplateKind::EnemyUnit, "Steak"},
    TemplateInfo{"enemy_unit.tomato", TemplateKind::EnemyUnit, "Tomato"},
};

}  // namespace

// The span points at static data, so a caller may keep it for the whole run.
std::span<const TemplateInfo> GameTemplates() {
    return kTemplates;
}

std::string_view TemplateKindName(TemplateKind kind) {
    switch (kind) {
        case TemplateKind::PlayerTower:
            return "player tower";
        case TemplateKind::EnemyTower:
            return "opponent tower";
        case TemplateKind::PlayerUnit:
            return "player unit";
        case TemplateKind::EnemyUnit:
            return "opponent unit";
    }
    // Reached only by a value outside the enum; the switch has no default, which lets a compiler
    // warn when a new kind lacks a case.
    return "unknown";
}

// Lists the tower kinds by name, so a newly added kind counts as a unit until it is named here.
bool IsTowerTemplate(TemplateKind kind) {
    return kind == TemplateKind::PlayerTower || kind == TemplateKind::EnemyTower;
}

}  // namespace ps
