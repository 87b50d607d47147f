#include "scenes/game_scenes.h"

#include "content/content.h"
#include "match/enter_point.h"
#include "match/match_setup.h"
#include "scenes/menu_layout.h"
#include "scenes/menu_rank.h"

namespace ps {

namespace {

using namespace menu_layout;

// The opponent-search screen over the menu, hidden until a battle is asked for.
GameObject* AddSearchScreen(UiBuilder& ui) {
    GameObject* search = ui.Canvas("SearchScreen", kSearchOrder);
    ui.Panel(search->GetTransform(), "Shade", kBackground, palette::kShade);
    ui.Label(search->GetTransform(), "SearchText", "LOOKING FOR AN OPPONENT...", kSearchText);
    search->SetActive(false);
    return search;
}

}  // namespace

void BuildMenuScene(Scene& scene, const Content& content) {
    AddAnalytics(scene);
    UiBuilder ui(scene);
    Transform* root = ui.Canvas("MenuUI", kMenuOrder)->GetTransform();
    ui.Panel(root, "Background", kBackground, palette::kPanel);

    Transform* header = ui.Panel(root, "Header", kHeader, palette::kTeal)->GetTransform();
    Text* balance = ui.Label(header, "GlobalBalance", "", kGlobalBalance);
    balance->SetColor(palette::kGold);
    Text* playerRank = ui.Label(header, "PlayerRank", "", kPlayerRank);

    RankController* rank = AddRankCard(ui, root, content.Levels);
    Button* battle = ui.TextButton(root, "BattleButton", "BATTLE", kBattleButton, palette::kCoral);
    GameObject* search = AddSearchScreen(ui);

    GameObject& managers = *scene.CreateObject("Managers");
    auto* start = managers.AddComponent<GameStartManager>();
    start->_searchScreen = search;
    battle->AddListener(start, &GameStartManager::ShowSearchScreen);
    AddMenuLevels(managers, content, rank, playerRank, balance);
}

}  // namespace ps
