// The volumes: what the store holds reaches the mixers when the scene starts and the sliders when
// their screen opens; only a slider the player moves writes; odd stored numbers stay in range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "match/audio_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/store/store.h"
#include "platform/ui/controls.h"
#include "support/engine_fixture.h"

namespace ps::test {
namespace {

struct AudioManagerTest : ::testing::Test, OneSceneEngine {
    std::unique_ptr<Store> store = Store::OpenInMemory();
    AudioSystem* audio = nullptr;

    AudioManagerTest() {
        engine.SetStore(store.get());
        audio = Install<AudioSystem>(engine, std::make_unique<NullAudioBackend>());
        audio->Mixer("Music").AddParameter("MusicVolume", -10.0f);
        audio->Mixer("Sounds").AddParameter("SoundVolume", -5.0f);
    }
    // The manager saves as the scene goes: the scene must go while the store is still here.
    ~AudioManagerTest() override { engine.Shutdown(); }
    AudioManager* MakeManager() {
        auto* m = scene->CreateObject("Audio")->AddComponent<AudioManager>();
        m->_musicMixer = "Music";
        m->_soundMixer = "Sounds";
        return m;
    }
    Slider* MakeSlider(VolumeSliderType type) {
        GameObject* o = scene->CreateObject("slider");
        auto* slider = o->AddComponent<Slider>();
        slider->SetRange(AudioManager::kMinDb, AudioManager::kMaxDb);
        slider->SetValueWithoutNotify(-20.0f);
        slider->onValueChanged.Add([type](float v) {
            type == VolumeSliderType::Music ? AudioManager::Instance->SetMusicLevel(v)
                                            : AudioManager::Instance->SetSoundLevel(v);
        });
        auto* volume = o->AddComponent<VolumeSlider>();
        volume->_volumeType = type;
        volume->_slider = slider;
        return slider;
    }
    float Db(const char* mixer, const char* parameter) {
        float v = std::numeric_limits<float>::quiet_NaN();
        audio->FindMixer(mixer)->GetFloat(parameter, v);
        return v;
    }
};

TEST_F(AudioManagerTest, StoredVolumesReachMixersAndSlidersAndOpeningWritesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::optional<float> music, sounds;  // stored; none: absent
        float mixerMusic, mixerSounds;       // after the scene starts
        float sliderMusic;                   // the music slider when its screen opens
    };
    const Case cases[] = {
        {"first launch: scene values", std::nullopt, std::nullopt, -10.0f, -5.0f, -20.0f},
        {"both stored", -30.0f, -12.5f, -30.0f, -12.5f, -30.0f},
        {"only the music", -40.0f, std::nullopt, -40.0f, -5.0f, -40.0f},
        {"out of range: clamped", 25.0f, -500.0f, 0.0f, -80.0f, 0.0f},
        {"not a number: ignored", nan, std::nullopt, -10.0f, -5.0f, -20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->DeleteAll();
        audio->FindMixer("Music")->SetFloat("MusicVolume", -10.0f);
        audio->FindMixer("Sounds")->SetFloat("SoundVolume", -5.0f);
        if (c.music) store->SetFloat(AudioManager::MusicKey, *c.music);
        if (c.sounds) store->SetFloat(AudioManager::SoundsKey, *c.sounds);
        store->Flush();

        AudioManager* manager = MakeManager();
        Slider* music = MakeSlider(VolumeSliderType::Music);
        engine.Tick();
        EXPECT_EQ(Db("Music", "MusicVolume"), c.mixerMusic);
        EXPECT_EQ(Db("Sounds", "SoundVolume"), c.mixerSounds);
        EXPECT_EQ(music->Value(), c.sliderMusic);
        // Starting the scene and opening the sliders wrote nothing.
        EXPECT_FALSE(store->HasPendingChanges());

        scene->Destroy(music->GetGameObject());
        scene->Destroy(manager->GetGameObject());
        engine.Tick();
        store->Flush();
    }
}

TEST_F(AudioManagerTest, MovingASliderStoresBothVolumesClampedAndAMissingParameterStoresNothing) {
    MakeManager();
    Slider* sounds = MakeSlider(VolumeSliderType::Sound);
    engine.Tick();
    sounds->SetValue(-33.0f);
    EXPECT_EQ(Db("Sounds", "SoundVolume"), -33.0f);
    EXPECT_EQ(store->GetFloat(AudioManager::SoundsKey), -33.0f);
    EXPECT_EQ(store->GetFloat(AudioManager::MusicKey), -10.0f);  // Save stores both

    AudioManager::Instance->SetMusicLevel(12.0f);
    EXPECT_EQ(Db("Music", "MusicVolume"), 0.0f);
    EXPECT_EQ(store->GetFloat(AudioManager::MusicKey), 0.0f);

    // A mixer that does not expose its parameter leaves its key alone.
    store->DeleteAll();
    AudioManager::Instance->_soundMixer = "Nowhere";
    AudioManager::Instance->SetMusicLevel(-7.0f);
    EXPECT_EQ(store->GetFloat(AudioManager::MusicKey), -7.0f);
    EXPECT_FALSE(store->HasKey(AudioManager::SoundsKey));
}

}  // namespace
}  // namespace ps::test
