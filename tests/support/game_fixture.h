// A headless game for scene tests: a real store in a temporary folder, every engine system the
// game installs, content made in code and the game's real scenes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/content.h"
#include "match/game_loop_manager.h"
#include "match/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/store/store.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "support/game_engine.h"

namespace ps::test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ps-spine-XXXXXX";
        dir = ::mkdtemp(tmpl);
        content = std::make_unique<Content>();
        Battle().MatchDuration = 180;
        Battle().BaseHealth = 500.0f;
        Battle().Field.Length = 30.0f;
        for (int i = 0; i < 10; ++i) {
            LevelConfig level;
            level.WinReward = 150.0f + static_cast<float>(i);
            level.LoseReward = 40.0f;
            level.EnemyStartIncome = 3.0f;
            content->Levels.Levels.push_back(level);
        }
        content->Levels.LevelsForRank = 4;
        content->EnemyNames.Names = {"Chef Remy", "Auntie Wok"};
        OpenStore();
        // A player past both tutorials; the tutorials' own tests clear these.
        store->SetInt("GameplayTutorial", 1);
        store->SetInt("MenuTutorial", 1);
    }
    void TearDown() override {
        engine.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }

    BattleSettings& Battle() { return content->Battle; }

    void OpenStore() {
        Store::OpenResult opened = Store::Open(dir);
        ASSERT_TRUE(opened.store) << opened.error;
        store = std::move(opened.store);
    }
    // Makes the engine on first use, so a test can shape content and the store first.
    Engine& Game() {
        if (!engine) engine = MakeGameEngine(*content, {store.get(), dir, 0});
        return *engine;
    }
    // Ends the run and reopens the store from its file.
    void Restart() {
        // The engine must exist already, so call this after Game() or a helper that uses it.
        // Content is kept, the next Game() builds a new engine, and pointers taken from the old
        // scene are dead.
        engine->Shutdown();
        engine.reset();
        store.reset();
        OpenStore();
    }

    // ASSERT returns from Load only; the test itself runs on after a failed load.
    void Load(const char* scene) { ASSERT_TRUE(Game().Scenes().LoadSceneNow(scene)); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            Game().Tick();
    }
    std::string ActiveSceneName() { return Game().Scenes().ActiveScene()->Name(); }

    GameObject* Find(const char* name) {
        GameObject* object = Game().Scenes().ActiveScene()->Find(name);
        // ASSERT needs a void function, so a miss is recorded here and the null goes back to the
        // caller; Get, TextOf and Shown each check for it.
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    template <class T>
    T* Get(const char* name) {
        GameObject* object = Find(name);
        return object ? object->GetComponent<T>() : nullptr;
    }
    std::string TextOf(const char* name) {
        Text* text = Get<Text>(name);
        return text ? text->GetText() : "<missing>";
    }
    bool Shown(const char* name) {
        GameObject* object = Find(name);
        return object && object->ActiveInHierarchy();
    }
    GameLoopManager& Loop() { return *GameLoopManager::Instance; }

    std::filesystem::path dir;
    std::unique_ptr<Content> content;
    std::unique_ptr<Store> store;
    std::unique_ptr<Engine> engine;
};

}  // namespace ps::test
