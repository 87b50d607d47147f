/*
 * Builds the entry, menu and battle scenes in code and registers their builders under the scene
 * names. A builder first creates the objects and widgets, then the manager components, and finally
 * hands the widgets to the managers' fields, so the managers have to come after the UI they drive.
 * The battle also ties the two bases to the end of the match and gives them the same field length
 * the camera uses. Screens that are not wanted at the start are built in full and then switched
 * off. Levels and enemy names are passed as pointers into the shared content, which must outlive
 * the scenes.
 */
#include "app/game_scenes.h"

#include <algorithm>
#include <string>

#include "app/analytics_manager.h"
#include "app/battle_dressing.h"
#include "app/enter_point.h"
#include "app/game_loop_manager.h"
#include "app/level_manager.h"
#include "app/rank.h"
#include "app/rank_controller.h"
#include "app/scene_names.h"
#include "app/ui_builder.h"
#include "combat/health/dynamic_screen.h"
#include "combat/health/floating_text.h"
#include "combat/health/health.h"
#include "combat/health/health_display.h"
#include "content/content.h"
#include "content/models/field_visuals.h"
#include "economy/global_resource_manager.h"
#include "economy/passive_income_manager.h"
#include "economy/resource_manager.h"
#include "economy/resource_shower.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"

namespace ps {

namespace {

// Points on the parent as fractions, x from left to right and y from bottom to top. The offsets
// used with them lead inwards: negative y from kTop, positive y from kBottom, negative x from
// kRight.
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kBottom{0.5f, 0.0f};
constexpr glm::vec2 kLeft{0.0f, 0.5f};
constexpr glm::vec2 kRight{1.0f, 0.5f};

// The analytics layer outlives scenes: the first one made stays, later ones are inert.
void AddAnalytics(Scene& scene) {
    scene.CreateObject("[AnalyticsManager]")->AddComponent<AnalyticsManager>();
}

// ---- Battle ----

struct BattleHud {
    // These pointers let BuildBattleScene connect the widgets to managers that do not exist yet
    // when the HUD is made.
    GameObject* canvas;
    Text* enemyName;
    Text* enemyRank;
    Text* playerRank;
    GameObject* vs;
    GameObject* timer;
    Text* timerText;
    Text* balance;
    Text* income;
};

void AddCamera(Scene& scene, const FieldLayout& field) {
    GameObject* object = scene.CreateObject("Main Camera");
    object->SetTag("MainCamera");
    auto* camera = object->AddComponent<Camera>();
    camera->fieldOfView = 55.0f;
    // A field without a length counts as 20 long. BuildBattleScene uses the same fallback to place
    // the bases, and the two must agree or the camera would frame a different field.
    const float half = field.Length > 0.0f ? field.Length * 0.5f : 10.0f;
    // Everything scales with the field. For a length of 20, half is 10 and the camera stands at
    // height 11 and z -14.5, behind the player's base at -10, looking at z -1.5 on the ground, a
    // little to the player's side of the centre.
    object->GetTransform()->SetPosition({0.0f, half * 1.1f, -half - half * 0.45f});
    object->GetTransform()->LookAt({0.0f, 0.0f, -half * 0.15f});
}

// Works for any health component that has a Setup taking the starting health; the battle uses it
// for both sides with the same value.
template <class H>
H* AddBase(Scene& scene, const char* name, float z, float health) {
    GameObject* object = scene.CreateObject(name);
    object->GetTransform()->SetPosition({0.0f, 0.0f, z});
    H* component = object->AddComponent<H>();
    component->Setup(health);
    return component;
}

// Arena variants, each with the walkable ground of the lane between the two base walls.
LevelVisualChanger* AddArena(Scene& scene, const FieldLayout& field) {
    GameObject* root = scene.CreateObject("Arena");
    auto* changer = root->AddComponent<LevelVisualChanger>();
    // Each pass adds one entry to _visuals and one to _navMeshes, so the same index means the same
    // variant in both lists. Keep the two additions together when changing the loop.
    for (int i = 0; i < 3; ++i) {
        GameObject* variant =
            scene.CreateObject("ArenaVariant" + std::to_string(i), root->GetTransform());
        changer->_visuals.emplace_back(variant);
        auto* ground =
            scene.CreateObject("Ground", variant->GetTransform())->AddComponent<NavSurface>();
        ground->SetGroundSize({field.Width, field.Length});
        // A radius of zero or less in the settings leaves the surface's own agent radius in place.
        if (field.AgentRadius > 0.0f) ground->Settings().agentRadius = field.AgentRadius;
        changer->_navMeshes.emplace_back(ground);
    }
    return changer;
}

BattleHud AddHud(UiBuilder& ui, PlayerHealth* playerBase, EnemyHealth* enemyBase) {
    // Value-initialised, so a member not assigned below would be null and not garbage.
    BattleHud hud{};
    hud.canvas = ui.Canvas("HUD", 0);
    Transform* root = hud.canvas->GetTransform();

    Image* enemyStrip =
        ui.Panel(root, "EnemyStrip", kTop, {0, -100}, {1080, 200},
                 glm::vec4(palette::kCoral.r, palette::kCoral.g, palette::kCoral.b, 0.85f));
    Transform* es = enemyStrip->GetTransform();
    // The texts start empty; the name, rank, balance and income labels are filled through the
    // components that BuildBattleScene gives them to.
    hud.enemyName = ui.Label(es, "EnemyName", "", 48, kLeft, {230, 35}, {420, 64});
    hud.enemyRank = ui.Label(es, "EnemyRank", "", 40, kLeft, {230, -40}, {420, 56});
    Text* enemyHealth = ui.Label(es, "EnemyHealthText", "", 44, kRight, {-250, 45}, {440, 60});
    Text* enemyLevel = ui.Label(es, "EnemyLevelText", "", 36, kRight, {-250, -70}, {440, 48});
    Image* enemyFill =
        ui.Bar(es, "EnemyHealthBar", kRight, {-250, -12}, {440, 40}, palette::kCoral);
    // The component sits on the strip itself and is given the base to read and the widgets to
    // write.
    auto* enemyShower = es->GetGameObject()->AddComponent<EnemyHealthShower>();
    enemyShower->_health = enemyHealth;
    enemyShower->_leveltext = enemyLevel;
    enemyShower->_image = enemyFill;
    enemyShower->_enemyHealth = enemyBase;

    Image* timerPanel = ui.Panel(root, "Timer", kTop, {0, -270}, {320, 110}, palette::kShade);
    hud.timer = timerPanel->GetGameObject();
    hud.timerText =
        ui.Label(timerPanel->GetTransform(), "TimerText", "", 80, kCentre, {0, 0}, {320, 110});

    // This panel starts visible, while BuildBattleScene switches the timer off, so the match opens
    // with the prompt to place a tower.
    Image* vsPanel = ui.Panel(root, "VS", kCentre, {0, 120}, {1080, 280}, palette::kShade);
    hud.vs = vsPanel->GetGameObject();
    ui.Label(vsPanel->GetTransform(), "VSText", "VS", 170, kCentre, {0, 20}, {600, 200});
    ui.Label(vsPanel->GetTransform(), "VSHint", "PLACE A TOWER TO START", 44, kCentre, {0, -100},
             {1000, 60});

    Image* playerStrip =
        ui.Panel(root, "PlayerStrip", kBottom, {0, 400}, {1080, 150},
                 glm::vec4(palette::kTeal.r, palette::kTeal.g, palette::kTeal.b, 0.85f));
    Transform* pstrip = playerStrip->GetTransform();
    Text* playerHealth = ui.Label(pstrip, "PlayerHealthText", "", 44, kLeft, {230, 35}, {420, 60});
    Image* playerFill =
        ui.Bar(pstrip, "PlayerHealthBar", kLeft, {230, -25}, {420, 40}, palette::kTeal);
    auto* playerShower = pstrip->GetGameObject()->AddComponent<PlayerHealthShower>();
    playerShower->_health = playerHealth;
    playerShower->_image = playerFill;
    // Despite the field's name this is the player's own base. The player's strip has no level
    // text, so only the health text and the bar are set.
    playerShower->_enemyHealth = playerBase;
    hud.playerRank = ui.Label(pstrip, "PlayerRank", "", 40, kCentre, {60, 0}, {200, 56});
    hud.balance = ui.Label(pstrip, "Balance", "", 72, kRight, {-300, 0}, {260, 90});
    hud.income = ui.Label(pstrip, "Income", "", 48, kRight, {-100, 0}, {180, 64});
    hud.income->SetColor(palette::kGold);
    return hud;
}

struct ResultScreen {
    GameObject* screen;
    Text* reward;
    Button* menu;
    Button* again;
};

// Builds one screen for both outcomes; the title, the accent colour and the object names differ.
// The name serves as a prefix, so the win screen gets WinScreenReward and the lose screen
// LoseScreenReward, and the two can be told apart in lookups.
ResultScreen AddResultScreen(UiBuilder& ui, const char* name, const char* title,
                             const glm::vec4& accent) {
    ResultScreen r{};
    r.screen = ui.Canvas(name, 10);
    Transform* root = r.screen->GetTransform();
    ui.Panel(root, "Shade", kCentre, {0, 0}, {1080, 1920}, palette::kShade);
    Image* card = ui.Panel(root, "Card", kCentre, {0, 0}, {960, 900}, palette::kPanel);
    Transform* c = card->GetTransform();
    Text* heading = ui.Label(c, "Title", title, 120, kTop, {0, -130}, {900, 150});
    heading->SetColor(accent);
    ui.Label(c, "RewardCaption", "REWARD", 48, kCentre, {0, 160}, {600, 64});
    const std::string n = name;
    r.reward = ui.Label(c, n + "Reward", "", 96, kCentre, {0, 60}, {600, 120});
    r.reward->SetColor(palette::kGold);
    Text* total = ui.Label(c, n + "Total", "", 44, kCentre, {0, -40}, {600, 60});
    // The total has its own component on the label, so it needs no link to the loop manager,
    // unlike the reward text, which is returned to the caller.
    total->GetGameObject()->AddComponent<GlobalResourceShower>()->_resourceText = total;
    r.menu = ui.TextButton(c, n + "MenuButton", "MENU", kBottom, {-230, 150}, {400, 180},
                           palette::kMuted);
    r.again = ui.TextButton(c, n + "AgainButton", "AGAIN", kBottom, {230, 150}, {400, 180},
                            palette::kTeal);
    // Switched off only after all its children are in place; the loop manager receives it through
    // the returned struct.
    r.screen->SetActive(false);
    return r;
}

GameObject* FloatingTextTemplate(SceneManager& scenes, const char* name, const glm::vec4& color,
                                 float fontSize) {
    // Templates belong to the scene manager, not to the scene, so one from an earlier battle may
    // still be there and is used again. The name alone is the key: for a name already present, the
    // colour and size passed in have no effect.
    if (GameObject* existing = scenes.Templates().Find(name)) return existing;
    GameObject* t = scenes.CreateTemplate(name);
    auto* rect = t->AddComponent<RectTransform>();
    rect->SetSizeDelta({320, 90});
    auto* label = t->AddComponent<Text>();
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->outlineColor = palette::kInk;
    label->outlineWidth = 3.0f;
    // The component points at the label on its own template object.
    t->AddComponent<FloatingText>()->_text = label;
    return t;
}

void AddDynamicScreen(UiBuilder& ui, Scene& scene) {
    GameObject* canvas = ui.Canvas("DynamicScreen", 5);
    auto* screen = canvas->AddComponent<DynamicScreen>();
    screen->_spawnRoot = canvas->GetTransform();
    SceneManager& scenes = scene.GetEngine().Scenes();
    screen->_textTemplate = FloatingTextTemplate(scenes, "FloatingText", palette::kWhite, 56);
    screen->_goldTextTemplate =
        FloatingTextTemplate(scenes, "GoldFloatingText", palette::kGold, 64);
    Image* hand =
        ui.Panel(canvas->GetTransform(), "TutorHand", {0, 0}, {0, 0}, {140, 140}, palette::kWhite);
    // The hand is drawn over the controls it points at, so it must not catch the touches meant for
    // them.
    hand->raycastTarget = false;
    hand->GetGameObject()->SetActive(false);
    screen->_tutorHand = hand->GetGameObject();
}

}  // namespace

void BuildEntryScene(Scene& scene) {
    AddAnalytics(scene);
    scene.CreateObject("EnterPoint")->AddComponent<EnterPoint>();
}

void BuildBattleScene(Scene& scene, const Content& content) {
    const BattleSettings& battle = content.Battle;
    AddAnalytics(scene);
    AddCamera(scene, battle.Field);
    // The player's base stands at minus this distance and the enemy's at plus, with the centre of
    // the lane at z 0.
    const float half = battle.Field.Length > 0.0f ? battle.Field.Length * 0.5f : 10.0f;
    auto* playerBase = AddBase<PlayerHealth>(scene, "PlayerBase", -half, battle.BaseHealth);
    auto* enemyBase = AddBase<EnemyHealth>(scene, "EnemyBase", half, battle.BaseHealth);
    AddArena(scene, battle.Field);
    // Drawn only where there is a renderer to draw it (not in the headless scene tests).
    if (auto* render = scene.GetEngine().GetSystem<RenderSystem>()) {
        AddFieldVisuals(scene, battle.Field, render->Meshes());
    }

    UiBuilder ui(scene);
    BattleHud hud = AddHud(ui, playerBase, enemyBase);
    ResultScreen win = AddResultScreen(ui, "WinScreen", "VICTORY", palette::kTeal);
    ResultScreen lose = AddResultScreen(ui, "LoseScreen", "DEFEAT", palette::kCoral);
    AddDynamicScreen(ui, scene);

    // The managers share one object and come last because their fields take the bases, screens and
    // labels made above.
    GameObject* managers = scene.CreateObject("Managers");
    auto* loop = managers->AddComponent<GameLoopManager>();
    loop->_winScreen = win.screen;
    loop->_loseScreen = lose.screen;
    loop->_winRewardText = win.reward;
    loop->_loseRewardText = lose.reward;
    loop->_vs = hud.vs;
    loop->_timer = hud.timer;
    loop->_timerText = hud.timerText;
    loop->_gameDuration = battle.MatchDuration;
    loop->_player = playerBase;
    loop->_enemy = enemyBase;
    // The timer is hidden only after the loop manager has its reference to it.
    hud.timer->SetActive(false);
    // Both result screens offer the same two ways on, so their buttons share the listeners.
    for (const ResultScreen* r : {&win, &lose}) {
        r->menu->AddListener(loop, &GameLoopManager::LoadMenu);
        r->again->AddListener(loop, &GameLoopManager::ReloadScene);
    }
    // Until the bases bring their own behaviour, a fallen base ends the match here.
    Ref<GameLoopManager> loopRef(loop);
    // The callbacks hold a Ref and not the raw pointer, so a base that falls after the loop
    // manager is gone does nothing.
    enemyBase->OnDie.Add([loopRef] {
        if (loopRef) loopRef->Win();
    });
    playerBase->OnDie.Add([loopRef] {
        if (loopRef) loopRef->Lose();
    });

    managers->AddComponent<GlobalResourceManager>();
    managers->AddComponent<ResourceManager>()->_resource = battle.PlayerStartResource;
    managers->AddComponent<EnemyResourceManager>()->_resource = battle.EnemyStartResource;
    auto* income = managers->AddComponent<PassiveIncomeManager>();
    income->_startPassiveIncome = battle.PlayerStartIncome;
    income->_shower = hud.income;
    income->_timeToAnim = 0.35f;
    // The curve rises from 0 to 24 at time 0.4 and is back at 0 at time 1, so the animation ends
    // on the value it began with.
    income->_animCurve = AnimationCurve({{0.0f, 0.0f, 0.0f, 60.0f}, {0.4f, 24.0f}, {1.0f, 0.0f}});
    auto* enemyIncome = managers->AddComponent<EnemyPassiveIncomeManager>();
    hud.balance->GetGameObject()->AddComponent<ResourceShower>()->_resourceText = hud.balance;

    auto* levels = managers->AddComponent<LevelManager>();
    // Only the address is handed over, as with the enemy names below, so the content has to stay
    // alive and in place while the scene exists.
    levels->SetLevelsConfig(&content.Levels);
    levels->SetLevelsForRank(content.Levels.LevelsForRank);
    levels->SetRankLabels(hud.playerRank, hud.enemyRank);
    // This is why the enemy's income component is created before the level manager.
    levels->SetEnemyPassiveIncomeManager(enemyIncome);

    auto* names = hud.enemyName->GetGameObject()->AddComponent<EnemyNameSetter>();
    names->_namesData = &content.EnemyNames;
    names->_nameText = hud.enemyName;
}

void BuildMenuScene(Scene& scene, const Content& content) {
    AddAnalytics(scene);
    UiBuilder ui(scene);
    GameObject* canvas = ui.Canvas("MenuUI", 0);
    Transform* root = canvas->GetTransform();
    ui.Panel(root, "Background", kCentre, {0, 0}, {1080, 1920}, palette::kPanel);

    Image* header = ui.Panel(root, "Header", kTop, {0, -90}, {1080, 180}, palette::kTeal);
    Text* balance =
        ui.Label(header->GetTransform(), "GlobalBalance", "", 72, kRight, {-220, 0}, {380, 100});
    balance->SetColor(palette::kGold);
    Text* playerRank =
        ui.Label(header->GetTransform(), "PlayerRank", "", 56, kLeft, {200, 0}, {340, 80});

    // The rank card: the emblem of each rank, the "RANK n" label and one pip per level.
    Image* rankCard = ui.Panel(root, "RankCard", kTop, {0, -520}, {960, 560}, palette::kWhite);
    Transform* rc = rankCard->GetTransform();
    auto* rank = rankCard->GetGameObject()->AddComponent<RankController>();
    // One emblem for each rank from 0 to kTopRank, added in rank order so that the index in
    // _ranksImage is the rank. They all lie on the same spot, and the number shown is one higher
    // than the index: rank 0 reads 1.
    for (int i = 0; i <= kTopRank; ++i) {
        // Higher ranks are brighter: red is 0.4 for rank 0 and 0.7 for rank 2.
        const float shade = 0.4f + 0.15f * static_cast<float>(i);
        Image* emblem = ui.Panel(rc, "RankEmblem" + std::to_string(i), kTop, {0, -170}, {220, 220},
                                 glm::vec4(shade, shade * 0.8f, 0.2f, 1.0f));
        ui.Label(emblem->GetTransform(), "RankEmblemNumber", std::to_string(i + 1), 96, kCentre,
                 {0, 0}, {220, 220});
        rank->_ranksImage.emplace_back(emblem->GetGameObject());
    }
    rank->_rankText = ui.Label(rc, "RankText", "", 64, kCentre, {0, -70}, {600, 80});
    rank->_rankText->SetColor(palette::kInk);
    rank->_rankText->outlineWidth = 0.0f;
    // At least one pip, because the next line divides by this number.
    const int pips = std::max(1, content.Levels.LevelsForRank);
    // Pips stand 160 apart until the row would grow past 880, then move closer to stay within the
    // 960 wide card. Five pips keep 160, since 880 / 5 is 176; ten get 88.
    const float pitch = std::min(160.0f, 880.0f / static_cast<float>(pips));
    for (int i = 0; i < pips; ++i) {
        // Centres the row on the card: five pips at a pitch of 160 land at -320, -160, 0, 160 and
        // 320.
        const float x = (static_cast<float>(i) - static_cast<float>(pips - 1) * 0.5f) * pitch;
        rank->_levels.emplace_back(ui.Panel(rc, "LevelPip" + std::to_string(i), kBottom, {x, 90},
                                            {pitch * 0.7f, 60}, palette::kMuted));
    }
    rank->_lastLevel = palette::kTeal;
    rank->_currentLevel = palette::kGold;
    // The same colour the pips were created with, so a pip in its default state looks as it did
    // when built.
    rank->_default = palette::kMuted;

    Button* battleButton = ui.TextButton(root, "BattleButton", "BATTLE", kBottom, {0, 360},
                                         {640, 220}, palette::kCoral);

    GameObject* search = ui.Canvas("SearchScreen", 10);
    ui.Panel(search->GetTransform(), "Shade", kCentre, {0, 0}, {1080, 1920}, palette::kShade);
    ui.Label(search->GetTransform(), "SearchText", "LOOKING FOR AN OPPONENT...", 60, kCentre,
             {0, 0}, {1000, 100});
    // Hidden until the battle button calls ShowSearchScreen on the start manager, which holds this
    // canvas.
    search->SetActive(false);

    GameObject* managers = scene.CreateObject("Managers");
    auto* start = managers->AddComponent<GameStartManager>();
    start->_searchScreen = search;
    battleButton->AddListener(start, &GameStartManager::ShowSearchScreen);
    // The menu gives the manager its header label directly; in the battle the manager gets no
    // label and the result screens show the total through their own components.
    managers->AddComponent<GlobalResourceManager>()->_resourceText = balance;
    auto* levels = managers->AddComponent<LevelManager>();
    levels->SetLevelsConfig(&content.Levels);
    levels->SetLevelsForRank(content.Levels.LevelsForRank);
    levels->SetRankController(rank);
    // The menu shows no opponent, so there is no enemy rank label to pass.
    levels->SetRankLabels(playerRank, nullptr);
}

// The lambdas run when a scene is loaded, not here, and the menu and battle ones keep a reference
// to the content. It must therefore outlive the registrations, and a temporary must not be passed.
void RegisterGameScenes(SceneManager& scenes, const Content& content) {
    scenes.RegisterScene(kEntryScene, [](Scene& scene) { BuildEntryScene(scene); });
    scenes.RegisterScene(kMenuScene, [&content](Scene& scene) { BuildMenuScene(scene, content); });
    scenes.RegisterScene(kBattleScene,
                         [&content](Scene& scene) { BuildBattleScene(scene, content); });
}

}  // namespace ps
