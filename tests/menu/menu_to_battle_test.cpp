// The real menu scene on the shipped content: its cards show the icons drawn from the models for
// the battle's hand too, and a card bought, upgraded and chosen in the menu is in the next
// battle's deck, dealt at its upgrade level, and stays so after a restart.
#include <algorithm>
#include <set>
#include <string>

#include "combat/towers/building_manager.h"
#include "combat/towers/tower.h"
#include "combat/towers/tower_stats.h"
#include "combat/towers/tower_ui_button.h"
#include "match/global_resource_manager.h"
#include "match/scene_names.h"
#include "menu/collection.h"
#include "menu/equipment.h"
#include "platform/input/input_system.h"
#include "platform/render/font_atlas.h"
#include "platform/render/render_system.h"
#include "platform/render/ui_mesher.h"
#include "platform/ui/ui_tree.h"
#include "scenes/menu_layout.h"
#include "support/game_fixture.h"

namespace ps::test {
namespace {

struct MenuToBattleTest : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        ContentLoadResult loaded = LoadContent(DefaultContentDir());
        ASSERT_TRUE(loaded.content) << loaded.faults.size() << " content faults";
        content = std::move(loaded.content);
    }
    bool TapUi(const std::string& name) {
        auto* input = Game().GetSystem<InputSystem>();
        const auto at = input->FindUiPoint(name);
        if (!at) return false;
        input->Tap(*at);
        Ticks(1);
        return true;
    }
    // Drags the collection up, a screen at a time, until `name` is in view.
    bool ScrollTo(const std::string& name) {
        auto* input = Game().GetSystem<InputSystem>();
        for (int drag = 0; drag < 10 && !input->FindUiPoint(name); ++drag) {
            input->PointerDown({540, 500});
            input->PointerMove({540, 800});
            input->PointerMove({540, 1300});
            input->PointerUp({540, 1300});
            Ticks(30);
        }
        return input->FindUiPoint(name).has_value();
    }
    // Every kind the battle deals within one pass of its deck.
    std::set<std::string> DealtKinds() {
        BuildingManager& building = *BuildingManager::Instance;
        std::set<std::string> kinds;
        const std::size_t deck = building.AvailableTowers().size();
        for (std::size_t i = 0; i < deck + 2; ++i) {
            const Tower* tower = building.GetCurrentTowerAndUpdate();
            if (tower && tower->Data()) kinds.insert(tower->Data()->Name);
        }
        return kinds;
    }
    const Tower* DeckTower(const std::string& kind) {
        for (const Ref<Tower>& t : BuildingManager::Instance->AvailableTowers()) {
            if (t && t->Data() && t->Data()->Name == kind) return t.Get();
        }
        return nullptr;
    }
    void ExpectGrillDealtWithTwoUpgrades() {
        ASSERT_EQ(ActiveSceneName(), kBattleScene);
        EXPECT_TRUE(DealtKinds().contains("Grill"));
        const Tower* grill = DeckTower("Grill");
        ASSERT_NE(grill, nullptr);
        const TowerData& data = *grill->Data();
        EXPECT_EQ(data.UpgradeNumber, 2);
        // Two upgrades add twice the health step to the tower the card builds.
        EXPECT_FLOAT_EQ(PlayerBaseHealth(data),
                        data.Health * (1.0f + 2.0f * data.HealthMultiiplier));
    }
};

TEST_F(MenuToBattleTest, CollectionAndDeckCardsShowTheModelIconsTheBattleShares) {
    Load(kMenuScene);
    Ticks(1);
    const SpriteAtlas& atlas = Game().GetSystem<RenderSystem>()->Sprites();
    const auto expectIcon = [&](const Ref<Image>& image, const std::string& icon,
                                const std::string& card) {
        ASSERT_TRUE(image) << card;
        EXPECT_EQ(image->Sprite(), icon) << card;
        EXPECT_GE(atlas.Find(icon), 0) << card << " has no drawn icon";
        EXPECT_EQ(image->Color(), glm::vec4(1.0f)) << card << " tints its icon";
    };
    for (const TowerData& t : content->Towers) {
        expectIcon(Get<TowerMenuButton>(("CollectionCard" + t.Name).c_str())->_icon, t.Icon,
                   "CollectionCard" + t.Name);
        expectIcon(Get<TowerEquipmentButton>(("DeckCard" + t.Name).c_str())->_icon, t.Icon,
                   "DeckCard" + t.Name);
    }
    for (const EnemyWaveParams& u : content->Units) {
        if (!u.IsNotNeedShowInCollection) {
            expectIcon(Get<BotMenuButton>(("CollectionCard" + u.Name).c_str())->_icon, u.Icon,
                       "CollectionCard" + u.Name);
        }
        expectIcon(Get<BotEquipmentButton>(("DeckCard" + u.Name).c_str())->_icon, u.Icon,
                   "DeckCard" + u.Name);
    }
    // The battle draws none again: its hand finds the same sprites.
    const int sprites = atlas.Count();
    Load(kBattleScene);
    Ticks(1);
    EXPECT_EQ(atlas.Count(), sprites);
}

// Each part of an open collection card inside the card and clear of the others: icon, name,
// description, upgrade bar and buy button.
TEST_F(MenuToBattleTest, ACollectionCardsPartsSitInsideItWithoutOverlapping) {
    Load(kMenuScene);
    Ticks(1);
    ASSERT_TRUE(TapUi("MenuButtonCard"));
    Ticks(30);
    UiTree tree;
    tree.Build(Game(), CanvasViewport{});
    auto* egg = Get<BotMenuButton>("CollectionCardEgg");
    const auto bounds = [&](const GameObject* object) {
        const UiElement* e = tree.Find(object);
        EXPECT_NE(e, nullptr) << (object ? object->Name() : "<null>");
        return e ? e->CanvasBounds() : glm::vec4(0.0f);
    };
    const glm::vec4 card = bounds(egg->GetGameObject());
    const glm::vec4 parts[] = {
        bounds(egg->_icon->GetGameObject()),
        bounds(egg->_name->GetGameObject()),
        bounds(egg->_description->GetGameObject()),
        bounds(egg->_upgradefillImage->GetTransform()->Parent()->GetGameObject()),
        bounds(egg->_currentUpgradeText->GetGameObject()),
        bounds(egg->_button->GetGameObject()),
        bounds(egg->_upgradeGainText->GetGameObject()),
    };
    const auto inside = [](const glm::vec4& a, const glm::vec4& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.z <= b.x + b.z && a.y + a.w <= b.y + b.w;
    };
    const auto apart = [](const glm::vec4& a, const glm::vec4& b) {
        return a.x + a.z <= b.x || b.x + b.z <= a.x || a.y + a.w <= b.y || b.y + b.w <= a.y;
    };
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        EXPECT_TRUE(inside(parts[i], card)) << "part " << i << " leaves the card";
        for (std::size_t j = i + 1; j < std::size(parts); ++j)
            EXPECT_TRUE(apart(parts[i], parts[j])) << "parts " << i << " and " << j << " overlap";
    }
    // Every shipped description fits its band whole: the label breaks it, nothing is cut.
    std::string error;
    const auto font = FontAtlas::Open(kDefaultFontPath, 64, error);
    ASSERT_TRUE(font) << error;
    const UiLabel& band = menu_layout::kCardDescription;
    const auto fits = [&](const std::string& text) {
        const UiTextCommand c{text, {0, 0, band.rect.size.x, band.rect.size.y}, band.fontSize};
        return LayOutText(c, *font).text.find("\u2026") == std::string::npos;
    };
    for (const TowerData& t : content->Towers)
        EXPECT_TRUE(fits(t.Description)) << t.Name;
    for (const EnemyWaveParams& u : content->Units)
        EXPECT_TRUE(fits(u.Description)) << u.Name;
    for (const Magic& m : content->Magics)
        EXPECT_TRUE(fits(m.Description)) << m.Name;
}

TEST_F(MenuToBattleTest, ACardUnlockedUpgradedAndChosenInTheMenuIsDealtAtItsLevel) {
    store->SetFloat(GlobalResourceManager::GlobalResourceKey, 1000.0f);
    Load(kMenuScene);
    Ticks(1);

    // Unlock, then two upgrades, each after the card's purchase animation.
    ASSERT_TRUE(TapUi("MenuButtonCard"));
    Ticks(30);
    ASSERT_TRUE(ScrollTo("CollectionButtonGrill"));
    for (int tap = 0; tap < 3; ++tap) {
        ASSERT_TRUE(TapUi("CollectionButtonGrill")) << "tap " << tap;
        Ticks(120);
    }
    const TowerData& grill = *content->FindTower("Grill");
    EXPECT_EQ(GlobalResourceManager::Instance->Resource(), 1000.0f - 200 - 60 - 120);
    ASSERT_TRUE(grill.IsOpen);
    EXPECT_EQ(grill.UpgradeNumber, 2);
    EXPECT_FALSE(grill.IsSelected);  // bought, not yet chosen

    ASSERT_TRUE(TapUi("MenuButtonHeroes"));
    Ticks(30);
    ASSERT_TRUE(TapUi("DeckCardGrill"));
    Ticks(10);
    EXPECT_TRUE(grill.IsSelected);

    // The battle button, through the search screen, into the next battle.
    ASSERT_TRUE(TapUi("MenuButtonFight"));
    Ticks(30);
    ASSERT_TRUE(TapUi("BattleButton"));
    for (int i = 0; i < 600 && ActiveSceneName() != kBattleScene; ++i)
        Ticks(1);
    ExpectGrillDealtWithTwoUpgrades();

    // A new run reads the same deck and level from the save alone.
    Restart();
    content = LoadContent(DefaultContentDir()).content;
    Load(kBattleScene);
    Ticks(1);
    ExpectGrillDealtWithTwoUpgrades();
}

}  // namespace
}  // namespace ps::test
