// The screen as a player reads it, from the real executable's --ui-dump: the battle while it
// waits, mid-match with the magic card's window open, with both sides fighting and at the result,
// and every menu window. No HUD element covers a castle, no text runs out of its element or is
// drawn smaller than 28 canvas pixels, and the hand's cards keep apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/font_atlas.h"
#include "platform/store/store.h"
#include "support/game_process.h"
#include "support/trace_lines.h"

namespace ps {
namespace {

namespace fs = std::filesystem;

constexpr float kMinTextPx = 28.0f;
constexpr float kSlack = 1.0f;  // canvas units of rounding a fitted label may show

struct Rect {
    float x, y, w, h;
    bool Overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

Rect RectOf(const nlohmann::json& r) {
    return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
}

// World-anchored marks follow what they belong to over the field, and the result screens cover
// the finished field on purpose; only the HUD has to keep off the castles.
bool FollowsTheField(const std::string& name) {
    for (const char* prefix : {"FloatingText", "GoldFloatingText", "HealthBar", "Level"}) {
        if (name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

bool IsHandCard(const std::string& name) {
    for (const char* face :
         {"TowerCard1Face", "TowerCard2Face", "UnitCard1Face", "UnitCard2Face", "MagicCardFace"}) {
        if (name == face) return true;
    }
    return false;
}

class UiLayout : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        std::string error;
        font = FontAtlas::Open(kDefaultFontPath, 64, error);
        ASSERT_TRUE(font) << error;
    }

    // A save past the first battle's tutorial, holding `bank` coins, so the battle is the one a
    // player meets from the menu.
    void PastTutorial(const std::string& data, float bank = 0.0f) {
        auto store = Store::Open(dir / data);
        ASSERT_TRUE(store.store);
        store.store->SetInt("GameplayTutorial", 1);
        if (bank > 0.0f) store.store->SetInt("GlobalResourceKey", static_cast<int>(bank));
        ASSERT_TRUE(store.store->Flush());
    }

    // Runs the game with `args` and dumps at `ticks`; the dumps in tick order.
    std::vector<nlohmann::json> Dumps(const std::string& args, const std::vector<int>& ticks,
                                      const std::string& data = "data") {
        std::string dumps;
        for (int tick : ticks)
            dumps += " --ui-dump " + std::to_string(tick) + ":" +
                     (dir / ("ui-" + std::to_string(tick) + ".json")).string();
        const test::GameRun run =
            test::RunGame("--headless " + args + dumps + " --data-dir " + (dir / data).string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<nlohmann::json> out;
        for (int tick : ticks) {
            std::ifstream in(dir / ("ui-" + std::to_string(tick) + ".json"));
            if (!in) {
                ADD_FAILURE() << "no dump at tick " << tick << "\n" << run.output;
                continue;
            }
            out.push_back(nlohmann::json::parse(in));
            EXPECT_EQ(out.back()["tick"], tick);
        }
        return out;
    }

    // What the screen shows of the field: nothing (the menu), the castles the HUD must keep off,
    // or the castles under a result screen.
    enum class Field { None, Castles, Covered };

    // Every rule a screen must keep; `what` names the moment in the failures.
    void CheckScreen(const nlohmann::json& dump, const std::string& what, Field field) {
        const bool battle = field == Field::Castles;
        SCOPED_TRACE(what + " (tick " + dump["tick"].dump() + ")");
        const nlohmann::json& castles = dump["castles"];
        ASSERT_TRUE(castles.contains("player") && castles.contains("enemy"));
        if (field != Field::None) {
            ASSERT_TRUE(castles["player"].is_array()) << "the player's castle is not on screen";
            ASSERT_TRUE(castles["enemy"].is_array()) << "the opponent's castle is not on screen";
        } else {
            EXPECT_TRUE(castles["player"].is_null() && castles["enemy"].is_null());
        }
        std::vector<std::pair<std::string, Rect>> cards;
        for (const nlohmann::json& e : dump["elements"]) {
            const std::string name = e["name"];
            const Rect rect = RectOf(e["rect"]);
            if (battle && !FollowsTheField(name)) {
                for (const char* side : {"player", "enemy"}) {
                    EXPECT_FALSE(rect.Overlaps(RectOf(castles[side])))
                        << name << " covers the " << side << " castle";
                }
            }
            if (IsHandCard(name)) {
                for (const auto& [other, at] : cards)
                    EXPECT_FALSE(rect.Overlaps(at)) << name << " overlaps " << other;
                cards.emplace_back(name, rect);
            }
            if (e["text"].is_null()) continue;
            const std::string text = e["text"];
            const float px = e["text_px"];
            EXPECT_GE(px, kMinTextPx)
                << name << " \"" << text << "\" is drawn " << px << " px high";
            const glm::vec2 size = font->Measure(text, px);
            EXPECT_LE(size.x, rect.w + kSlack)
                << name << " \"" << text << "\" is " << size.x << " wide in " << rect.w;
            EXPECT_LE(size.y, rect.h + kSlack)
                << name << " \"" << text << "\" is " << size.y << " high in " << rect.h;
        }
    }

    bool Shows(const nlohmann::json& dump, const std::string& name) const {
        return !Text(dump, name).is_null() || Count(dump, name) > 0;
    }
    // The drawn text of the element named `name`, or null.
    nlohmann::json Text(const nlohmann::json& dump, const std::string& name) const {
        for (const nlohmann::json& e : dump["elements"]) {
            if (e["name"] == name) return e["text"];
        }
        return nullptr;
    }
    int Count(const nlohmann::json& dump, const std::string& name) const {
        int n = 0;
        for (const nlohmann::json& e : dump["elements"])
            n += e["name"] == name;
        return n;
    }

    std::unique_ptr<FontAtlas> font;
};

TEST_F(UiLayout, TheBattleWaitingAndWithTheMagicWindowOpen) {
    const fs::path script = dir / "magic.txt";
    std::ofstream(script) << "30 tap-ui TowerCard1\n45 tap-object PlayerCell6\n"
                             "100 send Cheese\n110 send Tomato\n";
    PastTutorial("data");
    const auto dumps =
        Dumps("--scene TestGameplay --seed 7 --ticks 1300 --script " + script.string(),
              {10, 40, 200, 1290});
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_TRUE(Shows(dumps[0], "VSText"));
    EXPECT_TRUE(Shows(dumps[3], "MagicCardDescription")) << dumps[3].dump();
    const char* moments[] = {"waiting", "a card selected", "foods on the field", "magic ready"};
    for (std::size_t i = 0; i < dumps.size(); ++i)
        CheckScreen(dumps[i], moments[i], Field::Castles);
}

TEST_F(UiLayout, AWholeMatchAndItsResult) {
    PastTutorial("data");
    const auto dumps = Dumps("--scene TestGameplay --autoplay mirror --seed 11 --ticks 11400",
                             {3100, 6000, 11300});
    ASSERT_EQ(dumps.size(), 3u);
    CheckScreen(dumps[0], "mid-match", Field::Castles);
    CheckScreen(dumps[1], "late match", Field::Castles);
    // The screen says how it ended, names its button for where it goes and draws the story.
    const nlohmann::json& result = dumps[2];
    const bool won = Shows(result, "WinScreenReason");
    const std::string screen = won ? "WinScreen" : "LoseScreen";
    const nlohmann::json reason = Text(result, screen + "Reason");
    ASSERT_TRUE(reason.is_string()) << result.dump();
    const std::string reasons[] = {"The opponent's castle is destroyed", "Your castle is destroyed",
                                   "Time's up \u2014 higher castle health wins",
                                   "Time's up \u2014 a draw goes to the opponent"};
    EXPECT_NE(std::find(std::begin(reasons), std::end(reasons), reason.get<std::string>()),
              std::end(reasons))
        << reason;
    EXPECT_EQ(Text(result, screen + "AgainButtonLabel"), won ? "NEXT LEVEL" : "TRY AGAIN");
    EXPECT_EQ(Text(result, screen + "BankCaption"), "IN THE BANK");
    EXPECT_GT(Count(result, "ChartPlayer"), 50);
    EXPECT_GT(Count(result, "ChartEnemy"), 50);
    EXPECT_NE(Text(result, screen + "PlayerDamage"), "\u2014");
    CheckScreen(dumps[2], "result", Field::Covered);
}

TEST_F(UiLayout, TheOpponentsMagicShowsItsBannerClearOfTheCastles) {
    // The first of a few levels whose match on seed 11 has the opponent cast, from its trace.
    std::string match;
    std::vector<nlohmann::json> casts;
    auto opponent = casts.end();
    for (const char* level : {"2", "5", "3", "8", "12", "16", "20"}) {
        match = std::string("--scene TestGameplay --autoplay mirror --seed 11 --ticks 11000 ") +
                "--level " + level;
        const std::string first = std::string("first") + level;
        PastTutorial(first);
        const fs::path trace = dir / (first + ".jsonl");
        const test::GameRun run =
            test::RunGame("--headless " + match + " --trace " + trace.string() + " --data-dir " +
                          (dir / first).string());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        casts.clear();
        for (const nlohmann::json& e : test::ReadTraceLines(trace)) {
            if (e["event"] == "magic") casts.push_back(e);
        }
        opponent = std::find_if(casts.begin(), casts.end(),
                                [](const nlohmann::json& e) { return e["side"] == "enemy"; });
        if (opponent != casts.end()) break;
    }
    ASSERT_NE(opponent, casts.end()) << "the opponent casts nothing in these matches";
    PastTutorial("data");
    const int tick = (*opponent)["tick"];
    // Two seconds later the banner has gone, unless another cast came since.
    const bool quiet = std::none_of(casts.begin(), casts.end(), [&](const nlohmann::json& e) {
        return e["tick"] > tick && e["tick"] <= tick + 130;
    });
    const auto dumps = Dumps(match, {tick + 5, tick + 130});
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(Text(dumps[0], "MagicBannerSide"), "OPPONENT");
    // As drawn: a long name takes two lines.
    std::string drawn = Text(dumps[0], "MagicBannerName").get<std::string>();
    std::replace(drawn.begin(), drawn.end(), '\n', ' ');
    EXPECT_EQ(drawn, (*opponent)["name"]);
    CheckScreen(dumps[0], "a cast", Field::Castles);
    if (quiet) {
        EXPECT_FALSE(Shows(dumps[1], "MagicBanner")) << "gone after its two seconds";
    }
}

TEST_F(UiLayout, EveryMenuWindow) {
    {
        auto store = Store::Open(dir / "data");
        ASSERT_TRUE(store.store);
        store.store->SetInt("GameplayTutorial", 1);
        store.store->SetInt("GlobalResourceKey", 1000);
        ASSERT_TRUE(store.store->Flush());
    }
    const fs::path script = dir / "menu.txt";
    std::ofstream(script) << "40 tap-ui MenuButtonCard\n100 tap-ui MenuButtonHeroes\n"
                             "160 tap-ui MenuButtonFight\n230 tap-ui BattleButton\n";
    const auto dumps =
        Dumps("--seed 7 --ticks 280 --script " + script.string(), {30, 90, 150, 220, 240, 270});
    ASSERT_EQ(dumps.size(), 6u);
    EXPECT_TRUE(Shows(dumps[0], "BattleButton"));
    // The search screen moves while it waits.
    EXPECT_EQ(Count(dumps[4], "SearchDot"), 10);
    EXPECT_NE(Text(dumps[4], "SearchText"), Text(dumps[5], "SearchText"));
    const char* windows[] = {"FIGHT", "CARDS", "DECK", "FIGHT again", "search", "search later"};
    for (std::size_t i = 0; i < dumps.size(); ++i)
        CheckScreen(dumps[i], windows[i], Field::None);
}

}  // namespace
}  // namespace ps
