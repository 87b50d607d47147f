/*
 * Plays one match to its end and gathers the outcome. PlaySimMatch builds its own content,
 * in-memory store and engine, loads the battle scene and ticks until the loop manager reports an
 * end or kMaxTicks is used up. Unit counts are sampled along the way; the rest is read afterwards
 * from the Instance pointers and the scene's autoplay bot, before the engine is shut down.
 */
#include "main/sim_match.h"

#include <memory>
#include <stdexcept>

#include "combat/units/spawners.h"
#include "content/content.h"
#include "main/game_setup.h"
#include "match/game_loop_manager.h"
#include "match/health.h"
#include "match/resource_manager.h"
#include "match/scene_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/render_system.h"
#include "platform/store/store.h"
#include "scenes/game_scenes.h"
#include "tutorial/tutorial_keys.h"

namespace ps {

namespace {

// Ticks a match may take, start-up included: far past 180 s of play, so a bot that never
// starts a match cannot hang a worker.
constexpr std::uint64_t kMaxTicks = 15000;
constexpr int kTicksPerSecond = 60;

template <class Links>
int Alive(const Links& links) {
    int n = 0;
    for (const auto& unit : links) {
        if (unit && !unit->IsDie()) ++n;
    }
    return n;
}

}  // namespace

// The report stores these names and MatchFromJson finds the value again by comparing them, so
// after a rename, reports that hold the old name fail to load.
const char* MatchEndName(MatchEnd end) {
    switch (end) {
        case MatchEnd::PlayerBaseFell:
            return "player_base";
        case MatchEnd::EnemyBaseFell:
            return "enemy_base";
        case MatchEnd::Clock:
            return "clock";
        case MatchEnd::Unfinished:
            return "unfinished";
    }
    return "unfinished";
}

MatchOutcome PlaySimMatch(const ContentTexts& texts, const MatchSpec& spec,
                          std::shared_ptr<ClipBank> clips) {
    MatchOutcome out;
    out.level = spec.level;
    out.seed = spec.seed;
    out.policy = AutoplayPlanName(spec.plan);
    ContentLoadResult content = LoadContentFromTexts(texts, DefaultContentDir());
    if (!content.content) throw std::runtime_error("the content has faults");

    // A player at the level who is past the tutorials, as `pantry-siege --data-dir NEW --level N
    // --tutorials done` plays it.
    auto store = Store::OpenInMemory();
    // The spec counts levels from 1 and the store from 0, so level 1 is stored as 0.
    store->SetInt("LEVEL_KEY", spec.level - 1);
    store->SetInt(kGameplayTutorialKey, 1);
    store->SetInt(kMenuTutorialKey, 1);
    Engine engine;
    // The engine takes a raw pointer; the store is declared before it and so destroyed after it.
    engine.SetStore(store.get());
    // Seeded before the scene loads, so draws made while loading follow the seed too.
    engine.GetRandom().Seed(spec.seed);
    InstallEngineSystems(engine, {true, {}, std::move(clips)});
    engine.AddSystem(std::make_unique<RenderSystem>());
    RegisterGameScenes(engine.Scenes(), *content.content);
    InstallAutoplay(engine, spec.plan);
    engine.Scenes().LoadSceneNow(kBattleScene);

    std::uint64_t startTick = 0;
    double startTime = 0.0;
    GameLoopManager* loop = nullptr;
    for (std::uint64_t tick = 0; tick < kMaxTicks; ++tick) {
        engine.Tick();
        loop = GameLoopManager::Instance;
        if (!loop) continue;
        if (loop->IsGameEnd()) break;
        if (!loop->IsGameStart()) continue;
        const std::uint64_t now = engine.GetTime().FrameCount();
        if (startTick == 0) {
            startTick = now;
            startTime = engine.GetTime().GameTime();
        }
        // True on the start tick itself and then every 10 * 60 = 600 frames, so liveUnits[i]
        // belongs to about i * 10 s of play.
        if ((now - startTick) % (kUnitSampleSeconds * kTicksPerSecond) == 0) {
            int live = 0;
            if (PlayerBotSpawner* p = PlayerBotSpawner::Instance)
                live += Alive(p->SpawnedBotLinks());
            if (EnemySpawnManager* e = EnemySpawnManager::Instance)
                live += Alive(e->SpawnedBotLinks());
            out.liveUnits.push_back(live);
        }
    }

    // Running out of ticks leaves end at Unfinished and seconds at 0, while the money and cards
    // below are still filled in.
    if (loop && loop->IsGameEnd()) {
        out.playerWon = loop->PlayerWon();
        const float player = loop->_player ? loop->_player->Health() : 0.0f;
        const float enemy = loop->_enemy ? loop->_enemy->Health() : 0.0f;
        // A missing base counts as 0 health, like a fallen one. The player's base is tested first,
        // so if both are at 0 the end is PlayerBaseFell.
        if (player <= 0.0f) {
            out.end = MatchEnd::PlayerBaseFell;
        } else if (enemy <= 0.0f) {
            out.end = MatchEnd::EnemyBaseFell;
        } else {
            out.end = MatchEnd::Clock;
            out.tie = player == enemy;
        }
        out.seconds = static_cast<float>(engine.GetTime().GameTime() - startTime);
    }
    if (const ResourceManager* bank = ResourceManager::Instance) {
        out.playerUnspent = bank->Resource();
        // Earned is what is left plus what went out: 30 unspent and 170 spent make 200.
        out.playerEarned = bank->Resource() + bank->Spent();
    }
    if (const EnemyResourceManager* bank = EnemyResourceManager::Instance) {
        out.enemyUnspent = bank->Resource();
        out.enemyEarned = bank->Resource() + bank->Spent();
    }
    if (Scene* scene = engine.Scenes().ActiveScene()) {
        if (GameObject* object = scene->Find("[Autoplay]")) {
            if (const auto* bot = object->GetComponent<AutoplayBot>()) {
                out.played = bot->PlayedCards();
                out.offered = bot->OfferedCards();
            }
        }
    }
    engine.Shutdown();
    return out;
}

}  // namespace ps
