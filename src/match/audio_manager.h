// AudioManager: the scene's sound service. Plays the click and hit sounds, sets the music and
// sound volumes on their mixers and keeps both in the store. VolumeSlider shows a stored
// volume when its screen opens. Scenes bind buttons and sliders to their public calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/controls.h"

namespace ps {

class AudioManager final : public Component {
    PS_COMPONENT(AudioManager)

    template <class V>
    void Fields(V& v) {
        v("_musicMixer", _musicMixer);
        v("_soundMixer", _soundMixer);
        v("_hitSource", _hitSource);
        v("_buttonClicSource", _buttonClicSource);
    }

    static constexpr const char* SoundsKey = "Sounds_Key";
    static constexpr const char* MusicKey = "Music_Key";
    static constexpr const char* kMusicParameter = "MusicVolume";
    static constexpr const char* kSoundParameter = "SoundVolume";
    // The mixers' volume range in dB: a stored value outside it is brought back inside.
    static constexpr float kMinDb = -80.0f;
    static constexpr float kMaxDb = 0.0f;
    static inline thread_local AudioManager* Instance = nullptr;

    std::string _musicMixer;  // names of the mixers in the audio system
    std::string _soundMixer;
    Ref<AudioSource> _hitSource;
    Ref<AudioSource> _buttonClicSource;

    void Awake() override;
    void Start() override { Load(); }
    void OnDisable() override { Save(); }
    void OnDestroy() override;

    void PlayerButtonClick();
    void PlayHitSound();
    // Plays a clip of the game's sounds on the sound mixer. The same clip starts at most once
    // every kRepeatTicks, so twenty towers firing together make one shot, not a roar.
    void PlaySound(std::string_view clip);
    static constexpr std::uint64_t kRepeatTicks = 4;
    // Makes the clips named now, with room to track them, so the first time each plays (the
    // first shot of a match, the first base hit) allocates nothing in its tick.
    void Prepare(std::span<const std::string_view> clips);
    void SetMusicLevel(float musicLevel);
    void SetSoundLevel(float soundLevel);

    // A stored volume made safe to apply: clamped to the mixers' range; false for NaN.
    static bool SanitizeDb(float& db);

private:
    void Save();
    void Load();
    // Sets `parameter` on the named mixer; false when there is no such mixer or parameter.
    bool SetOnMixer(const std::string& mixer, const char* parameter, float value);
    // Stores the parameter's value under `key`, only when the mixer has it.
    void StoreFromMixer(const std::string& mixer, const char* parameter, const char* key);

    struct LastPlay {
        std::string clip;
        const char* asked;  // where the caller's name lives: the game's cues are constants
        std::uint64_t tick;
    };
    std::vector<LastPlay> _lastPlays;
};

enum class VolumeSliderType : int { Music = 0, Sound = 1 };

class VolumeSlider final : public Component {
    PS_COMPONENT(VolumeSlider)

    template <class V>
    void Fields(V& v) {
        v("_volumeType", _volumeType);
        v("_slider", _slider);
    }

    VolumeSliderType _volumeType = VolumeSliderType::Music;
    Ref<Slider> _slider;

    void Start() override { LoadValue(); }
    // Shows the stored value without raising the slider's change event, so opening the screen
    // writes nothing back.
    void LoadValue();
};

}  // namespace ps
