/*
 * Plays the game's sounds and keeps the music and sound levels, in decibels, in step between the
 * mixers and the store. Setting a level clamps it, applies it to its mixer and stores it; Load
 * goes the other way, and VolumeSlider reads the same keys to place its handle. The audio system,
 * a mixer or the store may be absent, and then the step that needs it is skipped.
 */
#include "match/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/store/store.h"
#include "platform/time/time.h"
#include "platform/ui/controls.h"

namespace ps {

void AudioManager::Awake() {
    if (!MayPublishOver(Instance, *this)) {
        detail::AssertFailed("MayPublishOver(Instance, *this)",
                             "two engines on one thread: run each on its own thread", __FILE__,
                             __LINE__);
    }
    Instance = this;
}

void AudioManager::OnDestroy() {
    Save();
    // Another manager may have taken over Instance since, and its pointer must survive this one's
    // end.
    if (Instance == this) Instance = nullptr;
}

void AudioManager::PlayerButtonClick() {
    if (_buttonClicSource) _buttonClicSource->Play();
}

void AudioManager::PlayHitSound() {
    if (_hitSource) _hitSource->Play();
}

void AudioManager::PlaySound(std::string_view clip) {
    // Asked for at every shot and hit: the repeat test comes first and costs a pointer compare
    // for the game's own cue names.
    const std::uint64_t tick = GetTime().FrameCount();
    // The same address and length count as the same name, which suits names that never change in
    // memory, such as literals. Otherwise the characters are compared, so an equal name held
    // elsewhere still finds its entry.
    auto last = std::find_if(_lastPlays.begin(), _lastPlays.end(), [clip](const LastPlay& p) {
        return (p.asked == clip.data() && p.clip.size() == clip.size()) || p.clip == clip;
    });
    // A dropped request leaves the stored tick alone, so the wait runs from the last accepted one.
    // If kRepeatTicks were 3, a cue accepted at tick 100 would be dropped at 101 and 102 and
    // accepted at 103.
    if (last != _lastPlays.end() && tick < last->tick + kRepeatTicks) return;
    if (last == _lastPlays.end()) {
        _lastPlays.push_back({std::string(clip), clip.data(), tick});
    } else {
        last->tick = tick;
    }
    if (AudioSystem* audio = GetEngine().GetSystem<AudioSystem>()) audio->Play(clip, _soundMixer);
}

void AudioManager::Prepare(std::span<const std::string_view> clips) {
    // Makes room up front so that the first plays of these clips need not grow the list during a
    // match.
    _lastPlays.reserve(_lastPlays.size() + clips.size());
    AudioSystem* audio = GetEngine().GetSystem<AudioSystem>();
    if (!audio) return;
    for (std::string_view clip : clips)
        audio->FindClip(clip);
}

void AudioManager::SetMusicLevel(float musicLevel) {
    if (!SanitizeDb(musicLevel)) return;
    SetOnMixer(_musicMixer, kMusicParameter, musicLevel);
    // Save stores only what it can read back from a mixer, so this direct write keeps the chosen
    // level when the mixer is absent.
    if (Store* store = GetEngine().GetStore()) store->SetFloat(MusicKey, musicLevel);
    Save();
}

void AudioManager::SetSoundLevel(float soundLevel) {
    if (!SanitizeDb(soundLevel)) return;
    SetOnMixer(_soundMixer, kSoundParameter, soundLevel);
    if (Store* store = GetEngine().GetStore()) store->SetFloat(SoundsKey, soundLevel);
    Save();
}

bool AudioManager::SanitizeDb(float& db) {
    // NaN has to be caught first, because clamp's comparisons are all false for it and would let
    // it through.
    if (std::isnan(db)) return false;
    db = std::clamp(db, kMinDb, kMaxDb);
    return true;
}

bool AudioManager::SetOnMixer(const std::string& mixer, const char* parameter, float value) {
    AudioSystem* audio = GetEngine().GetSystem<AudioSystem>();
    AudioMixer* m = audio ? audio->FindMixer(mixer) : nullptr;
    return m && m->SetFloat(parameter, value);
}

void AudioManager::StoreFromMixer(const std::string& mixer, const char* parameter,
                                  const char* key) {
    AudioSystem* audio = GetEngine().GetSystem<AudioSystem>();
    const AudioMixer* m = audio ? audio->FindMixer(mixer) : nullptr;
    Store* store = GetEngine().GetStore();
    float value = 0.0f;
    // A mixer without the parameter has nothing to say: store nothing rather than a made-up 0.
    if (!m || !store || !m->GetFloat(parameter, value)) return;
    store->SetFloat(key, value);
}

void AudioManager::Save() {
    StoreFromMixer(_musicMixer, kMusicParameter, MusicKey);
    StoreFromMixer(_soundMixer, kSoundParameter, SoundsKey);
}

void AudioManager::Load() {
    const Store* store = GetEngine().GetStore();
    if (!store) return;
    const auto apply = [&](const char* key, const std::string& mixer, const char* parameter) {
        // Without a saved value the mixer keeps the level it has.
        if (!store->HasKey(key)) return;
        float db = store->GetFloat(key);
        if (SanitizeDb(db)) SetOnMixer(mixer, parameter, db);
    };
    apply(MusicKey, _musicMixer, kMusicParameter);
    apply(SoundsKey, _soundMixer, kSoundParameter);
}

void VolumeSlider::LoadValue() {
    const Store* store = GetEngine().GetStore();
    const char* key =
        _volumeType == VolumeSliderType::Music ? AudioManager::MusicKey : AudioManager::SoundsKey;
    // With nothing saved, the slider stays where it is.
    if (!_slider || !store || !store->HasKey(key)) return;
    float db = store->GetFloat(key);
    if (AudioManager::SanitizeDb(db)) _slider->SetValueWithoutNotify(db);
}

}  // namespace ps
