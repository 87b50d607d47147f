// Health components of both sides, the base labels, the opponent bar and floating numbers.
#include "match/health.h"
#include "combat/health/health_display.h"
#include "match/dynamic_screen.h"
#include "match/floating_text.h"
#include "match/game_loop_manager.h"
#include "match/match_story.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/game_fixture.h"

namespace ps::test {
namespace {

// Scripted steps run against both health types through one template, which records the final state
// and the raised events for comparison with a table. The other health tests load the battle scene,
// hit its bases or units added to it, and read back what appears: floating numbers, labels, the
// bar and the result screen. Those run on simulated ticks, 60 to a second, so tick counts are
// chosen from the durations being checked. Objects and singletons are looked up only after the
// scene is loaded and ticked once.
enum class Op { Setup, Damage, Heal, Upgrade };
// The meaning of value depends on op: points for Setup and Damage, a fraction for Heal and Upgrade
// (0.5 is half).
struct Step {
    Op op;
    float value;
};
// Serves both as the wanted result and as the recorded one. The cases fill it by position, so the
// field order must stay: {-3, 5, {8}, {-0.6f}, 1} is health, start, damage events, percent events,
// deaths.
struct Expect {
    float health, start;
    std::vector<float> damage, percent;
    int deaths;
};
// Both sides run the same steps but have separate expectations, because they differ on overkill.
struct HealthCase {
    const char* name;
    std::vector<Step> steps;
    Expect player, enemy;
};

// H needs only the member names used below, not a common base. Each call builds its own engine, so
// no health or subscription carries over between cases.
template <class H>
Expect Apply(const std::vector<Step>& steps) {
    Engine engine;
    engine.Scenes().RegisterScene("s", [](Scene&) {});
    engine.Scenes().LoadSceneNow("s");
    Scene* scene = engine.Scenes().ActiveScene();
    H* health = scene->CreateObject("entity")->AddComponent<H>();
    // The empty braces zero the numbers; deaths is only ever incremented, so it must start at 0.
    Expect seen{};
    // The handlers are attached before the first step, so an event raised by Setup would be
    // recorded too. That is what lets a case show that Setup and Upgrade raise none.
    health->OnDamage.Add([&](float d) { seen.damage.push_back(d); });
    health->OnHealthChangePercent.Add([&](float p) { seen.percent.push_back(p); });
    health->OnDie.Add([&] { ++seen.deaths; });
    for (const Step& s : steps) {
        switch (s.op) {
            case Op::Setup:
                health->Setup(s.value);
                break;
            case Op::Damage:
                health->GetDamage(s.value);
                break;
            case Op::Heal:
                health->Heal(s.value);
                break;
            case Op::Upgrade:
                // The fraction raises start health and current health alike: 0.5 turns 40 of 80
                // into 60 of 120.
                health->UpgradeHPWithLevel(s.value);
                break;
        }
    }
    seen.health = health->Health();
    seen.start = health->StartHealth();
    return seen;
}

// Damage amounts are compared exactly because the events must repeat the literals that were passed
// in; computed values get a float tolerance.
void Check(const Expect& want, const Expect& got) {
    EXPECT_FLOAT_EQ(got.health, want.health);
    EXPECT_FLOAT_EQ(got.start, want.start);
    EXPECT_EQ(got.damage, want.damage);
    // A size mismatch leaves this function before the loop can index past the end of got. It ends
    // only this check, so the remaining cases still run.
    ASSERT_EQ(got.percent.size(), want.percent.size());
    for (std::size_t i = 0; i < want.percent.size(); ++i)
        EXPECT_FLOAT_EQ(got.percent[i], want.percent[i]);
    EXPECT_EQ(got.deaths, want.deaths);
}

TEST(Health, OperationsOnBothSides) {
    using O = Op;
    // Each row is name, steps, player result, enemy result. In the heal row, 100 - 70 leaves 30
    // (0.3), then half of 100 is added for 80 (0.8). In the overkill row both sides report the
    // full 8, but the player ends at -3, which is -3/5 = -0.6. In the dead entity row the heal
    // brings 0 to 5, and the later hit changes nothing and raises nothing.
    const HealthCase cases[] = {
        {"lethal hit: the player side goes negative, the opponent's stops at 0",
         {{O::Setup, 5}, {O::Damage, 8}},
         {-3, 5, {8}, {-0.6f}, 1},
         {0, 5, {8}, {0.0f}, 1}},
        {"a hit of exactly the health kills",
         {{O::Setup, 5}, {O::Damage, 5}},
         {0, 5, {5}, {0.0f}, 1},
         {0, 5, {5}, {0.0f}, 1}},
        {"a hit just short of it does not",
         {{O::Setup, 5}, {O::Damage, 4.5f}},
         {0.5f, 5, {4.5f}, {0.1f}, 0},
         {0.5f, 5, {4.5f}, {0.1f}, 0}},
        {"a second lethal hit raises nothing",
         {{O::Setup, 5}, {O::Damage, 5}, {O::Damage, 5}},
         {0, 5, {5}, {0.0f}, 1},
         {0, 5, {5}, {0.0f}, 1}},
        {"heal adds a fraction of start health",
         {{O::Setup, 100}, {O::Damage, 70}, {O::Heal, 0.5f}},
         {80, 100, {70}, {0.3f, 0.8f}, 0},
         {80, 100, {70}, {0.3f, 0.8f}, 0}},
        {"heal is capped at start health",
         {{O::Setup, 100}, {O::Damage, 20}, {O::Heal, 0.5f}},
         {100, 100, {20}, {0.8f, 1.0f}, 0},
         {100, 100, {20}, {0.8f, 1.0f}, 0}},
        {"a healed dead entity stays dead",
         {{O::Setup, 10}, {O::Damage, 10}, {O::Heal, 0.5f}, {O::Damage, 1}},
         {5, 10, {10}, {0.0f, 0.5f}, 1},
         {5, 10, {10}, {0.0f, 0.5f}, 1}},
        {"level upgrade keeps the fraction and raises no event",
         {{O::Setup, 80}, {O::Damage, 40}, {O::Upgrade, 0.5f}},
         {60, 120, {40}, {0.5f}, 0},
         {60, 120, {40}, {0.5f}, 0}},
        {"setup refills without an event",
         {{O::Setup, 100}, {O::Damage, 30}, {O::Setup, 200}},
         {200, 200, {30}, {0.7f}, 0},
         {200, 200, {30}, {0.7f}, 0}},
    };
    for (const HealthCase& c : cases) {
        // Check is shared by every row and both sides, so a failure can be placed only by these
        // two nested traces.
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("PlayerHealth");
            Check(c.player, Apply<PlayerHealth>(c.steps));
        }
        {
            SCOPED_TRACE("EnemyHealth");
            Check(c.enemy, Apply<EnemyHealth>(c.steps));
        }
    }
}

using HealthDisplayTest = GameFixture;

// Inactive objects are included, which the test of kept numbers relies on. The pointers stay owned
// by the scene, and the order is that of its object list.
std::vector<FloatingText*> FloatingTexts(Scene& scene) {
    std::vector<FloatingText*> all;
    for (const auto& object : scene.Objects()) {
        if (auto* t = object->GetComponent<FloatingText>()) all.push_back(t);
    }
    return all;
}

TEST_F(HealthDisplayTest, OpponentHitsFloatAWhiteNumberButNotTheLethalOne) {
    Load(kBattleScene);
    Ticks(1);
    Scene& scene = *Game().Scenes().ActiveScene();
    auto* unit = scene.CreateObject("OpponentUnit")->AddComponent<EnemyHealth>();
    // The point has to be in front of the camera, or no number would be made at all.
    unit->GetTransform()->SetPosition({0, 0, 5});
    unit->Setup(10.0f);
    unit->GetDamage(3.0f);
    auto texts = FloatingTexts(scene);
    ASSERT_EQ(texts.size(), 1u);
    Text* label = texts[0]->_text.Get();
    EXPECT_EQ(label->GetText(), "3");
    EXPECT_EQ(label->Color(), glm::vec4(1.0f));
    // The number hangs under the screen object, not under the unit that was hit.
    EXPECT_EQ(texts[0]->GetTransform()->Parent(), Find("DynamicScreen")->GetTransform());
    unit->GetDamage(2.5f);
    EXPECT_EQ(FloatingTexts(scene).back()->_text->GetText(), "2.5");
    // 10 - 3 - 2.5 leaves 4.5, so this hit is lethal and the count stays at 2.
    unit->GetDamage(10.0f);
    EXPECT_EQ(FloatingTexts(scene).size(), 2u);
    // Player-side hits float nothing from the health component itself.
    auto* tower = scene.CreateObject("PlayerTower")->AddComponent<PlayerHealth>();
    tower->Setup(10.0f);
    tower->GetDamage(3.0f);
    EXPECT_EQ(FloatingTexts(scene).size(), 2u);
}

TEST_F(HealthDisplayTest, NothingFloatsForAPointBehindTheCamera) {
    Load(kBattleScene);
    Ticks(1);
    Scene& scene = *Game().Scenes().ActiveScene();
    const glm::vec3 camera = Find("Main Camera")->GetTransform()->Position();
    // Five units against the camera's forward direction, whatever the scene's camera placement is.
    const glm::vec3 behind = camera - Find("Main Camera")->GetTransform()->Forward() * 5.0f;
    // Null is the answer for a point that cannot be shown, so callers must be ready for it.
    EXPECT_EQ(DynamicScreen::Instance->ShowFloatingText(behind, "7", glm::vec4(1), false), nullptr);
    EXPECT_TRUE(FloatingTexts(scene).empty());
    GameObject* gold =
        DynamicScreen::Instance->ShowFloatingText({0, 0, 0}, "5", glm::vec4(1), true);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->Name(), "GoldFloatingText");
}

TEST_F(HealthDisplayTest, FloatingNumberRisesDriftsFadesAndGoes) {
    Load(kBattleScene);
    Ticks(1);
    GameObject* number =
        DynamicScreen::Instance->ShowFloatingText({0, 0, 0}, "9", glm::vec4(1), false);
    ASSERT_NE(number, nullptr);
    // The Ref goes false when the number ends, which the raw pointers below cannot tell; they are
    // used only before that tick.
    Ref<GameObject> ref(number);
    auto* rect = number->GetComponent<RectTransform>();
    Text* label = number->GetComponent<Text>();
    // Taken before any tick, since every later bound is relative to it.
    const glm::vec2 start = rect->AnchoredPosition();
    Ticks(41);  // 0.68 s: still opaque, most of the way up
    EXPECT_GT(rect->AnchoredPosition().y, start.y + 50.0f);
    EXPECT_FLOAT_EQ(label->Alpha(), 1.0f);
    Ticks(12);  // 0.88 s: fading
    EXPECT_LT(label->Alpha(), 1.0f);
    EXPECT_GT(label->Alpha(), 0.0f);
    Ticks(6);  // the last tick of its second
    EXPECT_NEAR(rect->AnchoredPosition().y, start.y + 60.0f, 0.01f);
    // The sideways drift may go either way, so only its limit is checked.
    EXPECT_LE(std::abs(rect->AnchoredPosition().x - start.x), 70.0f);
    // 41 + 12 + 6 + 1 makes 60 ticks, the full second, and the number is gone.
    Ticks(1);
    EXPECT_FALSE(ref);
}

// An ended number is shown again instead of a new copy: it starts over like a fresh one, drawn
// over the numbers already up, and a Ref from its last use stays dead.
TEST_F(HealthDisplayTest, AnEndedNumberIsReusedAsAFreshOne) {
    Load(kBattleScene);
    Ticks(1);
    Scene& scene = *Game().Scenes().ActiveScene();
    GameObject* first =
        DynamicScreen::Instance->ShowFloatingText({0, 0, 0}, "9", glm::vec4(1), false);
    ASSERT_NE(first, nullptr);
    Ref<GameObject> firstUse(first);
    Ticks(60);
    ASSERT_FALSE(firstUse);
    // A gold number is asked for while the white one is free, and must not take it; the next white
    // request gets that one back. It also puts a newer sibling above the old number.
    GameObject* other =
        DynamicScreen::Instance->ShowFloatingText({0, 0, 0}, "4", glm::vec4(1), true);
    GameObject* again =
        DynamicScreen::Instance->ShowFloatingText({0, 0, 0}, "8", glm::vec4(1, 0, 0, 1), false);
    ASSERT_EQ(again, first);
    EXPECT_FALSE(firstUse);
    EXPECT_EQ(FloatingTexts(scene).size(), 2u);
    EXPECT_TRUE(again->ActiveSelf());
    // Later siblings are drawn on top, so a reused number has to move to the end of the list or it
    // would appear beneath the gold one.
    EXPECT_EQ(again->GetTransform()->Parent()->Children().back(), again->GetTransform());
    EXPECT_NE(other->GetTransform()->Parent()->Children().back(), other->GetTransform());
    auto* rect = again->GetComponent<RectTransform>();
    Text* label = again->GetComponent<Text>();
    EXPECT_EQ(label->GetText(), "8");
    // The last use faded this label out, so comparing all four components also proves that alpha
    // is back at 1.
    EXPECT_EQ(label->Color(), glm::vec4(1, 0, 0, 1));
    const glm::vec2 start = rect->AnchoredPosition();
    Ticks(41);
    EXPECT_GT(rect->AnchoredPosition().y, start.y + 50.0f);
    EXPECT_FLOAT_EQ(label->Alpha(), 1.0f);
    Ticks(18);
    EXPECT_NEAR(rect->AnchoredPosition().y, start.y + 60.0f, 0.01f);
    // The object is the same as before, but each use needs its own Ref: one taken in an earlier
    // use stays false.
    Ref<GameObject> secondUse(again);
    Ticks(1);
    EXPECT_FALSE(secondUse);
}

// The match's numbers are made when it starts, so hits during play show kept ones: a burst of
// them adds nothing to the scene until more are up at once than were kept.
TEST_F(HealthDisplayTest, TheMatchStartMakesTheNumbersItShows) {
    Load(kBattleScene);
    Ticks(1);
    Scene& scene = *Game().Scenes().ActiveScene();
    DynamicScreen& screen = *DynamicScreen::Instance;
    // The loop and the gold check below would prove nothing with empty stocks, so these stop the
    // test.
    ASSERT_GT(screen._numbersKept, 3);
    ASSERT_GT(screen._goldNumbersKept, 0);
    EXPECT_TRUE(FloatingTexts(scene).empty());
    GameLoopManager::Instance->SetGameStart();
    const std::size_t kept =
        static_cast<std::size_t>(screen._numbersKept + screen._goldNumbersKept);
    auto texts = FloatingTexts(scene);
    ASSERT_EQ(texts.size(), kept);
    for (FloatingText* text : texts)
        EXPECT_FALSE(text->GetGameObject()->ActiveSelf());
    // No tick passes in this loop, so no number can end and be handed out twice; it uses up the
    // whole white stock.
    for (int i = 0; i < screen._numbersKept; ++i)
        ASSERT_NE(screen.ShowFloatingText({0, 0, 0}, "1", glm::vec4(1), false), nullptr);
    GameObject* gold = screen.ShowFloatingText({0, 0, 0}, "5", glm::vec4(1), true);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->Name(), "GoldFloatingText");
    // Gold has its own stock: it is served without a new object although the white ones have run
    // out.
    EXPECT_EQ(FloatingTexts(scene).size(), kept);
    // Every white one is up: the next is a new copy, as before.
    screen.ShowFloatingText({0, 0, 0}, "2", glm::vec4(1), false);
    EXPECT_EQ(FloatingTexts(scene).size(), kept + 1);
}

TEST_F(HealthDisplayTest, BaseLabelsShowCurrentOverStartWithAFill) {
    // Set before loading, so that the bases come up with 500.
    Battle().BaseHealth = 500.0f;
    Load(kBattleScene);
    Ticks(1);
    EXPECT_EQ(TextOf("PlayerHealthText"), "500/500");
    EXPECT_EQ(TextOf("EnemyHealthText"), "500/500");
    EXPECT_EQ(TextOf("EnemyLevelText"), "LVL 0");
    // 500 - 150 = 350, and 350/500 gives the 0.7 fill checked below.
    Get<PlayerHealth>("PlayerBase")->GetDamage(150.0f);
    Get<EnemyHealth>("EnemyBase")->GetDamage(150.0f);
    for (const char* side : {"PlayerHealth", "EnemyHealth"}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(TextOf((std::string(side) + "Text").c_str()), "350/500");
        EXPECT_FLOAT_EQ(Get<Image>((std::string(side) + "BarFill").c_str())->FillAmount(), 0.7f);
    }
    // Float noise reads as a whole number, and a fallen base shows 0, not the overkill.
    Get<EnemyHealth>("EnemyBase")->GetDamage(0.199999f);
    // 350 - 0.199999 is about 349.8, which the label rounds to 350.
    EXPECT_EQ(TextOf("EnemyHealthText"), "350/500");
    // About 350 - 351 = -1: the player's health itself goes negative, so the label must do the
    // clamping.
    Get<PlayerHealth>("PlayerBase")->GetDamage(351.0f);
    EXPECT_EQ(TextOf("PlayerHealthText"), "0/500");
}

TEST_F(HealthDisplayTest, OpponentBarShowsOnDamageRestartsOnEachHitAndFadesAfterTheLast) {
    Load(kBattleScene);
    Ticks(1);
    Scene& scene = *Game().Scenes().ActiveScene();
    GameObject* unit = scene.CreateObject("OpponentUnit");
    auto* health = unit->AddComponent<EnemyHealth>();
    health->Setup(100.0f);
    GameObject* visual = scene.CreateObject("Bar", unit->GetTransform());
    auto* group = visual->AddComponent<CanvasGroup>();
    auto* fill = scene.CreateObject("Fill", visual->GetTransform())->AddComponent<Image>();
    visual->SetActive(false);
    // The unit stays inactive while the bar is added and wired, so the bar first becomes active
    // with its references and durations set.
    unit->SetActive(false);
    auto* bar = unit->AddComponent<EnemyHealthBar>();
    bar->_visual = visual;
    bar->_barFill = fill;
    bar->_enemyHealth = health;
    bar->_alphaController = group;
    // In ticks: 12 to move the fill, 30 to wait, 12 to fade, so a bar is gone 54 ticks after the
    // last hit.
    bar->_lerpDuration = 0.2f;
    bar->_waitBeforeOffDuration = 0.5f;
    bar->_lerpAlphaDuration = 0.2f;
    unit->SetActive(true);

    // A hidden bar is left unturned; shown, it faces the camera at once and as its owner turns.
    const auto facesCamera = [&] {
        const Transform* eye = Camera::Main(scene)->GetTransform();
        const glm::vec3 away = glm::normalize(visual->GetTransform()->Position() - eye->Position());
        // Forward points away from the camera when the bar faces it. A dot product above 0.999
        // allows about 2.5 degrees of error.
        return glm::dot(visual->GetTransform()->Forward(), away) > 0.999f;
    };
    // Off to one side, so that an unturned bar fails the facing check.
    unit->GetTransform()->SetPosition({3.0f, 0.0f, 4.0f});
    Ticks(1);
    EXPECT_FALSE(facesCamera());
    health->GetDamage(20.0f);
    EXPECT_TRUE(visual->ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(facesCamera());
    // The bar is a child of the unit and would turn with it, so it has to be turned back.
    unit->GetTransform()->SetRotation(glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)));
    Ticks(1);
    EXPECT_TRUE(facesCamera());
    Ticks(5);  // 0.1 s
    // 6 of the 12 ticks have passed, so the fill is between the old 1.0 and the new 0.8.
    const float midway = fill->FillAmount();
    EXPECT_LT(midway, 1.0f);
    EXPECT_GT(midway, 0.8f);
    // Lands while the first move is still running; the target becomes 60/100 and the timing starts
    // again.
    health->GetDamage(20.0f);
    Ticks(12);  // 0.2 s: reaches the new value
    EXPECT_NEAR(fill->FillAmount(), 0.6f, 1e-3f);
    Ticks(20);  // waiting: still fully visible
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    // 12 + 20 + 30 = 62 ticks since the last hit, past the 54 needed.
    Ticks(30);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
}

TEST_F(HealthDisplayTest, TheResultTellsWhyWithTheCastlesOverTimeAndEachCardsDamage) {
    Battle().BaseHealth = 30.0f;
    Load(kBattleScene);
    Ticks(1);
    MatchStory& story = *MatchStory::Instance;
    GameLoopManager::Instance->SetGameStart();
    Ticks(125);  // a little over 2 s: the start and two more samples
    ASSERT_GE(story.Samples().size(), 3u);
    // Each sample holds health as fractions of the start, the player's castle in x and the
    // opponent's in y.
    EXPECT_EQ(story.Samples().front(), glm::vec2(1.0f, 1.0f));

    auto* enemyBase = Get<EnemyHealth>("EnemyBase");
    enemyBase->GetDamage(4.0f, "Axe");
    enemyBase->GetDamage(2.0f, "Axe");
    enemyBase->GetDamage(3.0f, "Plate");
    enemyBase->GetDamage(1.0f);  // no card named: not counted
    Get<PlayerHealth>("PlayerBase")->GetDamage(1.5f, "Egg");
    // An overkill counts what the hit took, not what it carried.
    auto* unit =
        Game().Scenes().ActiveScene()->CreateObject("OpponentUnit")->AddComponent<EnemyHealth>();
    unit->Setup(2.0f);
    // Only the 2 points the unit had are counted, so Plate has 3 + 2 = 5.
    unit->GetDamage(50.0f, "Plate");
    using Damage = std::vector<std::pair<std::string, float>>;
    // True selects damage done to the opponent's side, units as well as the castle; false selects
    // damage done to the player's.
    EXPECT_EQ(story.DamageBy(true), (Damage{{"Axe", 6.0f}, {"Plate", 5.0f}}));
    EXPECT_EQ(story.DamageBy(false), (Damage{{"Egg", 1.5f}}));

    enemyBase->GetDamage(100.0f, "Axe");  // 20 left: the castle falls and the match is won
    Ticks(1);
    EXPECT_EQ(TextOf("WinScreenReason"), "The opponent's castle is destroyed");
    // The last hit adds the 20 that were left, not 100: 6 + 20 = 26.
    EXPECT_EQ(TextOf("WinScreenPlayerDamage"), "Axe 26\nPlate 5");
    EXPECT_EQ(TextOf("WinScreenEnemyDamage"), "Egg 1.5");
    // The final state is sampled as well: 30 - 1.5 = 28.5 for the player, and 0 for the fallen
    // castle.
    EXPECT_EQ(story.Samples().back(), glm::vec2(28.5f / 30.0f, 0.0f));
    EXPECT_NE(Find("WinScreenChart")->GetTransform()->Children().size(), 0u);
}

TEST(MatchStoryText, ReasonsAndDamageLists) {
    // The arguments are whether the player won, then the player's and the opponent's castle
    // health. A castle at 0 decides the reason first; otherwise time ran out, and equal health
    // counts as a loss.
    EXPECT_EQ(MatchStoryShower::Reason(true, 12, 0), "The opponent's castle is destroyed");
    EXPECT_EQ(MatchStoryShower::Reason(false, 0, 12), "Your castle is destroyed");
    EXPECT_EQ(MatchStoryShower::Reason(true, 20, 11), "Time's up \u2014 higher castle health wins");
    EXPECT_EQ(MatchStoryShower::Reason(false, 11, 20),
              "Time's up \u2014 higher castle health wins");
    EXPECT_EQ(MatchStoryShower::Reason(false, 30, 30),
              "Time's up \u2014 a draw goes to the opponent");
    EXPECT_EQ(MatchStoryShower::DamageList({}, 4), "\u2014");
    // The limit of 2 drops Wok. The larger amount is shown whole (18.2 as 18), the smaller keeps
    // one decimal (7.06 as 7.1).
    EXPECT_EQ(MatchStoryShower::DamageList({{"Axe", 18.2f}, {"Egg", 7.06f}, {"Wok", 1}}, 2),
              "Axe 18\nEgg 7.1");
}

}  // namespace
}  // namespace ps::test
