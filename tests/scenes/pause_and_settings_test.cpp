// The battle's pause, speed and settings controls and its sounds, on the real battle scene with
// the game's own content: what a player taps, what freezes, what the store holds and what the
// mixer plays.
#include <string>
#include <vector>

#include "combat/units/spawners.h"
#include "harness/match_recorder.h"
#include "match/health.h"
#include "match/resource_manager.h"
#include "match/settings_window.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input_system.h"
#include "platform/tween/tween.h"
#include "support/game_fixture.h"
#include "tutorial/tutorial_keys.h"

namespace ps::test {
namespace {

// Swaps the base fixture's hand-made content for the shipped content. That has to happen before
// the first Game() call, because the engine is made there from whatever `content` then points to.
struct BattleControlsTest : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        ContentLoadResult loaded = LoadContent(DefaultContentDir());
        ASSERT_TRUE(loaded.content) << loaded.faults.size() << " content faults";
        content = std::move(loaded.content);
        // A player past the tutorials: these tests are about the controls alone.
        SetTutorialsDone(*store, true);
    }

    // A running match with a tower standing and the player's foods on their way.
    void StartMatch() {
        Load(kBattleScene);
        Ticks(2);
        // Nothing here calls SetGameStart: picking a tower card and then tapping a cell must be
        // enough to set the match running, which the assertion below checks.
        Tap("TowerCard1");
        Tap("PlayerCell6");
        ASSERT_TRUE(Loop().IsGameStart());
        Tap("UnitCard1");
        // At 60 ticks to the second this is two seconds of play, enough for the first test to find
        // units on the field.
        Ticks(120);
    }
    // Taps by object name: a UI button is pressed directly, anything else goes through the input
    // system. An ASSERT that fails in this helper returns from the helper alone, so the calling
    // test carries on with the failure recorded.
    void Tap(const char* name) {
        Button* button = Get<Button>(name);
        if (button) {
            ASSERT_TRUE(button->Press()) << name;
        } else {
            // World objects (the cells) take a tap through the input system.
            auto* input = Game().GetSystem<InputSystem>();
            const auto at = input->FindObjectPoint(name);
            ASSERT_TRUE(at) << name;
            input->Tap(*at);
        }
        // Callers can check the outcome right after a tap because one frame has already run; tests
        // that count ticks must allow for it.
        Ticks(1);
    }
    std::uint64_t Hash() { return BattleStateHash(*Game().Scenes().ActiveScene()); }
    AudioSystem& Audio() { return *Game().GetSystem<AudioSystem>(); }
    float GameTime() { return static_cast<float>(Game().GetTime().GameTime()); }
};

// The state hash is taken once before the focus goes and compared after each step, so one value
// shows both that the match stands still and that it moves again.
TEST_F(BattleControlsTest, FocusLossFreezesTheMatchAndOnlyResumeLiftsIt) {
    StartMatch();
    ASSERT_FALSE(PlayerBotSpawner::Instance->SpawnedBotLinks().empty());
    // Leaves an unsaved change in the store; without it the check for pending changes could pass
    // with no flush at all.
    store->SetInt("Probe", 1);
    const std::uint64_t before = Hash();
    const std::string countdown = TextOf("TimerText");
    const float balance = ResourceManager::Instance->Resource();

    Game().NotifyFocus(false);
    EXPECT_FALSE(store->HasPendingChanges()) << "the store is flushed as the focus goes";
    EXPECT_TRUE(Shown("PauseScreen"));
    // Ten seconds' worth of ticks, long enough for a countdown or income that still ran to show.
    Ticks(600);
    // Countdown, income, units, towers, the opponent's tasks and the random generator all stand.
    EXPECT_EQ(Hash(), before);
    EXPECT_EQ(TextOf("TimerText"), countdown);
    EXPECT_FLOAT_EQ(ResourceManager::Instance->Resource(), balance);

    Game().NotifyFocus(true);
    Ticks(120);
    EXPECT_EQ(Hash(), before) << "regaining the focus does not resume";
    EXPECT_TRUE(Shown("PauseScreen"));

    Tap("ResumeButton");
    EXPECT_FALSE(Shown("PauseScreen"));
    Ticks(120);
    EXPECT_NE(Hash(), before);
    EXPECT_NE(TextOf("TimerText"), countdown);
}

TEST_F(BattleControlsTest, TheBackKeyAndThePauseButtonPauseToo) {
    StartMatch();
    Game().GetSystem<InputSystem>()->PushBack();
    Ticks(1);
    EXPECT_TRUE(Shown("PauseScreen"));
    const float paused = GameTime();
    Ticks(60);
    // Exact equality is meant: a paused clock adds nothing, so even a tiny step would be a
    // failure.
    EXPECT_EQ(GameTime(), paused);
    Tap("ResumeButton");
    Tap("PauseButton");
    EXPECT_TRUE(Shown("PauseScreen"));
}

TEST_F(BattleControlsTest, ResumingAFinishedMatchKeepsItsFreeze) {
    StartMatch();
    // One huge hit finishes the base and with it the match, so the test needn't play to the end.
    Find("EnemyBase")->GetComponent<EnemyHealth>()->GetDamage(1e9f);
    Ticks(2);
    ASSERT_TRUE(Loop().IsGameEnd());
    const float ended = GameTime();
    Game().NotifyFocus(false);
    Ticks(10);
    Tap("ResumeButton");
    Ticks(120);
    EXPECT_EQ(GameTime(), ended);
    // The end of the match leaves the time scale at zero, and resuming must keep that value
    // instead of setting normal speed.
    EXPECT_EQ(Game().GetTime().TimeScale(), 0.0f);
    EXPECT_TRUE(Shown("WinScreen"));
}

TEST_F(BattleControlsTest, TheSpeedButtonStepsOneTwoFourHalfAndBackAndLeavesWithTheBattle) {
    Load(kBattleScene);
    Ticks(2);
    EXPECT_EQ(TextOf("SpeedText"), "1x");
    // Starting from 1x, the fourth tap comes back to 1x and the fifth shows that the cycle
    // repeats. Ending on 2x also gives the reload below a speed to reset.
    const std::vector<std::pair<std::string, float>> cycle = {
        {"2x", 2.0f}, {"4x", 4.0f}, {"0.5x", 0.5f}, {"1x", 1.0f}, {"2x", 2.0f}};
    for (const auto& [label, speed] : cycle) {
        Tap("SpeedButton");
        EXPECT_EQ(TextOf("SpeedText"), label);
        EXPECT_EQ(Game().PlaybackSpeed(), speed);
    }
    // The next battle starts at the run's own speed.
    Loop().ReloadScene();
    Ticks(3);
    EXPECT_EQ(Game().PlaybackSpeed(), 1.0f);
    EXPECT_EQ(TextOf("SpeedText"), "1x");
}

TEST_F(BattleControlsTest, SettingsFromThePauseScreenStoreWhatThePlayerChanges) {
    Load(kBattleScene);
    Ticks(2);
    // Both keys are set to 1 so that the reset to 0 by the replay button further down can be seen.
    store->SetInt(kGameplayTutorialKey, 1);
    store->SetInt(kMenuTutorialKey, 1);
    Tap("PauseButton");
    Tap("SettingsButton");
    ASSERT_TRUE(Shown("SettingsWindow"));
    Ticks(1);
    EXPECT_FALSE(store->HasKey("Music_Key")) << "opening the window writes nothing";
    EXPECT_FALSE(store->HasKey("Sounds_Key"));

    // The checks follow without a tick, so moving the slider has to reach the store and the mixer
    // at once.
    Get<Slider>("MusicSlider")->SetValue(-20.0f);
    EXPECT_FLOAT_EQ(store->GetFloat("Music_Key"), -20.0f);
    EXPECT_TRUE(store->HasKey("Sounds_Key")) << "a move stores both volumes";
    float db = 0.0f;
    ASSERT_TRUE(Audio().FindMixer("Music")->GetFloat("MusicVolume", db));
    EXPECT_FLOAT_EQ(db, -20.0f);

    Tap("MuteButton");
    EXPECT_EQ(store->GetInt(SettingsWindow::MuteKey), 1);
    EXPECT_TRUE(Audio().Muted());
    EXPECT_EQ(TextOf("MuteButtonLabel"), "SOUND: MUTED");
    Tap("ReduceMotionButton");
    EXPECT_EQ(store->GetInt(SettingsWindow::ReduceMotionKey), 1);
    EXPECT_TRUE(Game().GetSystem<TweenSystem>()->ReduceMotion());
    EXPECT_EQ(TextOf("ReduceMotionButtonLabel"), "MOTION: REDUCED");
    Tap("ReplayTutorialsButton");
    // The default of -1 tells a stored 0 from a missing key: the button must write the zero, not
    // erase the entry.
    EXPECT_EQ(store->GetInt(kGameplayTutorialKey, -1), 0);
    EXPECT_EQ(store->GetInt(kMenuTutorialKey, -1), 0);

    Tap("SettingsCloseButton");
    EXPECT_FALSE(Shown("SettingsWindow"));
    // Closing the window must flush the store, as the changes above were made through it.
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_TRUE(Shown("PauseScreen"));

    // The next run starts muted, still, and with the stored music level on its slider.
    Restart();
    // Restart dropped the engine, so this load makes a new one that knows the settings only from
    // the reopened store.
    Load(kMenuScene);
    Ticks(2);
    EXPECT_TRUE(Audio().Muted());
    EXPECT_TRUE(Game().GetSystem<TweenSystem>()->ReduceMotion());
    Tap("SettingsButton");
    Ticks(1);
    EXPECT_FLOAT_EQ(Get<Slider>("MusicSlider")->Value(), -20.0f);
    // A single press unmutes, which shows that the toggle started from the stored state.
    Tap("MuteButton");
    EXPECT_FALSE(Audio().Muted());
}

TEST_F(BattleControlsTest, TheMatchsEventsPlayTheirSoundsOnTheMixer) {
    Load(kBattleScene);
    Ticks(2);
    EXPECT_EQ(Audio().PlayCount("BattleMusic"), 1);
    EXPECT_FALSE(Audio().IsClipMade("WinStinger")) << "a sound is made when first played";
    Tap("TowerCard1");
    EXPECT_EQ(Audio().PlayCount("ButtonClick"), 1);
    Tap("PlayerCell6");
    EXPECT_EQ(Audio().PlayCount("Build"), 1);
    Tap("UnitCard1");
    // Foods reach the castle, the opponent builds and sends, towers fire.
    Ticks(60 * 40);
    // Either sound will do, since whether foods reach a base or die on the way depends on how the
    // match goes.
    EXPECT_GT(Audio().PlayCount("BaseHit") + Audio().PlayCount("UnitDeath"), 0);
    int shots = 0;
    int hits = 0;
    // Clip names are the tower kind plus a suffix, such as "AxeShot" and "AxeHit". The counts are
    // summed over the kinds because the test does not fix which towers get to fire.
    for (const char* kind : {"Axe", "Grill", "Plate", "Stick", "Wok"}) {
        shots += Audio().PlayCount(std::string(kind) + "Shot");
        hits += Audio().PlayCount(std::string(kind) + "Hit");
    }
    EXPECT_GT(shots, 0);
    EXPECT_GT(hits, 0);
    // The null back end mixes as time passes: the music is heard.
    Audio().Pump();
    EXPECT_GT(Audio().Backend().FramesRendered(), 0u);
    EXPECT_GT(Audio().Backend().LastPeak(), 0.0f);
    EXPECT_GT(Audio().VoiceCount(), 0u);

    Find("EnemyBase")->GetComponent<EnemyHealth>()->GetDamage(1e9f);
    Ticks(2);
    // Exactly one: the ticks after the end must not start the stinger again.
    EXPECT_EQ(Audio().PlayCount("WinStinger"), 1);
}

}  // namespace
}  // namespace ps::test
