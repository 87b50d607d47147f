// The battle scene on the shipped content, headless, with helpers to shape the stored unit deck,
// send units of either side and follow them, on top of the towers' helpers.
#pragma once

#include <string>

#include "combat/bases/bases.h"
#include "combat/towers/towers_fixture.h"
#include "combat/units/bot_button.h"
#include "combat/units/spawners.h"
#include "match/dynamic_screen.h"
#include "match/floating_text.h"

namespace ps::test {

inline const char* const kFoods[] = {"Cheese",  "Cucumber", "Egg",   "Grape",
                                     "Sausage", "Steak",    "Tomato"};

struct UnitsTest : TowersTest {
    // The stored unit deck: exactly these cards unlocked and chosen.
    void StoreUnitDeck(std::initializer_list<const char*> names) {
        for (const char* food : kFoods) {
            bool in = false;
            for (const char* n : names)
                in |= std::string(n) == food;
            store->SetInt(std::string(food) + "_bot_IsOpen", in ? 1 : 0);
            store->SetInt(std::string(food) + "_bot_IsSelected", in ? 1 : 0);
        }
    }

    PlayerBotSpawner& Spawner() { return *PlayerBotSpawner::Instance; }
    EnemySpawnManager& EnemySpawner() { return *EnemySpawnManager::Instance; }
    BotButton* UnitCard(int n) { return Get<BotButton>(("UnitCard" + std::to_string(n)).c_str()); }

    static std::string Lower(std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    BotPlayer* PlayerTemplate(const std::string& food) {
        GameObject* t = Game().Scenes().Templates().Find("unit." + Lower(food));
        return t ? t->GetComponent<BotPlayer>() : nullptr;
    }
    Enemy* EnemyTemplate(const std::string& food) {
        GameObject* t = Game().Scenes().Templates().Find("enemy_unit." + Lower(food));
        return t ? t->GetComponent<Enemy>() : nullptr;
    }
    BotPlayer* SendPlayer(const std::string& food, int power) {
        return Spawner().SpawnBot(PlayerTemplate(food), power);
    }
    Enemy* SendEnemy(const std::string& food, int power) {
        return EnemySpawner().SpawnEnemy(EnemyTemplate(food), power);
    }
    EnemyWaveParams& Record(const std::string& food) { return *content->FindUnit(food); }

    // The texts of the floating numbers now shown, gold or not.
    std::vector<std::string> FloatingTexts(bool gold) {
        std::vector<std::string> texts;
        std::vector<FloatingText*> all;
        Game().Scenes().ActiveScene()->FindObjectsOfType(all);
        for (FloatingText* f : all) {
            const Text* text = f->GetComponent<Text>();
            const bool isGold = f->GetGameObject()->Name().find("Gold") != std::string::npos;
            if (text && isGold == gold) texts.push_back(text->GetText());
        }
        return texts;
    }
    // A full row of player towers (the front row), which closes the opponent's road.
    void BlockWithPlayerRow(int firstCell = 9) {
        for (int n = firstCell; n < firstCell + 4; ++n)
            Place("Plate", n, 1);
        Building().UpdateNavmesh();
    }
    float Distance(const Component& a, const Component& b) {
        return glm::distance(a.GetTransform()->Position(), b.GetTransform()->Position());
    }
};

}  // namespace ps::test
