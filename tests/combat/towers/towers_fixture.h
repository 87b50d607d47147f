// The battle scene on the shipped content, headless, with helpers to shape the stored deck,
// tap cards and cells and place towers straight from their templates.
#pragma once

#include <algorithm>
#include <string>

#include "combat/towers/building_manager.h"
#include "combat/towers/grid_cell.h"
#include "combat/towers/tower_ui_button.h"
#include "match/resource_manager.h"
#include "platform/core/scene.h"
#include "platform/nav/nav_surface.h"
#include "support/game_fixture.h"

namespace ps::test {

inline const char* const kKinds[] = {"Axe", "Grill", "Plate", "Stick", "Wok"};

struct TowersTest : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        ContentLoadResult loaded = LoadContent(DefaultContentDir());
        ASSERT_TRUE(loaded.content) << loaded.faults.size() << " content faults";
        content = std::move(loaded.content);
    }

    // The stored battle deck: exactly these cards unlocked and chosen.
    void StoreDeck(std::initializer_list<const char*> names) {
        for (const char* kind : kKinds) {
            const bool in = std::find_if(names.begin(), names.end(), [&](const char* n) {
                                return std::string(n) == kind;
                            }) != names.end();
            store->SetInt(std::string(kind) + "_Tower_IsOpen", in ? 1 : 0);
            store->SetInt(std::string(kind) + "_Tower_IsSelected", in ? 1 : 0);
        }
    }

    void StartBattle(std::uint64_t seed = 0) {
        if (seed != 0) engine = MakeGameEngine(*content, {store.get(), dir, seed});
        Load(kBattleScene);
        Ticks(1);
        ResourceManager::Instance->_resource = 1000.0f;
    }

    BuildingManager& Building() { return *BuildingManager::Instance; }
    TowerUIButton* Card(int n) {
        return Get<TowerUIButton>(("TowerCard" + std::to_string(n)).c_str());
    }
    GridCell* Cell(int n) { return Get<GridCell>(("PlayerCell" + std::to_string(n)).c_str()); }
    void Tap(TowerUIButton* card) { ASSERT_TRUE(card->GetComponent<Button>()->Press()); }
    std::string KindOf(const Tower* tower) {
        return tower && tower->Data() ? tower->Data()->Name : "<none>";
    }

    // Builds `card`'s tower at `level` on cell `n` through the player's taps.
    Tower* Build(TowerUIButton* card, int n, int level) {
        card->_currentLevel = level;
        Tap(card);
        Cell(n)->OnTap();
        Ticks(1);
        return Building().SpawnedTowerLinks().empty() ? nullptr
                                                      : Building().SpawnedTowerLinks().back().Get();
    }
    // The card offering `kind`, after redealing until one does.
    TowerUIButton* CardOf(const std::string& kind) {
        for (int n = 1; n <= 2; ++n) {
            if (KindOf(Card(n)->CurrentTower()) == kind) return Card(n);
        }
        ADD_FAILURE() << "no card offers " << kind;
        return Card(1);
    }
    // A tower of `kind` set up at `level` on cell `n`, straight from its template.
    Tower* Place(const std::string& kind, int n, int level) {
        std::string id = "tower." + kind;
        std::transform(id.begin(), id.end(), id.begin(), ::tolower);
        GameObject* original = Game().Scenes().Templates().Find(id);
        GameObject* copy = Instantiate(original, Cell(n)->GetTransform()->Position(),
                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        auto* tower = copy->GetComponent<Tower>();
        Cell(n)->_isOpen = false;
        Cell(n)->_collider->SetEnabled(false);
        tower->SetGridCell(Cell(n));
        tower->SetupTowerWithParams(level, false);
        return tower;
    }
    std::string LevelLabel(const Tower* tower, int band) {
        const Text* label = tower->_towerCanvas->_rarityLevelTexts[band].Get();
        return label->GetGameObject()->ActiveSelf() ? label->GetText() : "<hidden>";
    }
    NavPathStatus OpponentRoad() {
        const FieldLayout& f = content->Battle.Field;
        NavPath path;
        Building().NavMesh()->CalculatePath({0.0f, 0.0f, -f.SpawnZ}, {0.0f, 0.0f, f.BaseZ - 1.0f},
                                            path);
        return path.Status();
    }
};

}  // namespace ps::test
