/*
 * Clips are looked up by name, made on first use and mixed as voices into interleaved float
 * frames. AudioSystem keeps the clips, mixers and play counts and hands each started clip to its
 * MixCore, which a back end drains through Render. MixCore guards its voices with a mutex because
 * Render may run on an audio thread; AudioSystem's own maps have no lock, so they belong to one
 * thread. The null back end has no thread of its own and moves only when pumped, so Play,
 * IsPlaying and VoiceCount pump before they touch the voices.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"

namespace ps {

// ---- MixCore ----

VoiceId MixCore::Play(std::shared_ptr<const AudioClip> clip, const AudioMixer* mixer, float volume,
                      bool loop) {
    std::lock_guard lock(_mutex);
    const VoiceId id = _nextId++;
    // The voice shares ownership of the clip, so registering another clip under the same name does
    // not cut off one that is sounding. The mixer is a plain pointer and must outlive the voice.
    _voices.push_back({id, std::move(clip), mixer, volume, loop});
    return id;
}

void MixCore::Stop(VoiceId id) {
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [id](const Voice& v) { return v.id == id; });
}

void MixCore::StopAll() {
    std::lock_guard lock(_mutex);
    _voices.clear();
}

bool MixCore::IsPlaying(VoiceId id) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_voices.begin(), _voices.end(), [id](const Voice& v) { return v.id == id; });
}

std::size_t MixCore::VoiceCount() const {
    std::lock_guard lock(_mutex);
    return _voices.size();
}

// Adds every voice into a cleared buffer and then limits the sum. A position of -1 marks a
// finished voice; it is erased after the loop, since erasing inside would invalidate the
// iteration.
void MixCore::Render(float* out, int frames) {
    std::fill(out, out + static_cast<std::size_t>(frames) * kChannels, 0.0f);
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        const std::vector<float>& s = v.clip->samples;
        // An empty clip has no sample to read and would give fmod a zero length, so its voice ends
        // even when looping.
        if (s.empty()) {
            v.position = -1.0;
            continue;
        }
        // Clip samples per output frame: a 16000 Hz clip on a 48000 Hz output moves a third of a
        // sample each frame, which keeps its pitch.
        const double step = static_cast<double>(v.clip->sampleRate) / _outputRate;
        // Read once per voice and call, so a volume change is heard from the next Render on. A
        // voice without a mixer gets gain 1.
        const float gain =
            v.volume * (v.mixer ? v.mixer->Gain() : 1.0f) * _master.load(std::memory_order_relaxed);
        const double length = static_cast<double>(s.size());
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (!v.loop) break;
                // A step may be longer than the whole clip (a short clip at a high rate).
                v.position = std::fmod(v.position, length);
            }
            // Linear interpolation between neighbouring samples (wrapping when looping).
            const std::size_t i = static_cast<std::size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            // With four samples and position 3.5, a looping voice blends samples 3 and 0, while a
            // one-shot holds sample 3 instead of reading past the end.
            const std::size_t j = i + 1 < s.size() ? i + 1 : (v.loop ? 0 : i);
            const float sample = (s[i] + (s[j] - s[i]) * frac) * gain;
            out[f * kChannels] += sample;
            out[f * kChannels + 1] += sample;
            v.position += step;
        }
        if (!v.loop && v.position >= length) v.position = -1.0;
    }
    std::erase_if(_voices, [](const Voice& v) { return v.position < 0.0; });
    // Clamped only after all voices are summed, because several loud ones together can exceed full
    // scale.
    for (int i = 0; i < frames * kChannels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Moves the voices on as if `frames` had been rendered, without mixing. A loop of 128000 samples
// at 16000 Hz, skipped from its start by 432000 frames at 48000 Hz, passes 144000 samples and
// lands on 16000. One-shots that run out, and empty clips, are removed.
void MixCore::Skip(std::uint64_t frames) {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        const double length = static_cast<double>(v.clip->samples.size());
        v.position += static_cast<double>(frames) * v.clip->sampleRate / _outputRate;
        if (v.position < length) continue;
        v.position = v.loop && length > 0.0 ? std::fmod(v.position, length) : -1.0;
    }
    std::erase_if(_voices, [](const Voice& v) { return v.position < 0.0; });
}

// ---- Null back end ----

bool NullAudioBackend::Start(MixCore& core, std::string&) {
    _core = &core;
    return true;
}

// Turns the total real time into a total frame count and plays only what is owed since the last
// call, so a repeated time does nothing.
void NullAudioBackend::Pump(double realSeconds) {
    if (!_core) return;
    const auto due = static_cast<std::uint64_t>(realSeconds * _core->OutputRate());
    if (due <= _frames) return;
    const std::uint64_t owed = due - _frames;
    // After a long gap only the last kMixedFrames are mixed; the older ones are skipped, which
    // bounds the work and the scratch buffer.
    if (owed > static_cast<std::uint64_t>(kMixedFrames)) _core->Skip(owed - kMixedFrames);
    const int frames = static_cast<int>(std::min<std::uint64_t>(owed, kMixedFrames));
    _scratch.resize(static_cast<std::size_t>(frames) * MixCore::kChannels);
    _core->Render(_scratch.data(), frames);
    _peak = 0.0f;
    for (float s : _scratch)
        _peak = std::max(_peak, std::abs(s));
    _frames = due;
}

// ---- AudioSystem ----

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : _engine(engine), _backend(std::move(backend)) {
    std::string error;
    if (!_backend) _backend = std::make_unique<NullAudioBackend>();
    // A missing or failing back end is replaced by the null one, so `_backend` is never null
    // afterwards and callers need no check.
    if (!_backend->Start(_core, error)) {
        Log::Warning("audio: the {} output did not open ({}); running silent", _backend->Name(),
                     error);
        _backend = std::make_unique<NullAudioBackend>();
        _backend->Start(_core, error);
    }
}

AudioSystem::~AudioSystem() {
    // Runs before any member is destroyed, so the back end is told to stop while `_core` still
    // exists.
    _backend->Stop();
}

void AudioSystem::AddClip(std::string name, ClipEntry entry) {
    // Must come before the next line, which moves `name` away. Registering a name again replaces
    // its clip but keeps its count.
    _plays.try_emplace(name, 0);  // counted without a new entry at its first play
    _clips[std::move(name)] = std::move(entry);
}

void AudioSystem::RegisterClip(AudioClip clip) {
    // Copied, not moved: the clip must keep its own name, because Play counts by it.
    std::string name = clip.name;
    AddClip(std::move(name), {std::make_shared<const AudioClip>(std::move(clip)), nullptr});
}

void AudioSystem::RegisterClip(std::string name, std::function<AudioClip()> make) {
    AddClip(std::move(name), {nullptr, std::move(make)});
}

std::shared_ptr<const AudioClip> ClipBank::Find(const std::string& name,
                                                const std::function<AudioClip()>& make) {
    {
        std::lock_guard lock(_mutex);
        auto it = _clips.find(name);
        if (it != _clips.end()) return it->second;
    }
    // Made outside the lock so one long clip does not hold up the others; two threads that race
    // for the same clip make equal copies and the first one kept wins.
    AudioClip made = make();
    // The registered name replaces whatever name the maker gave, so a clip's name matches its key.
    made.name = name;
    auto clip = std::make_shared<const AudioClip>(std::move(made));
    std::lock_guard lock(_mutex);
    return _clips.try_emplace(name, std::move(clip)).first->second;
}

void AudioSystem::RegisterSynthesizedClips() {
    const auto synth = [this](std::string name, std::function<AudioClip()> make) {
        // The last value marks the entry as synthesized, which lets FindClip take it from the
        // shared bank.
        AddClip(std::move(name), {nullptr, std::move(make), true});
    };
    synth("ButtonClick", SynthButtonClick);
    synth("Hit", SynthHit);
    synth("MusicLoop", SynthMusicLoop);
    synth("BattleMusic", SynthBattleMusic);
    synth("Build", SynthBuild);
    synth("Merge", SynthMerge);
    static constexpr const char* kTowers[5] = {"Axe", "Grill", "Plate", "Stick", "Wok"};
    // The order of kTowers must match the kind numbers of the synth functions: kind 3 registers
    // "StickShot" and "StickHit". The lambdas copy `kind` because they run long after the loop.
    for (int kind = 0; kind < 5; ++kind) {
        synth(std::string(kTowers[kind]) + "Shot", [kind] { return SynthTowerShot(kind); });
        synth(std::string(kTowers[kind]) + "Hit", [kind] { return SynthTowerHit(kind); });
    }
    synth("UnitStrike", SynthUnitStrike);
    synth("UnitDeath", SynthUnitDeath);
    synth("BaseHit", SynthBaseHit);
    synth("Magic", SynthMagic);
    synth("WinStinger", SynthWinStinger);
    synth("LoseStinger", SynthLoseStinger);
}

// The first lookup of a clip pays for making it. The maker is then dropped and later lookups
// return the same clip.
std::shared_ptr<const AudioClip> AudioSystem::FindClip(std::string_view name) {
    auto it = _clips.find(name);
    if (it == _clips.end()) return nullptr;
    ClipEntry& entry = it->second;
    if (!entry.clip && entry.make && entry.synthesized && _bank) {
        entry.clip = _bank->Find(it->first, entry.make);
        entry.make = nullptr;
    } else if (!entry.clip && entry.make) {
        AudioClip made = entry.make();
        made.name = it->first;
        entry.clip = std::make_shared<const AudioClip>(std::move(made));
        entry.make = nullptr;
    }
    return entry.clip;
}

// Only looks and never triggers the making; an unknown name also gives false.
bool AudioSystem::IsClipMade(std::string_view name) const {
    auto it = _clips.find(name);
    return it != _clips.end() && it->second.clip != nullptr;
}

// Creates the mixer on first use. Each is held by pointer, so its address stays valid for playing
// voices as the map grows.
AudioMixer& AudioSystem::Mixer(std::string_view name) {
    auto it = _mixers.find(name);
    if (it == _mixers.end())
        it = _mixers.emplace(std::string(name), std::make_unique<AudioMixer>(std::string(name)))
                 .first;
    return *it->second;
}

AudioMixer* AudioSystem::FindMixer(std::string_view name) {
    auto it = _mixers.find(name);
    return it == _mixers.end() ? nullptr : it->second.get();
}

VoiceId AudioSystem::Play(std::string_view clip, std::string_view mixer, float volume, bool loop) {
    // Catches up first, so the new voice is not moved on by time that passed before it started.
    Pump();
    auto found = FindClip(clip);
    if (!found) {
        Log::Warning("audio: no clip named '{}'", clip);
        return 0;
    }
    const AudioMixer* m = mixer.empty() ? nullptr : &Mixer(mixer);
    // Must precede the move of `found` below. Failed plays return 0 earlier and are not counted.
    ++_plays[found->name];
    return _core.Play(std::move(found), m, volume, loop);
}

int AudioSystem::PlayCount(std::string_view clip) const {
    auto it = _plays.find(clip);
    return it == _plays.end() ? 0 : it->second;
}

void AudioSystem::Stop(VoiceId id) {
    _core.Stop(id);
}

bool AudioSystem::IsPlaying(VoiceId id) {
    // Without this a clip whose time has run out would still count as playing on the null back
    // end.
    Pump();
    return id != 0 && _core.IsPlaying(id);
}

std::size_t AudioSystem::VoiceCount() {
    Pump();
    return _core.VoiceCount();
}

void AudioSystem::Pump() {
    _backend->Pump(_engine.GetTime().RealTime());
}

}  // namespace ps
